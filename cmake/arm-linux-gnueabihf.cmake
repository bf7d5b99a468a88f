# Cross-builds vornachk for 32-bit ARM Linux with hardware floating point
# (armhf) with Debian's cross compiler; the tests run under qemu-arm:
#   cmake -S . -B build-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(vornachk_cross_triple arm-linux-gnueabihf)
set(vornachk_cross_qemu qemu-arm)
set(vornachk_cross_loader ld-linux-armhf.so.3)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
