# -DVEMORA_SANITIZE=address,undefined builds everything with those sanitizers;
# any report aborts the process so that a test run fails on it.
if(VEMORA_SANITIZE)
  add_compile_options(-fsanitize=${VEMORA_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${VEMORA_SANITIZE})
endif()
