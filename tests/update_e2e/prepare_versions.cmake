# Makes the two installations of the end-to-end update test, once per test run: this build
# installed as it is (0.87), and the same sources built again as VERSION 0.88 in a sibling build
# folder (mostly compiler-cache hits, since the version lives in one source file) and installed.
# -DSOURCE=<source> -DBUILD=<this build> -DOUT=<folder for the installations> -DNEW_VERSION=0.88
#  -DGENERATOR=... -DBUILD_TYPE=... -DSITE_HOST=... -DPUBLIC_KEY=... -DCORE_RUNTIME_FILE=...
set(second "${BUILD}-e2e-${NEW_VERSION}")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${out}")
  endif()
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${OUT}/old" --strip)
run("${CMAKE_COMMAND}" -S "${SOURCE}" -B "${second}" -G "${GENERATOR}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
    "-DVERSION=${NEW_VERSION}" "-DSITE_HOST=${SITE_HOST}" "-DPUBLIC_KEY=${PUBLIC_KEY}"
    "-DCORE_RUNTIME_FILE=${CORE_RUNTIME_FILE}" -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF)
run("${CMAKE_COMMAND}" --build "${second}" --target TARVO-Spielbericht TARVO-Update)
run("${CMAKE_COMMAND}" --install "${second}" --prefix "${OUT}/new" --strip)
message(STATUS "Installations: ${OUT}/old and ${OUT}/new")
