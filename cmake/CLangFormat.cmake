# The targets `format` (formats the project's own C++ files in place with the root .clang-format)
# and `format-check` (fails, naming each file, when one of them is not formatted).
find_program(CLANG_FORMAT_PROGRAM NAMES clang-format clang-format-14)
if(NOT CLANG_FORMAT_PROGRAM)
  return()
endif()

# generated and build folders are never formatted
set(format_folders src tests tools bench fuzz)
set(format_files)
foreach(folder IN LISTS format_folders)
  file(GLOB_RECURSE found LIST_DIRECTORIES false CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  list(APPEND format_files ${found})
endforeach()
list(SORT format_files)

# in batches of 40 files, which the build runs side by side (one clang-format for all takes seconds)
add_custom_target(format)
add_custom_target(format-check)
list(LENGTH format_files format_count)
set(format_batch 0)
foreach(first RANGE 0 ${format_count} 40)
  if(first EQUAL format_count)
    break()
  endif()
  list(SUBLIST format_files ${first} 40 batch)
  add_custom_target(format-${format_batch}
    COMMAND "${CLANG_FORMAT_PROGRAM}" -style=file -i ${batch}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Formatting C++ files with clang-format (batch ${format_batch})"
    VERBATIM)
  add_custom_target(format-check-${format_batch}
    COMMAND "${CLANG_FORMAT_PROGRAM}" -style=file --dry-run --Werror ${batch}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Checking the formatting of C++ files with clang-format (batch ${format_batch})"
    VERBATIM)
  add_dependencies(format format-${format_batch})
  add_dependencies(format-check format-check-${format_batch})
  math(EXPR format_batch "${format_batch} + 1")
endforeach()
