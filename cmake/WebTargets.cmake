# The web build's two programs, from the same objects as the desktop game:
#   coachline_web   web/coachline.{js,wasm,data} and web/index.html: the game in a page
#   coachline_web_app  web/manifest.webmanifest, web/icons/ and web/sw.js: the page as an app
#                   that installs on a phone and plays offline
#   coachline_node  coachline-node.js: the headless game under node, with the real file system
#                   (run it as `node --no-experimental-fetch coachline-node.js --headless ...`)
set(web_page_dir "${CMAKE_SOURCE_DIR}/platform/app/web")
set(web_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(web_common_link -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  "SHELL:--js-library ${web_page_dir}/library.js")

add_executable(coachline_web platform/app/Main.cpp)
target_include_directories(coachline_web SYSTEM PRIVATE ${CLI11_INCLUDE_DIR})
target_link_libraries(coachline_web PRIVATE coachline_game ${COACHLINE_PLATFORM})
set_target_properties(coachline_web PROPERTIES OUTPUT_NAME coachline RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web")
set(web_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font IN LISTS web_fonts)
  list(APPEND web_preload "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(coachline_web PRIVATE ${web_common_link} -sENVIRONMENT=web -lidbfs.js
  "SHELL:--pre-js ${web_page_dir}/pre.js" ${web_preload}
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]")
# The data file is packed at link time: a changed scene or page script links again.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET coachline_web APPEND PROPERTY LINK_DEPENDS
  "${web_page_dir}/library.js" "${web_page_dir}/pre.js" ${web_assets})
add_custom_command(TARGET coachline_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web_page_dir}/index.html" "${CMAKE_BINARY_DIR}/web/index.html")

# The installable app around the game (coachline_web_app): the page, its manifest, the icons drawn
# from the desktop icon, and the service worker stamped with a hash of all of them and the game's
# files, which names its offline cache, so that every new build replaces the old offline copy.
find_program(COACHLINE_NODE NAMES node nodejs REQUIRED)
set(web_out "${CMAKE_BINARY_DIR}/web")
set(web_icon_specs coachline-180.png:180 coachline-192.png:192 coachline-512.png:512
  coachline-maskable-192.png:192:maskable coachline-maskable-512.png:512:maskable)
set(web_icons)
foreach(spec IN LISTS web_icon_specs)
  string(REGEX REPLACE ":.*" "" icon "${spec}")
  list(APPEND web_icons "${web_out}/icons/${icon}")
endforeach()
add_custom_command(OUTPUT ${web_icons}
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/scripts/make_icons.py"
    "${CMAKE_SOURCE_DIR}/packaging/coachline.svg" "${web_out}/icons" ${web_icon_specs}
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/coachline.svg" "${CMAKE_SOURCE_DIR}/scripts/make_icons.py"
  COMMENT "Drawing the web app's icons")
file(GLOB web_screenshots CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/packaging/screenshots/*.png")
add_custom_command(OUTPUT "${web_out}/sw.js"
  BYPRODUCTS "${web_out}/manifest.webmanifest"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web_page_dir}/index.html" "${web_out}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web_page_dir}/manifest.webmanifest" "${web_out}/manifest.webmanifest"
  COMMAND "${COACHLINE_NODE}" "${CMAKE_SOURCE_DIR}/scripts/web/stamp_service_worker.mjs" "${web_page_dir}/sw.js" "${web_out}"
  # The software centre's screenshots, published with the page (not kept offline).
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/packaging/screenshots" "${web_out}/screenshots"
  DEPENDS coachline_web ${web_icons} "${web_page_dir}/index.html" "${web_page_dir}/manifest.webmanifest"
    ${web_screenshots}
    "${web_page_dir}/sw.js" "${CMAKE_SOURCE_DIR}/scripts/web/stamp_service_worker.mjs"
  COMMENT "Stamping the web app's service worker with the build")
add_custom_target(coachline_web_app ALL DEPENDS "${web_out}/sw.js")

add_executable(coachline_node platform/app/Main.cpp)
target_include_directories(coachline_node SYSTEM PRIVATE ${CLI11_INCLUDE_DIR})
target_link_libraries(coachline_node PRIVATE coachline_game ${COACHLINE_PLATFORM})
set_target_properties(coachline_node PROPERTIES OUTPUT_NAME coachline-node)
set_property(TARGET coachline_node APPEND PROPERTY LINK_DEPENDS "${web_page_dir}/library.js")
target_link_options(coachline_node PRIVATE ${web_common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
