# The Debian package of the installed tree: the program, its man page, the
# core library, the plug-ins, the headers and the CMake package, under /usr.
# Built in the build tree with `cpack -G DEB` (scripts/package.sh does it);
# the run-time dependencies come from dpkg-shlibdeps, which reads the
# libraries the program, the core library and the plug-ins are linked to.
set(VEMORA_PACKAGE_MAINTAINER "vemora-lpa maintainers <maintainers@vemora-lpa.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VEMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Label Propagation community detection for the Vemora 5.0 graph framework")
set(CPACK_PACKAGE_DESCRIPTION
  "The vemora command reads a graph file (edge list, GML, GraphML, GEXF or
Pajek), finds its communities with the Label Propagation plug-ins (one
sequential, one parallel) or runs another registered measure, and writes one
value per node as TSV, CSV, JSON, GraphML, GML or GEXF. It also compares two
partitions and draws a graph coloured by community (SVG, PNG, PDF or an HTML
report). The package also holds the host core library, the plug-ins, the framework
headers and the CMake package for building plug-ins and programs against it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Two packages: vemora, with everything but the Python module (component
# python), whose install directory and plug-in directory are fixed for the
# configured prefix, and the MPI program (component mpi), which needs an
# MPI library that vemora itself does not, in vemora-mpi beside it.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};vemora;ALL;/")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified)
if(TARGET vemora-mpi)
  list(APPEND CPACK_COMPONENTS_ALL mpi)
endif()
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME vemora)
set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_MPI_PACKAGE_NAME vemora-mpi)
set(CPACK_DEBIAN_MPI_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_MPI_PACKAGE_DEPENDS "vemora (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_MPI_DESCRIPTION
  "vemora-mpi runs the Parallel Label Propagation measure over MPI processes
and writes the table vemora writes with the same seed, byte for byte, for
any number of processes and threads; the edge list is read by every
process, none of them holding the whole graph.")
# The core library vemora-mpi links to is vemora's, found by its run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/core")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The core library is found through the run paths of the program and the
# plug-ins, inside the package itself.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Building against the headers and the CMake package takes a compiler with
# OpenMP and CMake.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, g++")
include(CPack)
