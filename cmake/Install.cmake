# What `cmake --install` puts where, and the Debian package that `cpack -G DEB` makes of it.
include(GNUInstallDirs)

# The binary goes in stripped unless the installer says otherwise (cmake --install sets the
# variable only when --strip is given); its debug information stays in the build folder.
install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP TRUE)\nendif()")
install(TARGETS tivoran-rav3 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The lock's guard, which the saver executes by its place relative to itself, never through PATH.
install(TARGETS tivoran-guard RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tivoran-rav3)

# The manual page and the changelog go in as Debian wants them: gzip -9n, so that the same
# sources give the same bytes.
set(COMPRESSED_DOCS)
foreach(pair "packaging/tivoran-rav3.6|tivoran-rav3.6.gz" "packaging/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${compressed}
                     COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/${source}
                             ${CMAKE_BINARY_DIR}/${compressed}
                     DEPENDS ${source} VERBATIM)
  list(APPEND COMPRESSED_DOCS ${CMAKE_BINARY_DIR}/${compressed})
endforeach()
add_custom_target(compressed-docs ALL DEPENDS ${COMPRESSED_DOCS})
install(FILES ${CMAKE_BINARY_DIR}/tivoran-rav3.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
# No mail reaches the developers yet: a reserved domain says so and passes the package checks.
set(CPACK_PACKAGE_CONTACT "Tivoran Rav 3 developers <tivoran-rav3@tivoran.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clock screen saver of the Tivoran collection for X11 and Wayland")
set(CPACK_PACKAGE_DESCRIPTION "A clock screen saver as it ran on Windows 3.1, re-created on a
Windows platform layer of its own: an intro transition wipes the desktop
away, then the time fades through changing colours. It works as the locker
of xss-lock or xautolock, as a hack of XScreenSaver, and locks Wayland
sessions whose compositor has the session-lock protocol.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the platform falls back to; without any font the dialogs cannot be read.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xss-lock | xautolock | xscreensaver")
include(CPack)
