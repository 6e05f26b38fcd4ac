# What `cmake --install` puts where, and the Debian package that `cpack -G DEB` makes of it.
include(GNUInstallDirs)

# The binary goes in stripped unless the installer says otherwise (cmake --install sets the
# variable only when --strip is given); its debug information stays in the build folder.
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP TRUE)\nendif()")
install(TARGETS tivoran-rav3 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/tivoran-rav3.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/tivoran-rav3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Icon 100 of the program's resources, as the desktop's icon theme wants it named.
install(FILES resources/tivoran.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME tivoran-rav3.png)
# The README with its pictures beside it where its links expect them.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB README_PICTURES CONFIGURE_DEPENDS docs/*.png)
install(FILES ${README_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_PACKAGE_NAME tivoran-rav3)
set(CPACK_PACKAGE_VENDOR "Tivoran")
set(CPACK_PACKAGE_CONTACT "Tivoran Rav 3 developers <tivoran-rav3@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clock screen saver of the Tivoran collection for X11")
set(CPACK_PACKAGE_DESCRIPTION "A clock screen saver as it ran on Windows 3.1, re-created on a Windows
platform layer of its own: an intro transition wipes the desktop away, then the time fades
through changing colours. It works as the locker of xss-lock or xautolock, and as a hack of
XScreenSaver.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xss-lock | xautolock | xscreensaver")
include(CPack)
