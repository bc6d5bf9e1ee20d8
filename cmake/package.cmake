# Install rules and the Debian package (scripts/package runs cpack -G DEB).
# The viewer plays its sounds from its own folder, so it lives with them in
# lib/korvala and bin/korvala is a link there (the program folder is found
# through the link).
set(_pkgdata ${CMAKE_SOURCE_DIR}/data/package)
# Installing (and packing) needs only the programs, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS korvala RUNTIME DESTINATION lib/korvala)
install(TARGETS korvala-collector RUNTIME DESTINATION bin)
file(GLOB _sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/sounds/*.wav)
install(FILES ${_sounds} DESTINATION lib/korvala)
install(FILES ${CMAKE_SOURCE_DIR}/data/helphints.txt DESTINATION lib/korvala)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
file(CREATE_LINK ../lib/korvala/korvala ${CMAKE_BINARY_DIR}/package/korvala SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package/korvala DESTINATION bin)

install(FILES ${_pkgdata}/korvala.desktop DESTINATION share/applications)
install(FILES ${_pkgdata}/korvala.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${_pkgdata}/korvala-collector.service DESTINATION lib/systemd/system)
install(FILES ${_pkgdata}/korvala-collector.default DESTINATION /etc/default RENAME korvala-collector)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvala)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvala")
set(CPACK_PACKAGE_CONTACT "Korvala developers <korvala@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop console for storage server administrators, with a stand-in collector")
set(CPACK_PACKAGE_DESCRIPTION "Korvala watches and administers groups of storage servers through a
collector service. The package holds the viewer (korvala) and a stand-in
collector with simulated storage servers (korvala-collector), run as a
system service that listens on the loopback address.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${_pkgdata}/postinst ${_pkgdata}/prerm ${_pkgdata}/postrm ${_pkgdata}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
