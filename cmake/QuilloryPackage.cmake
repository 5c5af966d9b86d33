# The Debian package of the Linux build (cpack -G DEB): the program directory
# as `cmake --install` lays it out, under /opt/quillory, and a menu entry with
# its icon. The program keeps its work folder and settings beside its program
# file, which users cannot write below /opt; the menu entry therefore starts
# quillory-start, which keeps a copy of the directory per user and starts
# that.
# The menu files are a component of their own that only the package installs,
# so that `cmake --install --prefix <dir>` writes below <dir> alone.
include_guard(GLOBAL)

install(PROGRAMS "${PROJECT_SOURCE_DIR}/packaging/linux/quillory-start"
    DESTINATION /usr/bin COMPONENT menu EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/quillory.desktop"
    DESTINATION /usr/share/applications COMPONENT menu EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/quillory.svg"
    DESTINATION /usr/share/icons/hicolor/scalable/apps COMPONENT menu EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME quillory)
set(CPACK_PACKAGE_VENDOR "Quillory")
set(CPACK_PACKAGE_CONTACT "Quillory developers <quillory@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for a game's DAT tables, with the qxdisasm and qxasm converters and qxdiff")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/quillory)
set(CPACK_COMPONENTS_ALL Unspecified menu)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
