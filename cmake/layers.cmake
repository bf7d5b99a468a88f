# The program is built in layers, each a static library that may use only the
# layers below it: the system layer, the pure DOS rules and the FAT reader (a
# pure reader of disk images over a "read N bytes at offset" interface) at the
# bottom, the platform's services over them, the run's own services (report
# channel, run control) over those, the phases over the run, and the run
# driver on top.
#
#   vornachk_layer(<name> SOURCES <files>... [DEPENDS <lower layers>...])
#
# Each layer also gets a link check: the layer linked whole against the
# layers it names and nothing else. A call that runs back up to a higher
# layer leaves a symbol undefined there, so the build fails.
function(vornachk_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;DEPENDS")
  add_library(${name} STATIC ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${layer_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY vornachk_library_sources ${layer_SOURCES})
  add_executable(${name}_links ${PROJECT_SOURCE_DIR}/cmake/link_check.cpp)
  target_link_libraries(${name}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>"
                        ${layer_DEPENDS})
  set_target_properties(${name}_links PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/link-checks)
endfunction()

# The sources of one folder, without its subfolders.
function(vornachk_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A build check: no file of the folders named (each without its subfolders)
# includes a header under `forbidden` (such as "platform/os/"). The link
# checks cannot see an include that only takes an inline function, a type or
# a constant, so this looks at the include lines themselves.
#
#   vornachk_include_check(<name> FORBIDDEN <prefix> FOLDERS <folders>...
#                          [EXCEPT <files below src>...])
function(vornachk_include_check name)
  cmake_parse_arguments(PARSE_ARGV 1 check "" "FORBIDDEN" "FOLDERS;EXCEPT")
  set(files "")
  foreach(folder ${check_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND files ${found})
  endforeach()
  foreach(excepted ${check_EXCEPT})
    list(REMOVE_ITEM files ${PROJECT_SOURCE_DIR}/src/${excepted})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/link-checks/${name}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFORBIDDEN=${check_FORBIDDEN} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake ${files}
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking that ${check_FOLDERS} include nothing of ${check_FORBIDDEN}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${stamp})
endfunction()
