# tarvo_next_version_programs(VERSION_TEXT): the two programs TARVO-Spielbericht-next and
# TARVO-Update-next, built into <current binary folder>/next under their own names, for the update
# tests. They are this build's libraries with one version file made for VERSION_TEXT, so that a
# second version costs one compile and two links, not a second build.
function(tarvo_next_version_programs version_text)
  set(VERSION "${version_text}")
  set(version_file "${CMAKE_CURRENT_BINARY_DIR}/next/generated/version.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/src/core/version.cpp.in" "${version_file}" @ONLY)
  add_library(next_version OBJECT "${version_file}")
  target_link_libraries(next_version PRIVATE core)
  foreach(program IN ITEMS TARVO-Spielbericht TARVO-Update)
    get_target_property(sources ${program} SOURCES)
    get_target_property(source_dir ${program} SOURCE_DIR)
    get_target_property(libraries ${program} LINK_LIBRARIES)
    # generated sources (the Windows resources) are named by their whole path already
    set(paths "")
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      list(APPEND paths "${source}")
    endforeach()
    # the version object comes first, so the linker never takes the one inside the core library
    add_executable(${program}-next WIN32 $<TARGET_OBJECTS:next_version> ${paths})
    target_link_libraries(${program}-next PRIVATE ${libraries})
    set_target_properties(${program}-next PROPERTIES AUTORCC ON
      OUTPUT_NAME ${program} RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/next")
    add_dependencies(${program}-next ${program})
  endforeach()
endfunction()
