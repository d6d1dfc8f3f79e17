# The game's atlas key header, data/atlas_keys.h, is generated from the asset generator's
# sprite atlas lists, so that the names the game code uses and the sprites the atlases hold
# have one source. Included by data/ (which compiles against the header) and by
# tools/assetgen/ (which shares the lists); whichever comes first defines the targets.
#
#   raid_assetgen_names   the icon name lists and the header writer (no SDL, builds at once)
#   raid_atlas_keys_gen   writes the header
#   raid_atlas_keys       link it to compile against ${CMAKE_BINARY_DIR}/generated/data/atlas_keys.h
include_guard(GLOBAL)

add_library(raid_assetgen_names STATIC
  ${CMAKE_CURRENT_LIST_DIR}/icon_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atlas_keys_header.cpp)
target_include_directories(raid_assetgen_names PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(raid_atlas_keys_gen ${CMAKE_CURRENT_LIST_DIR}/atlas_keys_main.cpp)
target_link_libraries(raid_atlas_keys_gen PRIVATE raid_assetgen_names)

set(_raid_atlas_keys_header ${CMAKE_BINARY_DIR}/generated/data/atlas_keys.h)
add_custom_command(OUTPUT ${_raid_atlas_keys_header}
  COMMAND raid_atlas_keys_gen ${_raid_atlas_keys_header}
  DEPENDS raid_atlas_keys_gen
  COMMENT "Writing data/atlas_keys.h from the sprite atlas lists")
add_custom_target(raid_atlas_keys_header DEPENDS ${_raid_atlas_keys_header})

add_library(raid_atlas_keys INTERFACE)
target_include_directories(raid_atlas_keys INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_dependencies(raid_atlas_keys raid_atlas_keys_header)
