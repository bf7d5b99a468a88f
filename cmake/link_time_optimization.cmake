# Release builds are optimised across the layers' libraries at link time.
# The image walk's way from a directory's slots down to the system's read
# crosses six of them for every directory, and a walk that reads 20,000
# directories from memory spends as much in those calls as in the reads'
# own copying: optimised as one, a whole run on such an image takes about 4%
# less time. Sanitizer and fuzzing builds, and compilers that cannot, are
# built as before.
option(VORNACHK_LTO "Optimise Release builds across libraries at link time" ON)
if(NOT VORNACHK_LTO OR VORNACHK_SANITIZE OR VORNACHK_FUZZ)
  return()
endif()
include(CheckIPOSupported)
check_ipo_supported(RESULT vornachk_lto_works OUTPUT vornachk_lto_output LANGUAGES CXX)
if(vornachk_lto_works)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
else()
  message(STATUS "Link-time optimisation is not available: ${vornachk_lto_output}")
endif()
