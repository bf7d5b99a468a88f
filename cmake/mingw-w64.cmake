# Cross-builds vornachk.exe for 64-bit Windows with mingw-w64; the tests run
# under Wine:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(vornachk_mingw_prefix x86_64-w64-mingw32)
set(vornachk_wine_names wine wine64)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/windows-cross.cmake)
