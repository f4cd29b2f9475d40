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
  HORSECARE_INSTALLED_PACK="${CMAKE_INSTALL_FULL_DATADIR}/horsecare")
file(RELATIVE_PATH horsecare_guide_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DOCDIR}/GUIDE.md)
target_compile_definitions(horsecare PRIVATE HORSECARE_GUIDE_FROM_BIN="${horsecare_guide_from_bin}"
                                             HORSECARE_INSTALLED_GUIDE="${CMAKE_INSTALL_FULL_DOCDIR}/GUIDE.md")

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
# The manual page names the folders of the prefix it is installed to: written for the configured
# prefix in the build folder (checked by the tests) and again at install time for the prefix of
# that install (cmake/ManPage.cmake).
set(HORSECARE_MAN_DATADIR "@HORSECARE_MAN_DATADIR@")
set(HORSECARE_MAN_DOCDIR "@HORSECARE_MAN_DOCDIR@")
configure_file(${PROJECT_SOURCE_DIR}/packaging/horsecare.6.in ${packaging_out}/horsecare.6.prefix @ONLY)

# Compressed without names or times in the header, so the package is reproducible.
find_program(HORSECARE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${packaging_out}/horsecare.6 ${packaging_out}/horsecare.6.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${packaging_out}/horsecare.6.prefix -DOUT=${packaging_out}/horsecare.6
          -DDATADIR=${CMAKE_INSTALL_FULL_DATADIR} -DDOCDIR=${CMAKE_INSTALL_FULL_DOCDIR} -DGZIP=${HORSECARE_GZIP}
          -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  DEPENDS ${packaging_out}/horsecare.6.prefix ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
  COMMAND ${HORSECARE_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${packaging_out}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
list(APPEND horsecare_packaging_outputs ${packaging_out}/horsecare.6.gz ${packaging_out}/changelog.gz)
add_custom_target(packaging_files ALL DEPENDS ${horsecare_packaging_outputs})

# Two components, two Debian packages: `program` (horsecare: the program, its menu entry,
# metainfo, manual page and guide) and `data` (horsecare-data, for every architecture: the pack
# and the icons).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS horsecare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(DIRECTORY ${HORSECARE_PACK_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/horsecare COMPONENT data)
# The pack builder draws the icon; the theme knows it by the application id. The theme's icons
# are links to the pack's, so each is shipped once.
set(horsecare_icons "")
foreach(size 48 64 128 256 512)
  list(APPEND horsecare_icons "${size}x${size}/apps/${HORSECARE_APP_ID}.png=horsecare-${size}.png")
endforeach()
list(APPEND horsecare_icons "scalable/apps/${HORSECARE_APP_ID}.svg=horsecare.svg")
foreach(icon IN LISTS horsecare_icons)
  string(REPLACE "=" ";" icon "${icon}")
  list(GET icon 0 link)
  list(GET icon 1 file)
  get_filename_component(link_dir ${CMAKE_INSTALL_FULL_DATADIR}/icons/hicolor/${link} DIRECTORY)
  file(RELATIVE_PATH target ${link_dir} ${CMAKE_INSTALL_FULL_DATADIR}/horsecare/icons/${file})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/${link}\")
    get_filename_component(dir \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${dir}\")
    file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ${target}\")" COMPONENT data)
endforeach()
install(FILES ${packaging_out}/${HORSECARE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES ${packaging_out}/${HORSECARE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
install(CODE "
  execute_process(COMMAND \${CMAKE_COMMAND} -DIN=${packaging_out}/horsecare.6.prefix
                          -DOUT=${packaging_out}/installed/horsecare.6
                          -DDATADIR=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}
                          -DDOCDIR=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR} -DGZIP=${HORSECARE_GZIP}
                          -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL ${packaging_out}/installed/horsecare.6.gz DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\")"
  COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/GUIDE.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
# Every Debian package has its own copyright file and changelog.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/horsecare-data COMPONENT data)

# The Debian packages: `cpack -G DEB` in the build folder (tools/package.sh) makes horsecare
# (this architecture; its run-time dependencies come from the binary through dpkg-shlibdeps) and
# horsecare-data (every architecture), which horsecare needs in exactly its own version. The
# icon and menu caches are refreshed by the triggers of the icon theme and desktop-file
# packages, so neither package has maintainer scripts. With SOURCE_DATE_EPOCH set, the archives'
# times are that time, so two builds of one commit are byte-identical.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horsecare)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HORSECARE_MAINTAINER}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME horsecare)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME horsecare-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
# The first line is the summary; CPack indents the others and marks the empty one as a paragraph break.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "touch game for young children about caring for a horse
Children build a hut, clean the stable, dress the horse and fit its
horseshoes, feed and water it, groom it in the spa, take it to the vet and
dress it up. A pulsing tool or a pointing hand shows the next step; no
reading is needed and the mouse acts as a finger.

The game uses no network and collects nothing.")
set(CPACK_DEBIAN_DATA_DESCRIPTION
    "touch game for young children about caring for a horse (data)
The pictures, sounds, spoken lines in seven languages, particle effects,
layouts and icons of horsecare, a game for young children about caring
for a horse.")
# Debian packages live under /usr: build them with the "package" preset. The install runs with
# that prefix into a staging folder (DESTDIR), so what is written at install time names /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# SDL loads the GL library at run time, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libgl1, horsecare-data (= ${CPACK_PACKAGE_VERSION})")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
