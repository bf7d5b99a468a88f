# Fails when a source file reaches a header of a layer it must not reach,
# directly or through the headers it includes: the link checks see calls, not
# header-only includes (an inline function, a constant, a type), and a header
# that a file includes hands on everything that header includes.
#
#   cmake -DFORBIDDEN=<include prefixes> -DROOT=<src> -DSTAMP=<file>
#         -P check_includes.cmake <file>...
#   cmake -DALLOWED=<include prefixes> -P check_includes.cmake <file>...
#
# FORBIDDEN is a list of prefixes (such as "platform/os/"), parted by "|"
# (a ";" would part the command line's arguments); every argument
# after the script is a file to look at. Quoted includes are followed below
# ROOT; STAMP, when given, is touched when no file reaches any forbidden
# header. With ALLOWED instead, a layer that may reach nothing but itself
# (the FAT reader) is held to it: every include line of the files names a
# header under one of those prefixes, or one of the C++ standard library.

cmake_policy(VERSION 3.20)
string(REPLACE "|" ";" FORBIDDEN "${FORBIDDEN}")
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")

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

# Whether `name` begins with one of `prefixes`, in `out`.
function(starts_with_one name prefixes out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(prefix ${prefixes})
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${name}" 0 ${length} head)
    if(head STREQUAL prefix)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The include lines of `path` that name neither a header under one of
# ALLOWED nor one of the standard library, in `out`.
function(lines_not_allowed path out)
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include")
  set(found "")
  foreach(line ${lines})
    if(line MATCHES "<[a-z_]+>")
      continue()
    endif()
    if(line MATCHES "\"([^\"]+)\"")
      starts_with_one("${CMAKE_MATCH_1}" "${ALLOWED}" allowed)
      if(allowed)
        continue()
      endif()
    endif()
    list(APPEND found "${path}: ${line}")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(offenders "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 0 ${last})
  set(argument "${CMAKE_ARGV${i}}")
  # The -D definitions come before the files, and may end as one does.
  if(argument MATCHES "^-" OR NOT argument MATCHES "\\.(cpp|h)$")
    continue()
  endif()
  if(ALLOWED)
    lines_not_allowed("${argument}" found)
    list(APPEND offenders ${found})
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
    starts_with_one("${name}" "${FORBIDDEN}" bad)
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
  if(ALLOWED)
    message(FATAL_ERROR "includes of other than ${ALLOWED} and the standard library:\n  ${text}")
  endif()
  message(FATAL_ERROR "includes of ${FORBIDDEN} where that layer is out of reach:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
