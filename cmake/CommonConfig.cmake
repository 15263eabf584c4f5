# Flags every target of the project shares.
add_library(tarvo_common INTERFACE)
target_compile_features(tarvo_common INTERFACE cxx_std_20)
target_compile_definitions(tarvo_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS)
if(MSVC)
  target_compile_options(tarvo_common INTERFACE /W4 /utf-8 /permissive-)
else()
  target_compile_options(tarvo_common INTERFACE -Wall -Wextra -Wpedantic)
endif()

# Adds every listed sub-folder that has a CMakeLists.txt; lets subsystems land one by one.
set(TARVO_SKIP "" CACHE STRING "Sub-folders left out of a development build (e.g. editorial;layout)")
function(tarvo_add_subdirectories)
  foreach(sub IN LISTS ARGN)
    if(sub IN_LIST TARVO_SKIP)
      continue()
    endif()
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt")
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()
