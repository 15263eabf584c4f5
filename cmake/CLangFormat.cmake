# The targets `format` (formats the project's own C++ files in place with the root .clang-format)
# and `format-check` (fails, naming each file, when one of them is not formatted).
find_program(CLANG_FORMAT_PROGRAM NAMES clang-format clang-format-14)
if(NOT CLANG_FORMAT_PROGRAM)
  return()
endif()

# generated and build folders are never formatted
set(format_folders src tests tools bench)
set(format_files)
foreach(folder IN LISTS format_folders)
  file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  list(APPEND format_files ${found})
endforeach()
list(SORT format_files)

add_custom_target(format
  COMMAND "${CLANG_FORMAT_PROGRAM}" -style=file -i ${format_files}
  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
  COMMENT "Formatting the C++ files with clang-format"
  VERBATIM)
add_custom_target(format-check
  COMMAND "${CLANG_FORMAT_PROGRAM}" -style=file --dry-run --Werror ${format_files}
  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
  COMMENT "Checking the formatting of the C++ files with clang-format"
  VERBATIM)
