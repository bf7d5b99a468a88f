# The hardening Debian builds its packages with: position-independent code,
# stack protector and stack-clash checks, checked string and memory calls,
# control-flow protection where the processor has it, and a read-only
# relocation table bound at start-up. Every POSIX build gets it, tests and
# sanitizer builds included, so that what the tests run is what is shipped;
# the checked calls need an optimised build and are left to the optimiser's
# builds. Windows builds are left as they are: mingw-w64 would need its
# stack-protector runtime linked in.
option(VORNACHK_HARDENING "Build with the hardening flags" ON)
if(WIN32 OR NOT VORNACHK_HARDENING)
  return()
endif()
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "VORNACHK_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()

# Level 3 where the compiler knows it (GCC 12, clang 9), else level 2. The
# C library's headers take a level they do not know for the highest they do.
check_cxx_source_compiles([=[
#if defined(__clang__) ? __clang_major__ < 9 : __GNUC__ < 12
#error no level 3
#endif
int main() {}
]=] VORNACHK_FORTIFY_3)
if(VORNACHK_FORTIFY_3)
  set(fortify_level 3)
else()
  set(fortify_level 2)
endif()
if(NOT VORNACHK_SANITIZE)
  # Not at -O0 (Debug): the checks need the optimiser, and the headers warn.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify_level}>")
endif()

add_link_options(-Wl,-z,relro,-z,now)
