# Makes the two installations of the end-to-end update test, once per test run: this build
# installed as it is, and the same installation with the two programs of NEW_VERSION (built beside
# this build's own) and the file list of that version.
# -DSOURCE=<source> -DBUILD=<this build> -DOUT=<folder for the installations> -DNEW_VERSION=0.88
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${out}")
  endif()
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${OUT}/old" --strip)
run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${OUT}/new" --strip)
run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${OUT}/new" --strip --component e2e_next)
run("${CMAKE_COMMAND}" "-DTARVO_INSTALL_DIR=${OUT}/new" "-DTARVO_VERSION=${NEW_VERSION}"
    -P "${SOURCE}/cmake/WriteInventory.cmake")
message(STATUS "Installations: ${OUT}/old and ${OUT}/new")
