# cmake --install lays out a runnable installation folder: the two programs at the top, the
# resources, the program's own modules and the runtime libraries below "_internal/", and the file
# list "update-files.json" that the updater and "tarvo-release pack" read.
if(NOT TARGET TARVO-Spielbericht OR NOT TARGET TARVO-Update)
  return()
endif()

install(TARGETS TARVO-Spielbericht TARVO-Update RUNTIME DESTINATION .)
# the program's own modules, which it loads when first needed (reports::pdf_text finds them there)
install(TARGETS pdf_reader LIBRARY DESTINATION _internal)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/" DESTINATION _internal/resources)

if(WIN32)
  # the Qt plugins the programs load, then every DLL of the programs and the plugins
  # Qt's German texts, the same file Debian's qt6-translations-l10n holds (a .qm serves every platform)
  set(TARVO_QT_TRANSLATION "/usr/share/qt6/translations/qtbase_de.qm" CACHE FILEPATH "Qt's German translation for the Windows installation")
  install(FILES "${TARVO_QT_TRANSLATION}" DESTINATION _internal/translations)
  foreach(plugin platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll imageformats/qico.dll)
    get_filename_component(kind "${plugin}" DIRECTORY)
    install(FILES "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin}" DESTINATION "_internal/plugins/${kind}")
  endforeach()
  set(dll_folders "${QT6_INSTALL_PREFIX}/bin")
  foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND dll_folders "${prefix}/bin" "${prefix}/lib")
  endforeach()
  install(CODE "
    set(TARVO_INSTALL_DIR \"\${CMAKE_INSTALL_PREFIX}\")
    set(TARVO_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(TARVO_DLL_FOLDERS \"${dll_folders}\")
    set(TARVO_MODULES \"$<TARGET_FILE_NAME:pdf_reader>\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/BundleWindowsDlls.cmake\")
  ")
else()
  # the main program loads its Qt libraries from "_internal"; the old-style RPATH also reaches the
  # libraries those load, so one bundle serves the whole program
  set_target_properties(TARVO-Spielbericht PROPERTIES INSTALL_RPATH "$ORIGIN/_internal")
  target_link_options(TARVO-Spielbericht PRIVATE "LINKER:--disable-new-dtags")
  install(CODE "
    file(GET_RUNTIME_DEPENDENCIES
      EXECUTABLES \"\${CMAKE_INSTALL_PREFIX}/TARVO-Spielbericht\"
      RESOLVED_DEPENDENCIES_VAR tarvo_libraries
      PRE_INCLUDE_REGEXES \"^libQt6[A-Za-z]+\\\\.so\\\\.6$\"
      PRE_EXCLUDE_REGEXES \".*\")
    foreach(library IN LISTS tarvo_libraries)
      get_filename_component(name \"\${library}\" NAME)
      message(STATUS \"Bundling: _internal/\${name}\")
      file(COPY_FILE \"\${library}\" \"\${CMAKE_INSTALL_PREFIX}/_internal/\${name}\")
    endforeach()
  ")
endif()

if(WIN32)
  # a release's programs are signed where a signing key is given (scripts/sign-windows), before
  # the file list takes their checksums
  install(CODE "
    if(NOT \"\$ENV{TARVO_SIGN_PKCS12}\" STREQUAL \"\")
      execute_process(COMMAND \"${PROJECT_SOURCE_DIR}/scripts/sign-windows\"
        \"\${CMAKE_INSTALL_PREFIX}/TARVO-Spielbericht.exe\" \"\${CMAKE_INSTALL_PREFIX}/TARVO-Update.exe\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  ")
endif()

install(CODE "
  set(TARVO_INSTALL_DIR \"\${CMAKE_INSTALL_PREFIX}\")
  set(TARVO_VERSION \"${VERSION}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/WriteInventory.cmake\")
")
