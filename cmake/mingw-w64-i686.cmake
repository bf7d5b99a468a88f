# Cross-builds vornachk.exe for 32-bit Windows with mingw-w64; the tests run
# under 32-bit Wine (Debian's wine32, of the i386 architecture), which runs a
# 32-bit program with its 32-bit half:
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(vornachk_mingw_prefix i686-w64-mingw32)
set(vornachk_wine_names wine)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/windows-cross.cmake)
