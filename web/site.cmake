# The site (build-web/site/): the game for a browser, the page that loads it,
# its manifest, service worker and icons. Included by commando_web_targets().

set(browser_client_sources ${CLIENT_SOURCES})
list(FILTER browser_client_sources EXCLUDE REGEX ".*/platform/client/desktop/.*")
add_library(commando_browser_client STATIC ${browser_client_sources})
target_link_libraries(commando_browser_client PUBLIC commando_platform commando_host_headers)

set(site_dir ${CMAKE_BINARY_DIR}/site)
add_executable(commando_site ${CMAKE_SOURCE_DIR}/app/browser_main.cpp ${CMAKE_SOURCE_DIR}/app/window_modes.cpp)
target_link_libraries(commando_site PRIVATE commando_app commando_browser_client)
# WebGL2 only; memory that grows with a mission; the level maps and the font
# packed as commando.data and mounted at /data; the page's calls into us.
target_link_options(commando_site PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data")
set_target_properties(commando_site PROPERTIES OUTPUT_NAME commando SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${site_dir})
file(GLOB site_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*)
add_custom_command(TARGET commando_site POST_BUILD
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/make_site.py ${CMAKE_SOURCE_DIR}/web/site ${site_dir}
  COMMENT "The site's page, manifest, icons and service worker")
