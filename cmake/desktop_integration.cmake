# The viewer as a desktop application: the icon (one SVG drawn for the program, rendered to
# PNGs at build time), the window icon made from those PNGs, and the install rules for the
# binary, the desktop entry, the icons and the AppStream metainfo, followed by the refresh of
# the desktop's caches.

include(GNUInstallDirs)

set(VEXLOR_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/${VEXLOR_APP_ID}.svg)
set(VEXLOR_ICON_SIZES 16 32 48 64 128 256)
set(VEXLOR_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
find_program(VEXLOR_RSVG_CONVERT rsvg-convert REQUIRED)

set(VEXLOR_ICON_PNGS)
foreach(size ${VEXLOR_ICON_SIZES})
  set(png ${VEXLOR_ICON_DIR}/${size}/${VEXLOR_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXLOR_ICON_DIR}/${size}
                     COMMAND ${VEXLOR_RSVG_CONVERT} --width ${size} --height ${size}
                             --output ${png} ${VEXLOR_ICON_SVG}
                     DEPENDS ${VEXLOR_ICON_SVG}
                     COMMENT "Rendering the ${size} px icon")
  list(APPEND VEXLOR_ICON_PNGS ${png})
endforeach()
add_custom_target(vexlor_icons ALL DEPENDS ${VEXLOR_ICON_PNGS})

# The window icon: the same PNGs, built into the program as Qt resources (":/icons/SIZE.png").
foreach(size ${VEXLOR_ICON_SIZES})
  set_source_files_properties(${VEXLOR_ICON_DIR}/${size}/${VEXLOR_APP_ID}.png
                              PROPERTIES QT_RESOURCE_ALIAS ${size}.png GENERATED TRUE)
endforeach()
qt_add_resources(vexlor_shell vexlor_icons PREFIX /icons FILES ${VEXLOR_ICON_PNGS})

# The desktop entry: the app id filled in now, the MIME types at build time from the table of
# image formats (text/image_formats.cpp) by a small program built from that table.
set(VEXLOR_MIME_TYPES "@VEXLOR_MIME_TYPES@")
configure_file(${PROJECT_SOURCE_DIR}/data/vexlor.desktop.in
               ${CMAKE_BINARY_DIR}/data/desktop_entry.in @ONLY)
add_executable(write_desktop_entry ${PROJECT_SOURCE_DIR}/tools/write_desktop_entry.cpp)
target_compile_options(write_desktop_entry PRIVATE ${VEXLOR_WARNINGS})
target_link_libraries(write_desktop_entry PRIVATE vexlor_core)
set(VEXLOR_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/data/${VEXLOR_APP_ID}.desktop)
add_custom_command(OUTPUT ${VEXLOR_DESKTOP_ENTRY}
                   COMMAND write_desktop_entry ${CMAKE_BINARY_DIR}/data/desktop_entry.in
                           ${VEXLOR_DESKTOP_ENTRY}
                   DEPENDS write_desktop_entry ${CMAKE_BINARY_DIR}/data/desktop_entry.in
                   COMMENT "Writing the desktop entry")
add_custom_target(vexlor_desktop_entry ALL DEPENDS ${VEXLOR_DESKTOP_ENTRY})
configure_file(${PROJECT_SOURCE_DIR}/data/vexlor.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/${VEXLOR_APP_ID}.metainfo.xml @ONLY)

install(TARGETS vexlor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEXLOR_DESKTOP_ENTRY}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/data/${VEXLOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VEXLOR_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${VEXLOR_ICON_SIZES})
  install(FILES ${VEXLOR_ICON_DIR}/${size}/${VEXLOR_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(VEXLOR_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/refresh_desktop_caches.cmake)
