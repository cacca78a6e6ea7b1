# What `cmake --install` puts in place: the programs, icons drawn from the
# logo, the desktop entry, manual pages and the documents.
include(GNUInstallDirs)

set(ICON_SIZES 16 24 32 48 64 128 256)
set(ICON_DIR ${GENERATED}/icons)
set(ICON_FILES "")
foreach(size ${ICON_SIZES})
  list(APPEND ICON_FILES ${ICON_DIR}/${size}x${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${ICON_FILES}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen_icons.py ${CMAKE_SOURCE_DIR}/tools/logo_drawing.txt
          ${CMAKE_SOURCE_DIR}/src/data/shade_patterns.txt ${ICON_DIR} ${ICON_SIZES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_icons.py ${CMAKE_SOURCE_DIR}/tools/gen_logo.py ${CMAKE_SOURCE_DIR}/tools/gen_store.py
          ${CMAKE_SOURCE_DIR}/tools/logo_drawing.txt ${CMAKE_SOURCE_DIR}/src/data/shade_patterns.txt
  COMMENT "Drawing the icons from the logo")

# The changelog's newest entry must be this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT CHANGELOG_TOP MATCHES "^velmapp \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "dist/changelog starts with '${CHANGELOG_TOP}': add an entry for ${PROJECT_VERSION}")
endif()

# Manual pages and the changelog, compressed without a time stamp.
set(GZIPPED "")
foreach(page velmapp velmapp-headless)
  configure_file(${CMAKE_SOURCE_DIR}/dist/${page}.1.in ${GENERATED}/man/${page}.1 @ONLY)
  list(APPEND GZIPPED ${GENERATED}/man/${page}.1)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog ${GENERATED}/doc/changelog COPYONLY)
list(APPEND GZIPPED ${GENERATED}/doc/changelog)
set(GZIPPED_FILES "")
foreach(file ${GZIPPED})
  add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nc ${file} > ${file}.gz DEPENDS ${file})
  list(APPEND GZIPPED_FILES ${file}.gz)
endforeach()
add_custom_target(velm_install_files ALL DEPENDS ${ICON_FILES} ${GZIPPED_FILES})

set(INSTALLED_PROGRAMS velmapp-headless)
if(TARGET velmapp)
  list(APPEND INSTALLED_PROGRAMS velmapp)
endif()
install(TARGETS ${INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(size ${ICON_SIZES})
  install(FILES ${ICON_DIR}/${size}x${size}.png RENAME velmapp.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/velmapp.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GENERATED}/man/velmapp.1.gz ${GENERATED}/man/velmapp-headless.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmapp)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/dist/copyright
              ${GENERATED}/doc/changelog.gz
        DESTINATION ${DOC_DIR})
# The README's pictures and the pages it refers to, where its links point.
file(GLOB DOC_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.png ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${DOC_FILES} DESTINATION ${DOC_DIR}/docs)
# What `cmake --install` put under its prefix, for removing it again (README,
# "Uninstalling"): cpack installs into a staging tree of its own and rewrites
# install_manifest.txt with the package's paths, so this list stands apart.
# Last, so that every file above is in it.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
    list(JOIN CMAKE_INSTALL_MANIFEST_FILES \"\\n\" installed)
    file(WRITE \"${CMAKE_BINARY_DIR}/install_manifest_local.txt\" \"\${installed}\\n\")
  endif()
")
