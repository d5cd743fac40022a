# The side-by-side comparison with igraph, included from bench/CMakeLists.txt:
# the graph generators, the bare baseline (also linked into the propagation
# pass benchmark), the comparison program and the end-to-end igraph program.
# The igraph programs are built only when igraph is found (Debian:
# libigraph-dev; scripts/bench.sh installs it).
add_subdirectory(generators)

add_library(vemora-bench-baseline STATIC ${CMAKE_CURRENT_SOURCE_DIR}/baseline.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/compare_igraph_support.cpp)
target_include_directories(vemora-bench-baseline PUBLIC ${PROJECT_SOURCE_DIR})
vemora_warnings(vemora-bench-baseline)

foreach(name propagation_pass_bench graph_walk_bench graph_build_bench)
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE vemora-bench-baseline graphgen-models)
    if(TARGET LabelPropagation)
      add_dependencies(${name} LabelPropagation)
    endif()
  endif()
endforeach()

# pkg-config first: Debian's igraph CMake package names the static
# dependencies (ARPACK, BLAS...) by file and fails when their -dev packages
# are absent, while linking the shared library needs none of them.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(IGRAPH QUIET IMPORTED_TARGET igraph)
endif()
if(IGRAPH_FOUND)
  add_library(igraph::igraph ALIAS PkgConfig::IGRAPH)
  set(igraph_FOUND TRUE)
else()
  find_package(igraph CONFIG QUIET)
endif()

if(igraph_FOUND)
  add_executable(compare_igraph ${CMAKE_CURRENT_SOURCE_DIR}/compare_igraph.cpp)
  target_link_libraries(compare_igraph PRIVATE vemora-core vemora-bench-baseline igraph::igraph)
  target_compile_definitions(compare_igraph PRIVATE
    VEMORA_PLUGIN_BUILD_DIR="${VEMORA_PLUGIN_BUILD_DIR}")
  vemora_warnings(compare_igraph)
  if(TARGET LabelPropagation)
    add_dependencies(compare_igraph LabelPropagation)
  endif()
  add_executable(compare_parallel ${CMAKE_CURRENT_SOURCE_DIR}/compare_parallel.cpp)
  target_link_libraries(compare_parallel PRIVATE vemora-core vemora-bench-baseline igraph::igraph)
  target_compile_definitions(compare_parallel PRIVATE
    VEMORA_PLUGIN_BUILD_DIR="${VEMORA_PLUGIN_BUILD_DIR}")
  vemora_warnings(compare_parallel)
  foreach(plugin LabelPropagation ParallelLabelPropagation)
    if(TARGET ${plugin})
      add_dependencies(compare_parallel ${plugin})
    endif()
  endforeach()
  add_subdirectory(e2e)
else()
  message(STATUS "igraph not found: compare_igraph and the end-to-end igraph program are not built")
endif()
