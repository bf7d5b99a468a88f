# Cross-builds vornachk for 64-bit ARM (arm64) Linux with Debian's cross
# compiler; the tests run under qemu-aarch64:
#   cmake -S . -B build-aarch64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(vornachk_cross_triple aarch64-linux-gnu)
set(vornachk_cross_qemu qemu-aarch64)
set(vornachk_cross_loader ld-linux-aarch64.so.1)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
