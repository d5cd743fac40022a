# Every target of ours compiles with the same strict warning set.
function(vemora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VEMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
option(VEMORA_WERROR "Treat warnings as errors" OFF)
