# Fails when a file of the FAT reader (src/platform/fat) includes anything
# but the C++ standard library, the reader's own headers and the DOS attribute
# bits: the reader calls no operating system and knows nothing of the program
# above it, which the link check cannot see for header-only includes.
#   cmake -DFOLDER=<src/platform/fat> -P check_fat_includes.cmake
file(GLOB files ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(bad "")
foreach(path ${files})
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "\"platform/fat/[a-z_]+\\.h\"" OR line MATCHES "<[a-z_]+>" OR
       line MATCHES "\"platform/dos/dos_attributes\\.h\"")
      continue()
    endif()
    list(APPEND bad "${path}: ${line}")
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "the FAT reader includes what it may not:\n${bad}")
endif()
