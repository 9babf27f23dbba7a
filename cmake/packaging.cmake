# SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Tendrixer as a desktop program, and the Debian package built from that install.
include(GNUInstallDirs)

# Software centres pair the metadata with the desktop entry through this one id.
set(TENDRIXER_APP_ID io.github.tendrixer.Tendrixer)

install(TARGETS Tendrixer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install drops the compilers' version notes too, as Debian's own packages do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Tendrixer\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tendrixer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${TENDRIXER_APP_ID}.desktop)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TENDRIXER_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The very file the window embeds, so menu and title bar show the same picture.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tendrixer.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

# bash-completion loads a command's completion by the command's own name.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/Tendrixer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The manual page is written from --help, so its options never lag behind the program's;
# what --help cannot say (the window, exit statuses, files) comes from Tendrixer.h2m.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
set(TENDRIXER_MANPAGE ${PROJECT_BINARY_DIR}/packaging/Tendrixer.1)
add_custom_command(
    OUTPUT ${TENDRIXER_MANPAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
            ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --include=${PROJECT_SOURCE_DIR}/packaging/Tendrixer.h2m
            --output=${TENDRIXER_MANPAGE} $<TARGET_FILE:Tendrixer>
    COMMAND ${GZIP} -9nf ${TENDRIXER_MANPAGE}
    DEPENDS Tendrixer ${PROJECT_SOURCE_DIR}/packaging/Tendrixer.h2m
    VERBATIM)
add_custom_target(Tendrixer_manpage ALL DEPENDS ${TENDRIXER_MANPAGE}.gz)
install(FILES ${TENDRIXER_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants both in the package's own doc folder: the licence of every file, and the
# changes, compressed without a time stamp so that rebuilds match.
set(TENDRIXER_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
    OUTPUT ${TENDRIXER_CHANGELOG}
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${TENDRIXER_CHANGELOG}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(Tendrixer_changelog ALL DEPENDS ${TENDRIXER_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${TENDRIXER_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tendrixer)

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
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tendrixer reads the info.dat description of each Beat Saber song archive or
song folder and proposes a readable name, such as
\"SongAuthor - SongName (Easy,Hard).zip\", or one made by a name pattern with the
map's key. Its window lists the songs with their covers; the values can be
corrected, and only the ticked songs are renamed, each in its own folder. On
the terminal, --print lists the proposed names and --rename renames, with no
display needed. An existing file is never replaced and an archive's contents
never change.")
# Whatever Qt, libzip and libcrypto this was linked against decides the dependencies, not a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
