# The Windows downloads of this build's architecture, built by the `windows-package` target:
# VelmorWrapper-<version>-win64.zip (or -win32), the program to unzip and run where it lies, and
# VelmorWrapper-<version>-win64-setup.exe, a per-user installer made with NSIS. Both hold what
# `cmake --install` puts into the dist folder: the program, the demo server, README.txt and
# License.txt.
set(VELMOR_WINDOWS_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VELMOR_WINDOWS_ARCH win64)
  set(VELMOR_WINDOWS_EDITION 64-bit)
else()
  set(VELMOR_WINDOWS_ARCH win32)
  set(VELMOR_WINDOWS_EDITION 32-bit)
endif()

# Windows' own editors expect CR LF.
configure_file(${VELMOR_WINDOWS_PACKAGE_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/License.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/License.txt DESTINATION .)

set(VELMOR_WINDOWS_PACKAGES ${CMAKE_BINARY_DIR}/packages CACHE PATH "Where the windows-package target puts the zip and the installer")
add_custom_target(windows-package
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-package.sh ${CMAKE_BINARY_DIR} ${VELMOR_WINDOWS_PACKAGE_DIR}/VelmorWrapper.nsi
    ${PROJECT_VERSION} ${VELMOR_WINDOWS_ARCH} ${VELMOR_RELEASE_DATE} ${VELMOR_WINDOWS_PACKAGES}
  VERBATIM)
add_dependencies(windows-package VelmorWrapper velmor_demo_server)
