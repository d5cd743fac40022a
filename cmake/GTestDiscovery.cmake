# vemora_discover_tests(TARGET): registers each test of a GoogleTest
# executable with ctest under GoogleTest's own full name (Suite.Test, or
# Instance/Suite.Test/Case for typed and parameterised tests), listed by the
# executable after each build. Unlike CMake's gtest_discover_tests, no
# printed parameter value becomes part of a name, so names stay the same from
# run to run and can be given to both `ctest -R` and `--gtest_filter`.
function(vemora_discover_tests target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${target}> -DOUTPUT=${list_file}
            -DWORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/GTestList.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
