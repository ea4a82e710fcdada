# The Debian package, built by CPack: `make package` gives velmorwrapper_<version>_amd64.deb,
# everything under /usr, the dependencies computed by dpkg-shlibdeps from the programs' libraries.
set(VELMOR_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELMOR_PACKAGE_DOC ${CMAKE_INSTALL_DATADIR}/doc/velmorwrapper)

# What Debian asks of every package beside its files: the copyright notice, the changelog and a
# manual page for the program on the PATH, the last two compressed as Debian compresses them.
find_program(GZIP gzip REQUIRED)
configure_file(${VELMOR_PACKAGE_DIR}/changelog ${CMAKE_BINARY_DIR}/package/changelog COPYONLY)
configure_file(${VELMOR_PACKAGE_DIR}/VelmorWrapper.1.in ${CMAKE_BINARY_DIR}/package/VelmorWrapper.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz ${CMAKE_BINARY_DIR}/package/VelmorWrapper.1.gz
  COMMAND ${GZIP} -9 -n -f -k changelog VelmorWrapper.1
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog ${CMAKE_BINARY_DIR}/package/VelmorWrapper.1 VERBATIM)
add_custom_target(package_documents ALL
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz ${CMAKE_BINARY_DIR}/package/VelmorWrapper.1.gz)
install(FILES ${VELMOR_PACKAGE_DIR}/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${VELMOR_PACKAGE_DOC} COMPONENT PackageDocuments EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/package/VelmorWrapper.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT PackageDocuments EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorwrapper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The VelmorWrapper developers <velmorwrapper@velmor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "window of its own for the Velmor server's console")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VelmorWrapper gives the Velmor server, a console program, a window of its own.
It starts the server hidden, shows everything the server prints, with its error
output marked, sends the commands typed into it to the server, and stops the
server after a confirmation. It remembers the server's path and the console
font, and hides into the tray when minimized. A demo server comes with it.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velmor.org/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The desktop entry is written at install time with the prefix it is installed under, so the
# package is installed under /usr itself, into a staging folder given as DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the program's files, without the demo server's place beside it that
# `make install` gives, with the demo under /usr/lib and Debian's documents.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified PackagedDemo PackageDocuments)
# Folders the package owns get the usual modes whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
