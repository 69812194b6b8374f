# What `cpack` (run in the build folder) puts into a Debian package, beyond the
# program and its desktop files (src/windows).
include(GNUInstallDirs)

# Debian wants the manual page and the changelog compressed with gzip -9n (no name, no
# time: the same bytes at every build) and a machine-readable copyright file. Made at
# configure time, so that packaging needs no target beyond the program; an edited
# source configures again.
set(MIRVANTA_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${MIRVANTA_PACKAGE_FILES})
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/changelog.in ${MIRVANTA_PACKAGE_FILES}/changelog @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/mirvanta.1)
foreach(pair "${PROJECT_SOURCE_DIR}/doc/mirvanta.1|mirvanta.1.gz"
             "${MIRVANTA_PACKAGE_FILES}/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  execute_process(COMMAND gzip -9n -c ${source}
                  OUTPUT_FILE ${MIRVANTA_PACKAGE_FILES}/${compressed}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endforeach()
set(MIRVANTA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/mirvanta)
install(FILES ${MIRVANTA_PACKAGE_FILES}/mirvanta.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deb/copyright ${MIRVANTA_PACKAGE_FILES}/changelog.gz
        DESTINATION ${MIRVANTA_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Mirvanta developers")
set(CPACK_PACKAGE_CONTACT "The Mirvanta developers <mirvanta@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compare two versions of a binary file and carry ranges into the first")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Mirvanta compares two versions of a binary file byte by byte (a ROM image"
    "and its patched copy, say) and shows every stretch where they differ as a"
    "mismatch range on two diagrams. One click on a range writes the second"
    "file's bytes of that range over the first file on disk, the next click"
    "takes them back. The ranges can be saved as a text report or as an IPS or"
    "BPS patch, also from the command line without a display."
    "The interface is in Russian.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The window needs Qt's platform plugins and the fonts it stands in with; Qt's own
# Russian texts are welcome but not needed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
find_program(MIRVANTA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MIRVANTA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries, with their versions
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), "
         "libisal2 (>= 2.30), zlib1g (>= 1:1.2), liblzma5 (>= 5.4), libstdc++6 (>= 12), libc6 (>= 2.36)")
endif()
include(CPack)
