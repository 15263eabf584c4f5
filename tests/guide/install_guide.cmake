# cmake -DBUILD=<build folder> -DPREFIX=<folder> -P install_guide.cmake
# A fresh installation of the guide alone, as "cmake --install" lays it out.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" --component guide
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install of the guide failed: ${result}")
endif()
