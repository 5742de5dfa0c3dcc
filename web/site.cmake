# The site's window, input and sound: the browser back end of the client
# (platform/client/browser/: html5.h, WebGL2, Web Audio) and the window
# modes that play the game in the page (web/browser_window_modes.cpp). The
# site links it as its COMMANDO_WEB_BACKEND. Also finishes the site: the
# icons, and the service worker stamped with the version of what it caches.
# Included by commando_web_targets() once commando_site exists.

set(browser_client_sources ${CLIENT_SOURCES})
list(FILTER browser_client_sources EXCLUDE REGEX ".*/platform/client/desktop/.*")
# The settings file checks key names against SDL's; the site plays with the
# default settings (web/settings_modes_web.cpp).
list(FILTER browser_client_sources EXCLUDE REGEX ".*/platform/client/settings_file\\.cpp$")
add_library(commando_browser STATIC ${browser_client_sources} ${CMAKE_SOURCE_DIR}/app/window_loop.cpp
                                    ${CMAKE_SOURCE_DIR}/web/browser_window_modes.cpp
                                    ${CMAKE_SOURCE_DIR}/web/progress_backup_web.cpp)
target_link_libraries(commando_browser PUBLIC commando_app commando_host_headers)
# The renderer names stb's headers as the desktop's pkg-config stb does.
target_include_directories(commando_browser SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/host-include/stb)
# The memory is made before the wasm is compiled, so that the data package,
# which may arrive first, can be written into the file system at once. The
# canvas's own script sizes it, starts the browser's GPU side as the page
# loads, and keeps the canvas's box for the back end and emscripten's events.
set(browser_js ${CMAKE_SOURCE_DIR}/platform/client/browser)
target_link_options(commando_browser INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sIMPORTED_MEMORY=1
  "SHELL:--pre-js ${browser_js}/canvas_pre.js"
  "SHELL:--js-library ${browser_js}/canvas_library.js")
set_property(TARGET commando_site APPEND PROPERTY LINK_DEPENDS
             "${browser_js}/canvas_pre.js;${browser_js}/canvas_library.js")

add_custom_command(TARGET commando_site POST_BUILD
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/make_site.py ${CMAKE_SOURCE_DIR}/web/site ${site}
  COMMENT "The site's icons and service worker")
