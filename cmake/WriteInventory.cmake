# Writes "update-files.json" into TARVO_INSTALL_DIR: every file of the folder (the list itself
# excepted) with its SHA-256, paths with "/" in code-point order, in the program's JSON form.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${TARVO_INSTALL_DIR}" "${TARVO_INSTALL_DIR}/*")
list(REMOVE_ITEM files "update-files.json")
list(SORT files COMPARE STRING)
set(entries "")
foreach(path IN LISTS files)
  if(path MATCHES "[\"\\\\]" OR IS_SYMLINK "${TARVO_INSTALL_DIR}/${path}")
    message(FATAL_ERROR "Not an installable file: ${path}")
  endif()
  file(SHA256 "${TARVO_INSTALL_DIR}/${path}" digest)
  if(entries)
    string(APPEND entries ",\n")
  endif()
  string(APPEND entries "    \"${path}\": \"${digest}\"")
endforeach()
file(WRITE "${TARVO_INSTALL_DIR}/update-files.json"
  "{\n  \"schema\": 1,\n  \"version\": \"${TARVO_VERSION}\",\n  \"files\": {\n${entries}\n  }\n}")
message(STATUS "Inventory: ${TARVO_INSTALL_DIR}/update-files.json")
