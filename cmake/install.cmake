# What `cmake --install` puts under the prefix, and the .deb CPack makes of
# it (scripts/package.sh):
#   games/commando
#   lib/games/commando/commando-window.so     the window's modes, opened by games/commando
#   share/commando/levels/   the level maps and the designers' Tiled project
#   share/applications/APP_ID.desktop
#   share/metainfo/APP_ID.metainfo.xml          AppStream's description of the game
#   share/icons/hicolor/NxN/apps/commando.png   drawn by make_icon at build time
#   share/man/man6/commando.6.gz                made from `commando --help`
#   share/doc/commando/copyright, changelog.Debian.gz
#   share/lintian/overrides/commando            the one lintian warning that does not apply
# The installed program finds share/commando from its own place, and draws
# its text with the system's DejaVu fonts (the package depends on
# fonts-dejavu-core rather than carrying a second copy).
include(GNUInstallDirs)

# Where games go on Debian (on its PATH, as /usr/local/games is); one folder
# below the prefix, as the program looks for its data at ../share.
set(COMMANDO_INSTALL_GAMESDIR games CACHE STRING "the folder under the prefix that gets the program")
# AppStream's component id and the desktop entry's name, which must agree.
set(COMMANDO_APP_ID org.example.commando)
set(COMMANDO_MAINTAINER "Commando developers <commando-devs@users.noreply.example.org>")

install(TARGETS commando RUNTIME DESTINATION ${COMMANDO_INSTALL_GAMESDIR})
install(TARGETS commando_window LIBRARY DESTINATION ${COMMANDO_WINDOW_MODULE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/levels DESTINATION ${CMAKE_INSTALL_DATADIR}/commando
        PATTERN "*.tiled-session" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/cmake/commando.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${COMMANDO_APP_ID}.desktop)

# The Debian changelog's latest entry is this version's: a new version
# without its entry stops the configure here rather than making a package
# whose changelog says another.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog changelog_top LIMIT_COUNT 1)
string(REGEX MATCH "^[^ ]+ \\([^)]*\\)" changelog_top "${changelog_top}")
set(COMMANDO_DEBIAN_RELEASE 1)
if(NOT changelog_top STREQUAL "commando (${PROJECT_VERSION}-${COMMANDO_DEBIAN_RELEASE})")
  message(FATAL_ERROR "cmake/debian/changelog: its first entry is \"${changelog_top}\", "
                      "not commando (${PROJECT_VERSION}-${COMMANDO_DEBIAN_RELEASE}): add this version's entry")
endif()
# The release's date, for AppStream, is that entry's.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog changelog_dates REGEX "^ -- ")
list(GET changelog_dates 0 changelog_date)
if(NOT changelog_date MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "cmake/debian/changelog: no date in \"${changelog_date}\"")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 101")  # 101 for January: its last two digits
string(SUBSTRING ${month} 1 2 month)
set(COMMANDO_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1})
configure_file(${CMAKE_SOURCE_DIR}/cmake/commando.metainfo.xml.in ${CMAKE_BINARY_DIR}/${COMMANDO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${COMMANDO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(docs ${CMAKE_INSTALL_DATADIR}/doc/commando)
# Compressed as Debian wants them: gzip -9, without the name and time, so
# that two builds make the same bytes.
function(commando_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9nc ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()
commando_gzip(${CMAKE_SOURCE_DIR}/cmake/debian/changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_target(commando_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${docs})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME commando)

# A sanitizer build runs these tools too: what SDL and libpng keep until exit is no leak of ours.
add_executable(commando_make_icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp)
target_link_libraries(commando_make_icon PRIVATE commando_client)
set(icons "")
foreach(size 16 32 48 64 128 256)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/commando.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
                     COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:commando_make_icon> ${size} ${icon}
                     DEPENDS commando_make_icon VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(commando_icons ALL DEPENDS ${icons})

# The man page is the help text, by help2man (Debian's help2man).
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man ${CMAKE_BINARY_DIR}/commando.6)
  add_custom_command(OUTPUT ${man}
                     COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${HELP2MAN} --no-info --section=6 --source=Commando
                             "--name=a first-person commando shooter" --output=${man} $<TARGET_FILE:commando>
                     DEPENDS commando VERBATIM)
  commando_gzip(${man} ${man}.gz)
  add_custom_target(commando_man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: the install leaves out the man page (apt-get install help2man)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME commando)
set(CPACK_PACKAGE_VENDOR "Commando developers")
set(CPACK_PACKAGE_CONTACT "${COMMANDO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${COMMANDO_DEBIAN_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person commando shooter")
set(CPACK_PACKAGE_DESCRIPTION "Fight through fourteen missions against packs of enemies that see, hear
and shoot back, then hold out in the survival arena. Coins earned in the
field buy weapons in the store. Played with mouse and keyboard or a game
controller; the levels are Tiled maps that anyone can open, change and play.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links (SDL2, SQLite, ...), found by
# dpkg-shlibdeps; OpenGL is opened at run time and the fonts are read, so
# they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
