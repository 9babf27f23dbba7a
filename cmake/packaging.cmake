# Installing Tendrixer as a desktop program, and the Debian package built from that install.
include(GNUInstallDirs)

# Software centres pair the metadata with the desktop entry through this one id.
set(TENDRIXER_APP_ID io.github.tendrixer.Tendrixer)

install(TARGETS Tendrixer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tendrixer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${TENDRIXER_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TENDRIXER_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The very file the window embeds, so menu and title bar show the same picture.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tendrixer.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

# Quotes and line breaks in the description reach the package as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tendrixer)
set(CPACK_PACKAGE_VENDOR "The Tendrixer developers")
# The reserved .invalid domain marks the address as a stand-in until a real one is chosen.
set(TENDRIXER_MAINTAINER "Tendrixer maintainers <maintainers@tendrixer.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TENDRIXER_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gives Beat Saber song archives readable names")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above becomes the first line of the Description field.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tendrixer reads the info.dat description inside each song archive dropped onto its
window and proposes a name like \"SongAuthor - SongName (Easy,Hard).zip\". The values
can be corrected before renaming; only checked archives are renamed, each in its own
folder, an existing file is never replaced and the archives' contents never change.")
# Whatever Qt, libzip and libcrypto this was linked against decides the dependencies, not a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
