# Run at the end of `cmake --install` (VEXLOR_INSTALL_DATADIR is set before it): brings the
# desktop database and the hicolor icon cache up to date, so that file managers offer the viewer
# under "Open With" at once, when the programs that do it are installed. An install into a
# DESTDIR staging tree leaves that to the package's own triggers.

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

set(datadir "${VEXLOR_INSTALL_DATADIR}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
endif()

find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
  message(STATUS "Updating the desktop database in ${datadir}/applications")
  execute_process(COMMAND "${update_desktop_database}" -q "${datadir}/applications"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "update-desktop-database failed (${result}); run it by hand")
  endif()
endif()

find_program(gtk_update_icon_cache gtk-update-icon-cache)
if(gtk_update_icon_cache)
  message(STATUS "Updating the icon cache of ${datadir}/icons/hicolor")
  # -t: a prefix of its own has no index.theme for the theme; -f: the cache is rewritten even
  # when it looks current.
  execute_process(COMMAND "${gtk_update_icon_cache}" -q -t -f "${datadir}/icons/hicolor"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "gtk-update-icon-cache failed (${result}); run it by hand")
  endif()
endif()
