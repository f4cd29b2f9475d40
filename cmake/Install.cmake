# Install layout (GNUInstallDirs, DESTDIR honoured), the desktop integration files and the
# Debian package. Included by the top-level CMakeLists.txt once the `horsecare` target exists.
include(GNUInstallDirs)

# One id for the menu entry, the metainfo file, the icon and the window class.
set(HORSECARE_APP_ID "org.horsecare.horsecare")
set(HORSECARE_RELEASE_DATE "2026-12-23")
set(HORSECARE_MAINTAINER "The horsecare developers <horsecare@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# Where the program looks for its pack, in order: beside itself (so a moved prefix works), in
# the prefix it was built for, and, for the program where it was built, the build's pack.
file(RELATIVE_PATH horsecare_pack_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/horsecare)
target_compile_definitions(horsecare PRIVATE
  HORSECARE_APP_ID="${HORSECARE_APP_ID}"
  HORSECARE_PACK_FROM_BIN="${horsecare_pack_from_bin}"
  HORSECARE_INSTALLED_PACK="${CMAKE_INSTALL_FULL_DATADIR}/horsecare"
  HORSECARE_BUILD_DIR="$<TARGET_FILE_DIR:horsecare>")

set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/horsecare.desktop.in ${packaging_out}/horsecare.desktop.words @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/horsecare.metainfo.xml.in ${packaging_out}/horsecare.metainfo.xml.words @ONLY)
# The menu entry's and the metainfo's words in every language the game speaks; the build fails
# when a language lacks a table or a table an entry.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB horsecare_menu_tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/menu/*.txt ${PROJECT_SOURCE_DIR}/assets/lines/*.txt)
add_custom_command(OUTPUT ${packaging_out}/${HORSECARE_APP_ID}.desktop ${packaging_out}/${HORSECARE_APP_ID}.metainfo.xml
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/menu/menu_texts.py
          --desktop ${packaging_out}/horsecare.desktop.words ${packaging_out}/${HORSECARE_APP_ID}.desktop
          --metainfo ${packaging_out}/horsecare.metainfo.xml.words ${packaging_out}/${HORSECARE_APP_ID}.metainfo.xml
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/menu/menu_texts.py ${PROJECT_SOURCE_DIR}/assets/lines/lines.py ${horsecare_menu_tables}
          ${packaging_out}/horsecare.desktop.words ${packaging_out}/horsecare.metainfo.xml.words
  VERBATIM)
list(APPEND horsecare_packaging_outputs ${packaging_out}/${HORSECARE_APP_ID}.desktop ${packaging_out}/${HORSECARE_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/horsecare.6.in ${packaging_out}/horsecare.6 @ONLY)

# Compressed without names or times in the header, so the package is reproducible.
find_program(HORSECARE_GZIP gzip REQUIRED)
foreach(doc horsecare.6 changelog)
  if(doc STREQUAL "changelog")
    set(src ${PROJECT_SOURCE_DIR}/packaging/changelog)
  else()
    set(src ${packaging_out}/${doc})
  endif()
  add_custom_command(OUTPUT ${packaging_out}/${doc}.gz
    COMMAND ${HORSECARE_GZIP} -9nc ${src} > ${packaging_out}/${doc}.gz
    DEPENDS ${src} VERBATIM)
  list(APPEND horsecare_packaging_outputs ${packaging_out}/${doc}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${horsecare_packaging_outputs})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS horsecare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${HORSECARE_PACK_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/horsecare)
# The pack builder draws the icon; the theme knows it by the application id.
foreach(size 48 64 128 256 512)
  install(FILES ${HORSECARE_PACK_DIR}/icons/horsecare-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${HORSECARE_APP_ID}.png)
endforeach()
install(FILES ${HORSECARE_PACK_DIR}/icons/horsecare.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${HORSECARE_APP_ID}.svg)
install(FILES ${packaging_out}/${HORSECARE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${HORSECARE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_out}/horsecare.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in the build folder. Run-time dependencies come from the
# binary (dpkg-shlibdeps). The icon and menu caches are refreshed by the triggers of the
# icon theme and desktop-file packages, so the package has no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horsecare)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HORSECARE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch game for young children about caring for a horse")
# CPack indents these lines and marks the empty one as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Children build a hut, clean the stable, dress the horse and fit its
horseshoes, feed and water it, groom it in the spa, take it to the vet and
dress it up. A pulsing tool or a pointing hand shows the next step; no
reading is needed and the mouse acts as a finger.

The game uses no network and collects nothing.")
# Debian packages live under /usr: build them with the "package" preset.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL loads the GL library at run time, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
