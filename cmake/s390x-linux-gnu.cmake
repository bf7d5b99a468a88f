# Cross-builds vornachk for big-endian 64-bit s390x Linux with Debian's cross
# compiler; the tests run under qemu-s390x:
#   cmake -S . -B build-s390x -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(vornachk_cross_triple s390x-linux-gnu)
set(vornachk_cross_qemu qemu-s390x)
set(vornachk_cross_loader ld64.so.1)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
