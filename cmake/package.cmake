# Installation of everything but the program, and the Debian package.
#
# The manual page goes beside the program; the package's README, copyright
# and changelog and the example set-ups go to the documentation directory, so
# that an installed checker can be tried. The README is the one written for
# the installed program (packaging/README.md): the source tree's README
# describes scripts that are not installed.
include(GNUInstallDirs)

# Debian wants the manual page and the changelog compressed, and without a
# name or a time stamp in the gzip header (-n), so that every build of the
# same sources gives the same bytes. Without gzip they are installed as they
# are, which man reads just as well.
find_program(VORNACHK_GZIP gzip)
set(packed ${CMAKE_CURRENT_BINARY_DIR}/packed)
set(packed_files)
function(vornachk_install_packed source destination)
  if(NOT VORNACHK_GZIP)
    install(FILES ${source} DESTINATION ${destination})
    return()
  endif()
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${packed}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packed}
    COMMAND ${VORNACHK_GZIP} -9nc ${source} > ${packed}/${name}.gz
    DEPENDS ${source} VERBATIM)
  install(FILES ${packed}/${name}.gz DESTINATION ${destination})
  set(packed_files ${packed_files} ${packed}/${name}.gz PARENT_SCOPE)
endfunction()
vornachk_install_packed(${PROJECT_SOURCE_DIR}/doc/vornachk.1 ${CMAKE_INSTALL_MANDIR}/man1)
vornachk_install_packed(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR})
if(packed_files)
  add_custom_target(vornachk_packed_docs ALL DEPENDS ${packed_files})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .gitattributes EXCLUDE)
# The report's own misspelt word, which lintian would take for a mistake.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vornachk)

# An optimised build installs its program stripped, as the package holds it,
# without the compilers' version notes (.comment), which Debian counts as
# unneeded.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND CMAKE_STRIP)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:vornachk>\"
    COMMAND_ERROR_IS_FATAL ANY)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornachk)
set(CPACK_PACKAGE_CONTACT "VornaCHK maintainers <maintainers@vornachk.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "read-only checker for the set-up of the VORNA gateway of a DAXL board")
# One paragraph of lines within 80 columns; CPack indents them as the
# control file wants.
set(CPACK_PACKAGE_DESCRIPTION [=[
vornachk reads the control files of VORNA, the UUCP mail and news gateway
of the DAXL bulletin-board system: VORNA.CTL, CONFIG.CTL, NEWS.LST and
ALIASIN.LST. It probes the directories and files they name, finds the UUCP
execute files and the hosts they come from, and reports what is wrong, line
by line, on the console and in a log, with the verdicts, messages and exit
codes of the DOS program it was ported from. DOS drives are mapped onto
directories by environment variables, and the FAT volume of a DOS disk
image or of a card is read directly, without mounting it.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(CMAKE_CROSSCOMPILING)
  # The target's architecture by Debian's name; dpkg-shlibdeps would look for
  # the target's libraries in this system's package database, which has only
  # the cross compiler's copies, so tools/release writes the Depends line.
  set(debian_architectures aarch64=arm64 armv7l=armhf s390x=s390x)
  foreach(pair IN LISTS debian_architectures)
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 processor)
    if(processor STREQUAL CMAKE_SYSTEM_PROCESSOR)
      list(GET pair 1 CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    endif()
  endforeach()
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
