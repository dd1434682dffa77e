# Installing the program and packaging it as a .deb.
#
#   cmake --install <build> [--prefix DIR]   the program, its help pages, its icon, a desktop entry
#                                            and AppStream metainfo, in the usual places below the
#                                            prefix (GNUInstallDirs, the hicolor icon theme)
#   cpack -G DEB   (in the build folder)     a .deb installing the same below /usr, its
#                                            dependencies taken from the libraries the program
#                                            links (dpkg-shlibdeps)
#
# The help pages are also copied beside the built program (<build>/help/), so a program run from
# the build folder finds them as an installed one finds share/zephorn/help/.

include(GNUInstallDirs)

set(ZEPHORN_APP_ID "org.example.zephorn" CACHE STRING
    "Reverse-DNS application id: names the desktop entry and the AppStream metainfo")
set(ZEPHORN_PACKAGE_CONTACT "Zephorn developers <zephorn@example.org>" CACHE STRING
    "Maintainer field of the .deb")

# The window tells the desktop which entry it belongs to (its icon and name on Wayland).
target_compile_definitions(zephorn PRIVATE ZEPHORN_APP_ID="${ZEPHORN_APP_ID}")

# --- help pages, beside the built program ---------------------------------------------------
set(_zephorn_help_dir "${PROJECT_SOURCE_DIR}/assets/help")
file(GLOB_RECURSE _zephorn_help_files CONFIGURE_DEPENDS RELATIVE "${_zephorn_help_dir}"
     "${_zephorn_help_dir}/*")
set(_zephorn_help_copies)
foreach(_file IN LISTS _zephorn_help_files)
  set(_copy "${PROJECT_BINARY_DIR}/help/${_file}")
  add_custom_command(
    OUTPUT "${_copy}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_zephorn_help_dir}/${_file}" "${_copy}"
    DEPENDS "${_zephorn_help_dir}/${_file}"
    COMMENT "Copying help/${_file} beside the program"
    VERBATIM)
  list(APPEND _zephorn_help_copies "${_copy}")
endforeach()
add_custom_target(zephorn_help ALL DEPENDS ${_zephorn_help_copies})
add_dependencies(zephorn zephorn_help)

# --- desktop entry and metainfo ------------------------------------------------------------
set(ZEPHORN_DESKTOP_FILE "${PROJECT_BINARY_DIR}/packaging/${ZEPHORN_APP_ID}.desktop")
set(ZEPHORN_METAINFO_FILE "${PROJECT_BINARY_DIR}/packaging/${ZEPHORN_APP_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/packaging/zephorn.desktop" "${ZEPHORN_DESKTOP_FILE}"
               COPYONLY)
if(ZEPHORN_HOMEPAGE)
  set(ZEPHORN_METAINFO_URL "  <url type=\"homepage\">${ZEPHORN_HOMEPAGE}</url>\n")
else()
  set(ZEPHORN_METAINFO_URL "")
endif()
configure_file("${PROJECT_SOURCE_DIR}/packaging/zephorn.metainfo.xml.in" "${ZEPHORN_METAINFO_FILE}"
               @ONLY)

# --- install rules -------------------------------------------------------------------------
install(TARGETS zephorn RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${_zephorn_help_dir}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/zephorn/help")
install(FILES "${PROJECT_SOURCE_DIR}/assets/icons/zephorn.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/icons/hicolor/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor"
        FILES_MATCHING PATTERN "*.png")
install(FILES "${ZEPHORN_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ZEPHORN_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# --- the .deb ------------------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zephorn")
set(CPACK_PACKAGE_VENDOR "Zephorn developers")
set(CPACK_PACKAGE_CONTACT "${ZEPHORN_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "party jukebox: the guests queue the songs, the music never stops")
set(CPACK_PACKAGE_DESCRIPTION
    "Zephorn turns a collection of MP3 files into a party. The host loads a playlist, song files "
    "or a folder; the guests browse the songs by title or by artist, search them and queue them. "
    "When the queue runs dry a song is picked at random, so the music goes on until the host "
    "presses Stop.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Where the icon theme's index is missing, Qt does not find the window's icon by name. The
# options' "Associate M3U files" button runs xdg-mime.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, xdg-utils")
if(ZEPHORN_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZEPHORN_HOMEPAGE}")
endif()
include(CPack)

# --- checks, run by CTest -------------------------------------------------------------------
if(ZEPHORN_TESTS)
  # desktop-file-utils, appstream, dpkg-dev: installed by scripts/test (ZEPHORN_TEST_PACKAGES).
  add_test(NAME desktop_entry_valid COMMAND desktop-file-validate "${ZEPHORN_DESKTOP_FILE}")
  add_test(NAME metainfo_valid
           COMMAND appstreamcli validate --no-net --pedantic "${ZEPHORN_METAINFO_FILE}")
  set(_check "${PROJECT_SOURCE_DIR}/tests/install/check-install.sh")
  add_test(NAME install_layout COMMAND "${_check}" install "${PROJECT_BINARY_DIR}"
                                       "${ZEPHORN_APP_ID}")
  add_test(NAME package_deb COMMAND "${_check}" deb "${PROJECT_BINARY_DIR}" "${ZEPHORN_APP_ID}")
  # Both install the same build into folders of their own; cpack also writes _CPack_Packages.
  set_tests_properties(install_layout package_deb PROPERTIES TIMEOUT 300 RESOURCE_LOCK packaging)
endif()
