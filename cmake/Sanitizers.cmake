# Sanitizer and fuzzing builds.
#
# -DVEMORA_SANITIZE=address,undefined builds every target of the tree with
# those sanitizers, with g++ 12 or clang++ 14; -fno-sanitize-recover=all makes
# any report abort the process, so a test that triggers one fails. The runtime
# options that make a run strict (leak checking, the suppressions of
# scripts/lsan.supp, a failing exit status on any report) are set by
# scripts/sanitize.sh; run the test suite through it.
#
# The exported vemora::core keeps the requirement: a program linking a
# sanitized library links the sanitizer runtime too, with the same compiler.
#
# -DVEMORA_FUZZ=ON (clang only) instruments every target for libFuzzer's
# coverage feedback and builds the fuzz targets of fuzz/; combine it with
# VEMORA_SANITIZE (scripts/fuzz.sh does).
if(VEMORA_SANITIZE)
  add_compile_options(-fsanitize=${VEMORA_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${VEMORA_SANITIZE})
  function(vemora_sanitize_exports)
    if(TARGET vemora-core)
      target_link_options(vemora-core INTERFACE -fsanitize=${VEMORA_SANITIZE})
    endif()
  endfunction()
  # Once core/ has defined the library.
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vemora_sanitize_exports)
endif()

if(VEMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VEMORA_FUZZ needs clang (libFuzzer); configure with CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
