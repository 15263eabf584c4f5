# Copies every DLL that the two programs and their Qt plugins load into TARVO_INSTALL_DIR/_internal
# and describes them there as the private assembly "_internal" that the programs' manifests name,
# so that Windows loads them from that folder. The DLLs of Windows itself stay out.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${TARVO_OBJDUMP}")
file(GLOB_RECURSE plugins "${TARVO_INSTALL_DIR}/_internal/plugins/*.dll")
# Windows names DLLs in any case ("Qt6Core.dll" is imported as such, but looked up here as
# "qt6core.dll"): an index of lower-case links lets the search find them on a Linux file system
set(index "${TARVO_INSTALL_DIR}.dll-index")
file(REMOVE_RECURSE "${index}")
file(MAKE_DIRECTORY "${index}")
foreach(folder IN LISTS TARVO_DLL_FOLDERS)
  file(GLOB found LIST_DIRECTORIES false "${folder}/*.dll")
  foreach(dll IN LISTS found)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT EXISTS "${index}/${lower}")
      file(CREATE_LINK "${dll}" "${index}/${lower}" SYMBOLIC)
    endif()
  endforeach()
endforeach()
# the DLLs that the programs load when first needed (platform::SharedLibrary): no import names them,
# so they and what they import are added here
set(late_dlls "")
foreach(name libcurl.dll libzip.dll libqrencode.dll libcrypto-3-x64.dll)
  string(TOLOWER "${name}" lower)
  if(NOT EXISTS "${index}/${lower}")
    message(FATAL_ERROR "${name}, which the programs load when first needed, is in none of: ${TARVO_DLL_FOLDERS}")
  endif()
  list(APPEND late_dlls "${index}/${lower}")
endforeach()
# the program's own modules (TARVO_MODULES, installed into "_internal" already) load when first
# needed as well: what they import is added, and the assembly names them too
set(modules "")
foreach(name IN LISTS TARVO_MODULES)
  list(APPEND modules "${TARVO_INSTALL_DIR}/_internal/${name}")
endforeach()
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${TARVO_INSTALL_DIR}/TARVO-Spielbericht.exe" "${TARVO_INSTALL_DIR}/TARVO-Update.exe"
  LIBRARIES ${plugins} ${late_dlls} ${modules}
  DIRECTORIES "${index}"
  RESOLVED_DEPENDENCIES_VAR dlls
  UNRESOLVED_DEPENDENCIES_VAR windows_dlls)
list(APPEND dlls ${late_dlls})
list(REMOVE_DUPLICATES dlls)
set(files "")
foreach(link IN LISTS dlls)
  file(REAL_PATH "${link}" dll)
  get_filename_component(name "${dll}" NAME)
  message(STATUS "Bundling: _internal/${name}")
  file(COPY_FILE "${dll}" "${TARVO_INSTALL_DIR}/_internal/${name}")
  string(APPEND files "  <file name=\"${name}\"/>\n")
endforeach()
foreach(name IN LISTS TARVO_MODULES)
  string(APPEND files "  <file name=\"${name}\"/>\n")
endforeach()
file(REMOVE_RECURSE "${index}")
list(JOIN windows_dlls " " windows_dlls)
message(STATUS "From Windows: ${windows_dlls}")
file(WRITE "${TARVO_INSTALL_DIR}/_internal/_internal.manifest"
  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
  "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
  "  <assemblyIdentity type=\"win32\" name=\"_internal\" version=\"1.0.0.0\" processorArchitecture=\"amd64\"/>\n"
  "${files}</assembly>\n")
