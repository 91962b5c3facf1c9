# Installation and the Debian package.
#
#   cmake --install build --prefix ~/.local      the program, its assets, menu entry and icon
#   (cd build && cpack -G DEB)                   zem_<version>_<arch>.deb
#
# The program finds its assets relative to itself (<prefix>/bin/zem reads <prefix>/share/zem),
# so the tree may be installed and moved anywhere. Installs are stripped unless asked otherwise
# (-DZEM_INSTALL_STRIP=OFF): the debug information is most of the program's size.
include(GNUInstallDirs)
option(ZEM_INSTALL_STRIP "Strip the installed program" ON)

if(ZEM_INSTALL_STRIP)
  # Before the program's own install step, which strips when this is set.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
install(TARGETS zem RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The video decoder, loaded by the program when a video plays (src/engine/video/VideoModule.cpp).
install(TARGETS zem_video_ffmpeg LIBRARY DESTINATION ${ZEM_VIDEO_MODULE_INSTALL_DIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/zem/assets)
# Generated assets, all but the icon (it goes where the desktop looks for icons).
install(DIRECTORY "${ZEM_GENERATED_ASSETS_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/zem/generated
        PATTERN "icons" EXCLUDE)
get_property(zem_icon GLOBAL PROPERTY ZEM_ICON)
if(zem_icon)
  install(FILES "${zem_icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
install(FILES "${CMAKE_SOURCE_DIR}/packaging/zem.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_PACKAGE_NAME zem)
set(CPACK_PACKAGE_VENDOR "The Zem team")
set(CPACK_PACKAGE_CONTACT "The Zem team <zem@localhost>")
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D grid puzzle game: roll the cube to the final field")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zem.invalid")
# The libraries come from the program itself (dpkg-shlibdeps); the fonts it draws its texts
# with are looked up at run time (fontconfig), so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk, fonts-comfortaa")
include(CPack)
