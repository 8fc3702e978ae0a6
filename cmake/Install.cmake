# `cmake --install` and the Debian package (scripts/package.sh). The layout a Linux desktop
# looks in:
#   bin/coachline                                  the game
#   lib/coachline/libcoachline_*.so                the engine rooms and the game (private)
#   share/coachline/assets/                        scenes and prefabs, found relative to bin/
#   share/applications/coachline.desktop           the menu entry
#   share/icons/hicolor/scalable/apps/coachline.svg
#   share/metainfo/io.github.coachline.Coachline.metainfo.xml   what software centres show
#   share/coachline/screenshots/                   the pictures it names, taken by the game
include(GNUInstallDirs)
set(COACHLINE_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/coachline)

set(installed_libraries ${COACHLINE_PLATFORM} coachline_game)
if(COACHLINE_SHARED_ROOMS)
  # The libraries load from beside each other and the game from ../lib/coachline, wherever the
  # tree is installed.
  set_target_properties(coachline PROPERTIES INSTALL_RPATH "$ORIGIN/../${COACHLINE_PRIVATE_LIBDIR}")
  set_target_properties(${installed_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${installed_libraries} LIBRARY DESTINATION ${COACHLINE_PRIVATE_LIBDIR} COMPONENT game)
endif()
install(TARGETS coachline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/coachline/assets COMPONENT game)
install(FILES packaging/coachline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES packaging/coachline.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT game)
# The software centre's entry names its screenshots by address: where the web build (which
# carries them in screenshots/) is published.
set(COACHLINE_SITE_URL "https://coachline.example/" CACHE STRING
  "Address the web build is published at, ending in /; the software centre's screenshots are under its screenshots/")
if(NOT COACHLINE_SITE_URL MATCHES "^https?://.+/$")
  message(FATAL_ERROR "COACHLINE_SITE_URL must be an http(s) address ending in /, not '${COACHLINE_SITE_URL}'")
endif()
configure_file(packaging/coachline.metainfo.xml.in io.github.coachline.Coachline.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/io.github.coachline.Coachline.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(DIRECTORY packaging/screenshots/ DESTINATION ${CMAKE_INSTALL_DATADIR}/coachline/screenshots COMPONENT game)

set(CPACK_PACKAGE_NAME coachline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Coachline")
set(CPACK_PACKAGE_CONTACT "Coachline developers <coachline@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D bus-driving game: city routes and stunt courses")
set(CPACK_PACKAGE_DESCRIPTION
  "Drive one of 16 buses through a city: pull into the bays at the bus stops, let the passengers\n"
  "out and reach the next stop before the clock runs out, or take the bus over stunt ramps in\n"
  "slow motion. Earn cash, buy buses in the garage, open new levels.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries it links (SDL2, epoxy, Bullet, the C++ runtime) as dpkg-shlibdeps finds
# them, and the fonts it draws its text with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
