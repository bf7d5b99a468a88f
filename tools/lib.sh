# Shell functions shared by the scripts of tools/ and bench/run; sourced, never
# run. Sourcing it moves to the top of the source tree, where every path the
# scripts name begins.
#
#   source "$(dirname "$0")/lib.sh"
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
jobs=$(nproc)
script_name=$(basename "$0")

# The builds that tests run in are RelWithDebInfo, not the default Release:
# GCC 12 at -O3 warns falsely (-Wrestrict, inside std::string) on some test
# files, which -Werror turns into errors, and the debug information helps
# when a test fails.
test_build_type=RelWithDebInfo

fail() {
  echo "$script_name: $*" >&2
  exit 1
}

# Installs Debian packages, as root or through sudo.
apt_install() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@"
}

# Installs what building and testing needs (CMake, Ninja, g++, GoogleTest)
# and, for each argument COMMAND=PACKAGE (or just COMMAND, when the package
# has its name), the package when the command is missing.
ensure_tools() {
  local need=() tool
  command -v cmake >/dev/null || need+=(cmake)
  command -v ninja >/dev/null || need+=(ninja-build)
  command -v g++ >/dev/null || need+=(g++)
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  for tool in "$@"; do
    command -v "${tool%%=*}" >/dev/null || need+=("${tool#*=}")
  done
  [ ${#need[@]} -eq 0 ] || apt_install "${need[@]}"
}

# The tools that the FAT reader's tests make their images with (they skip,
# saying so, where one is missing).
fat_image_tools=(/usr/sbin/mkfs.fat=dosfstools mcopy=mtools /usr/sbin/sfdisk=fdisk
  qemu-img=qemu-utils setfattr=attr perl=perl)

# cmake_configure DIR [CMAKE-OPTION...]: a Ninja build directory, configured
# quietly.
cmake_configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# cmake_build DIR [TARGET...]: brings the targets (all by default) up to date,
# with Ninja's progress on standard output.
cmake_build() {
  local dir=$1 target targets=()
  shift
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
}

# copy_example NAME DRIVE: the good example set-up in directory DRIVE, with
# the variant NAME (any name but good) copied over it.
copy_example() {
  local name=$1 drive=$2
  cp -a examples/good/. "$drive/"
  [ "$name" = good ] || cp -a "examples/$name/." "$drive/"
}

# run_example PROGRAM DRIVE [ARGUMENT...]: runs PROGRAM (an absolute path) in
# DRIVE/DAXL with DRIVE as drive C:, and returns its exit code.
run_example() {
  local program=$1 drive=$2
  shift 2
  (cd "$drive/DAXL" && VORNACHK_DRIVE_C="$drive" "$program" "$@")
}

# cross_triple ARCH, cross_qemu ARCH: the GNU triple of Debian's cross
# compiler for a Linux target of tools/test-cross (aarch64, armhf, s390x),
# and the qemu-user program that runs its binaries.
cross_triple() {
  case "$1" in
    aarch64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    s390x) echo s390x-linux-gnu ;;
    *) fail "no Linux target $1" ;;
  esac
}
cross_qemu() {
  case "$1" in
    armhf) echo qemu-arm ;;
    *) echo "qemu-$1" ;;
  esac
}

# 32-bit Wine, for the win32 build: Debian's wine32 is of the i386
# architecture, which dpkg is told of first.
ensure_wine32() {
  [ ! -x /usr/lib/wine/wine ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  apt_install wine wine32
}

# What tools/test-cross, tools/test-windows and tools/release build and run
# with, as COMMAND=PACKAGE for ensure_tools.
cross_tools=(aarch64-linux-gnu-g++=g++-aarch64-linux-gnu
  arm-linux-gnueabihf-g++=g++-arm-linux-gnueabihf s390x-linux-gnu-g++=g++-s390x-linux-gnu
  x86_64-w64-mingw32-g++-posix=g++-mingw-w64-x86-64 i686-w64-mingw32-g++-posix=g++-mingw-w64-i686
  qemu-aarch64=qemu-user wine=wine /usr/lib/wine/wine64=wine64 dpkg-deb=dpkg lintian=lintian
  zip=zip unzip=unzip file=file readelf=binutils localedef=libc-bin)
