# The site's level maps: every map of data/levels, in whatever form Tiled
# saved it (TMX, compressed tile data, tilesets and templates in their own
# files), turned into the self-contained JSON the web build reads, by the
# desktop's own map code built for this machine (tools/host). So the site
# plays whatever the desktop plays, and the web build needs neither an XML
# reader nor the decompressors. Included by commando_web_targets(); sets
# site_levels (the folder to pack) and site_maps_stamp.

include(ExternalProject)
set(host_tools ${CMAKE_BINARY_DIR}/host-tools)
set(COMMANDO_FLATTEN_MAPS ${host_tools}/commando_flatten_maps)
ExternalProject_Add(commando_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/host
  BINARY_DIR ${host_tools}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=c++
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${COMMANDO_FLATTEN_MAPS})

set(site_levels ${CMAKE_BINARY_DIR}/site-levels)
set(site_maps_stamp ${CMAKE_BINARY_DIR}/site-levels.stamp)
file(GLOB level_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/levels/*)
add_custom_command(OUTPUT ${site_maps_stamp}
  COMMAND ${COMMANDO_FLATTEN_MAPS} ${CMAKE_SOURCE_DIR}/data/levels ${site_levels}
  COMMAND ${CMAKE_COMMAND} -E touch ${site_maps_stamp}
  DEPENDS ${level_files} ${COMMANDO_FLATTEN_MAPS} commando_host_tools
  COMMENT "The site's level maps, self-contained" VERBATIM)
add_custom_target(commando_site_maps DEPENDS ${site_maps_stamp})
