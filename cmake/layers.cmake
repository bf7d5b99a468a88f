# The program is built in layers, each a static library that may use only the
# layers below it. From the bottom:
#   vornachk_os           the system layer (platform/os/posix or win32)
#   vornachk_dos          the pure DOS rules (names, paths, bits, CP437, listing lines)
#   vornachk_fat          the FAT reader, pure, over "read N bytes at offset"
#   vornachk_volume       the volume seam: what every kind of volume answers
#   vornachk_folder_volume  host folders as volumes (platform/volume/folder)
#   vornachk_fat_volume   disk images as volumes (platform/volume/fat)
#   vornachk_disk         the services of the disk (platform/disk): Disk, files,
#                         the log, the lister, the drive table
#   vornachk_terminal     the terminal (platform/terminal): console, keyboard,
#                         Ctrl-Break and the process's end, for the run alone
#   vornachk_run          one run: report lines, its end, Esc and Ctrl-Break
#   vornachk_ctl, vornachk_boards, vornachk_aliases, vornachk_hosts   the phases
#   vornachk_driver       the run driver and the port's options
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
# reaches a header under one of the `forbidden` prefixes (such as
# "platform/os/"), neither by its own include lines nor through the headers
# that it includes. The link checks cannot see an include that only takes an
# inline function, a type or a constant, so this follows the include lines
# themselves.
#
#   vornachk_include_check(<name> FORBIDDEN <prefix>... FOLDERS <folders>...
#                          [EXCEPT <files below src>...])
function(vornachk_include_check name)
  cmake_parse_arguments(PARSE_ARGV 1 check "" "" "FORBIDDEN;FOLDERS;EXCEPT")
  set(files "")
  foreach(folder ${check_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND files ${found})
  endforeach()
  foreach(excepted ${check_EXCEPT})
    list(REMOVE_ITEM files ${PROJECT_SOURCE_DIR}/src/${excepted})
  endforeach()
  # Every header may hand on a forbidden include, so a change to any reruns it.
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h)
  # The prefixes travel as one argument.
  string(REPLACE ";" "|" forbidden "${check_FORBIDDEN}")
  set(stamp ${CMAKE_BINARY_DIR}/link-checks/${name}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFORBIDDEN=${forbidden} -DROOT=${PROJECT_SOURCE_DIR}/src
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake ${files}
    DEPENDS ${files} ${headers} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking that ${check_FOLDERS} reach nothing of ${check_FORBIDDEN}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${stamp})
endfunction()
