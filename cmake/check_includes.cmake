# Fails when a source file reaches a header of a layer it must not reach,
# directly or through the headers it includes: the link checks see calls, not
# header-only includes (an inline function, a constant, a type), and a header
# that a file includes hands on everything that header includes.
#
#   cmake -DFORBIDDEN=<include prefixes> -DROOT=<src> -DSTAMP=<file>
#         -P check_includes.cmake <file>...
#
# FORBIDDEN is a list of prefixes (such as "platform/os/"), parted by "|"
# (a ";" would part the command line's arguments); every argument
# after the script is a file to look at. Quoted includes are followed below
# ROOT; STAMP is touched when no file reaches any forbidden header.

cmake_policy(VERSION 3.20)
string(REPLACE "|" ";" FORBIDDEN "${FORBIDDEN}")

# The quoted includes of `path` that lie below ROOT, in `out`.
function(quoted_includes path out)
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(found "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    list(APPEND found "${name}")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(is_forbidden name out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(prefix ${FORBIDDEN})
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${name}" 0 ${length} head)
    if(head STREQUAL prefix)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

set(offenders "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 0 ${last})
  set(argument "${CMAKE_ARGV${i}}")
  if(NOT argument MATCHES "\\.(cpp|h)$")
    continue()
  endif()
  # Breadth first over the headers reached, each with the chain that led there.
  quoted_includes("${argument}" queue)
  set(seen "")
  foreach(name ${queue})
    set(chain_${name} "${name}")
  endforeach()
  while(queue)
    list(POP_FRONT queue name)
    if(name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${name}")
    is_forbidden("${name}" bad)
    if(bad)
      list(APPEND offenders "${argument}: ${chain_${name}}")
      continue()
    endif()
    if(NOT EXISTS "${ROOT}/${name}")
      continue()
    endif()
    quoted_includes("${ROOT}/${name}" next)
    foreach(child ${next})
      if(NOT child IN_LIST seen AND NOT DEFINED chain_${child})
        set(chain_${child} "${chain_${name}} -> ${child}")
      endif()
      list(APPEND queue "${child}")
    endforeach()
  endwhile()
  foreach(name ${seen} ${queue})
    unset(chain_${name})
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "includes of ${FORBIDDEN} where that layer is out of reach:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
