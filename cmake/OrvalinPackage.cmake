# `cpack -G DEB` in the build folder: a Debian package of both programs that
# depends on the Qt 6 runtime libraries only.
set(CPACK_PACKAGE_NAME orvalin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvalin developers <orvalin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "duplicate file finder")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Finds duplicate files by name, size, contents or media tags, with a Qt 6 window\n and the command-line companion orvalin-cli.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps names the libraries the programs link: Qt 6, libstdc++, libc.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not needed to run: the Wayland platform (else X11 through XWayland) and more
# picture formats for the preview (the X11 and offscreen platforms, JPEG, GIF
# and PNG come with libqt6gui6).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-image-formats-plugins")
set(CPACK_GENERATOR DEB)
include(CPack)
