# Fails when a source file includes a header of a layer it must not reach:
# the link checks see calls, not header-only includes (an inline function, a
# constant, a type).
#
#   cmake -DFORBIDDEN=<include prefix> -DSTAMP=<file> -P check_includes.cmake <file>...
#
# Every argument after the script is a file to look at; STAMP is touched when
# none of them includes "<prefix>...".
set(offenders "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 0 ${last})
  set(argument "${CMAKE_ARGV${i}}")
  if(NOT argument MATCHES "\\.(cpp|h)$")
    continue()
  endif()
  file(STRINGS "${argument}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${FORBIDDEN}")
  if(includes)
    list(APPEND offenders "${argument}: ${includes}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "includes of ${FORBIDDEN} where that layer is out of reach:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
