# What the Windows cross builds share: mingw-w64's compilers for
# `vornachk_mingw_prefix` (the posix thread variant), linked statically so the
# program needs no runtime DLLs, and Wine (`vornachk_wine_names`) to run the
# tests. Included by cmake/mingw-w64.cmake and cmake/mingw-w64-i686.cmake,
# which name the prefix, the processor and the Wine to use.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${vornachk_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vornachk_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${vornachk_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${vornachk_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest (and test discovery at build time) start the .exe files through Wine.
find_program(VORNACHK_WINE NAMES ${vornachk_wine_names} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNACHK_WINE})
