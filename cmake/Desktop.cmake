# The installable desktop game: install rules, the icon, the manual page and the .deb.
#
#   cmake --install build/release --prefix /opt/boltfall
#     bin/boltfall
#     share/boltfall/            the content (build.json, scenes/, prefabs/, audio/, fonts/)
#     share/applications/        the desktop entry
#     share/metainfo/            the software-centre description
#     share/icons/hicolor/*/apps the icon, one PNG per size
#     share/man/man6/boltfall.6.gz  the manual page
#   cpack --config build/release/CPackConfig.cmake   (a .deb in build/release)
#
# The game finds share/boltfall from its own folder at run time (Engine::ContentRoot), so the
# prefix may be anything and the installed tree may be moved.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(BOLTFALL_APP_ID "org.boltfall.Boltfall")
set(BOLTFALL_CONTENT_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/boltfall")
# Where fonts-dejavu-core puts the font the UI draws with; the installed content links to it.
set(BOLTFALL_SYSTEM_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")

install(TARGETS boltfall RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY content/ DESTINATION "${BOLTFALL_CONTENT_INSTALL_DIR}")
# The font fallback: share/boltfall/fonts/DejaVuSans.ttf, a link to the system's copy (the package
# depends on it) rather than a second copy of it.
install(CODE "
  set(fonts \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BOLTFALL_CONTENT_INSTALL_DIR}/fonts\")
  file(MAKE_DIRECTORY \"\${fonts}\")
  file(CREATE_LINK \"${BOLTFALL_SYSTEM_FONT}\" \"\${fonts}/DejaVuSans.ttf\" SYMBOLIC)
")

# The icon: drawn by our own tool (the same drawing the window shows), one PNG per hicolor size.
add_executable(boltfall_icons tools/icon/WriteIcons.cpp src/app/GameIcon.cpp)
target_include_directories(boltfall_icons PRIVATE "${BOLTFALL_INCLUDE_ROOTS}/boltfall_app")
target_include_directories(boltfall_icons SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(boltfall_icons PRIVATE boltfall_warnings)
set(BOLTFALL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_files)
foreach(size ${BOLTFALL_ICON_SIZES})
  list(APPEND icon_files "${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${BOLTFALL_APP_ID}.png")
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND boltfall_icons "${CMAKE_BINARY_DIR}/icons" "${BOLTFALL_APP_ID}" ${BOLTFALL_ICON_SIZES}
  DEPENDS boltfall_icons
  COMMENT "Drawing the icon")
add_custom_target(boltfall_icon_files ALL DEPENDS ${icon_files})
install(DIRECTORY "${CMAKE_BINARY_DIR}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")

# The manual page, made from the game's own --help and --version.
set(man_page "${CMAKE_BINARY_DIR}/boltfall.6.gz")
add_custom_command(OUTPUT "${man_page}"
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/manpage/make-manpage.py"
          --program "$<TARGET_FILE:boltfall>" --section 6 --output "${man_page}"
  DEPENDS boltfall tools/manpage/make-manpage.py
  COMMENT "Writing the manual page from --help")
add_custom_target(boltfall_man_page ALL DEPENDS "${man_page}")
install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

install(FILES "packaging/${BOLTFALL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The description names the release being built, dated when it was configured (or at
# $SOURCE_DATE_EPOCH, which CMake honours, for a reproducible package).
string(TIMESTAMP BOLTFALL_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file("packaging/${BOLTFALL_APP_ID}.metainfo.xml.in" "${CMAKE_BINARY_DIR}/${BOLTFALL_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${BOLTFALL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The Debian package. The shared libraries it needs are read from the executable by
# dpkg-shlibdeps; the font is data, so it is named here.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "boltfall")
set(CPACK_PACKAGE_VENDOR "Boltfall")
set(CPACK_PACKAGE_CONTACT "Boltfall developers <boltfall@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D physics puzzle game: unscrew bolts to take structures apart")
set(CPACK_PACKAGE_DESCRIPTION "Boltfall is a single-player 3D physics puzzle game. Unscrew the bolts
that hold a structure together, drop it, bring it down, or clear a path, level by level.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "boltfall")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
