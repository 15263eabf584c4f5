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
  # qBittorrent's extra warnings, and every implicit narrowing of a number
  target_compile_options(tarvo_common INTERFACE -Woverloaded-virtual -Wnon-virtual-dtor -Wshadow -Wconversion)
endif()
# CI builds with it on: a warning in the project's own code (every target links tarvo_common) fails
# the build; a header of Qt, GoogleTest or the other libraries is a system header and stays quiet
option(TARVO_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" OFF)
if(TARVO_WARNINGS_AS_ERRORS)
  if(MSVC)
    target_compile_options(tarvo_common INTERFACE /WX)
  else()
    target_compile_options(tarvo_common INTERFACE -Werror)
  endif()
endif()

# Build speed: each target's sources compile in batches of eight, so the Qt, JSON and test headers
# are read and their templates made once per batch instead of once per file; gold links in about two
# thirds of the time of the default linker.
option(TARVO_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${TARVO_UNITY_BUILD})
# a batch includes its sources like headers, so GCC would warn of every test fixture in an
# anonymous namespace (the batch is one translation unit: the warning cannot apply)
if(TARVO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()
# __FILE__ (every test assertion carries it) names a source relative to the checkout, so that a batch
# compiled in another clone still hits the compiler cache
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options("-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
endif()
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=gold" TARVO_HAS_GOLD)
  if(TARVO_HAS_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# The program's own modules, libraries it loads when first needed (the PDF reader): in the build tree
# they sit in one folder, where the programs and tests of the build find them; an installation has
# them below "_internal".
set(TARVO_MODULE_DIR "${CMAKE_BINARY_DIR}/modules")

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
