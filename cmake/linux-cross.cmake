# What the Linux cross builds share: Debian's cross compiler for
# `vornachk_cross_triple`, its libraries in /usr/TRIPLE/lib, and qemu-user
# (`vornachk_cross_qemu`) for running the tests. Included by the toolchain
# files of the targets (cmake/aarch64-linux-gnu.cmake and its siblings), which
# name the triple, the processor, the emulator and the target's dynamic
# linker (`vornachk_cross_loader`).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${vornachk_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${vornachk_cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${vornachk_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, test discovery at build time and the tests themselves (when they
# start the program) run the target's binaries through the emulator. It runs
# the target's dynamic linker, which loads the program with the target's
# libraries: qemu's own -L would make every absolute path that also exists
# under /usr/TRIPLE (the root directory first) name the one there, and a
# drive mapped to / would show the cross libraries' folder.
find_program(VORNACHK_QEMU NAMES ${vornachk_cross_qemu} REQUIRED)
set(libraries /usr/${vornachk_cross_triple}/lib)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNACHK_QEMU} ${libraries}/${vornachk_cross_loader}
    --inhibit-cache --library-path ${libraries})
