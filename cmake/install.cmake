# What `cmake --install` puts under the prefix, and the .deb CPack makes of
# it (scripts/package.sh):
#   bin/commando
#   lib/commando/commando-window.so           the window's modes, opened by bin/commando
#   share/commando/levels/   the level maps and the designers' Tiled project
#   share/commando/fonts/    the canvas's font, with its licence
#   share/applications/commando.desktop
#   share/icons/hicolor/NxN/apps/commando.png   drawn by make_icon at build time
#   share/man/man6/commando.6                   made from `commando --help`
# The installed program finds share/commando from its own place.
include(GNUInstallDirs)

install(TARGETS commando RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS commando_window LIBRARY DESTINATION ${COMMANDO_WINDOW_MODULE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/levels DESTINATION ${CMAKE_INSTALL_DATADIR}/commando
        PATTERN "*.tiled-session" EXCLUDE)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/fonts DESTINATION ${CMAKE_INSTALL_DATADIR}/commando)

install(FILES ${CMAKE_SOURCE_DIR}/cmake/commando.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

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
  add_custom_target(commando_man ALL DEPENDS ${man})
  install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: the install leaves out the man page (apt-get install help2man)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME commando)
set(CPACK_PACKAGE_VENDOR "Commando developers")
set(CPACK_PACKAGE_CONTACT "Commando developers <commando@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person commando shooter")
set(CPACK_PACKAGE_DESCRIPTION "Fourteen missions against enemy packs and a survival arena, played with \
mouse and keyboard or a game controller; levels are Tiled maps.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links (SDL2, SQLite, ...), found by
# dpkg-shlibdeps; OpenGL is opened at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_STRIP_FILES ON)
include(CPack)
