# Writes the man page vemora(1) from the program's own help, so that the page
# always says what --help says: help2man turns `vemora --help` into the
# synopsis and the options, and this script adds a COMMANDS section with the
# help of every command the top-level help lists, turned into roff, then the
# hand-written sections of the include file (environment, files, exit status,
# examples).
#
#   cmake -DVEMORA=path/to/vemora -DHELP2MAN=path/to/help2man
#         -DINCLUDE=docs/vemora.h2m -DOUTPUT=vemora.1 -P cmake/ManPage.cmake

foreach(variable VEMORA HELP2MAN INCLUDE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ManPage.cmake: ${variable} is not set")
  endif()
endforeach()

# Text as roff: backslashes and hyphens escaped, no line read as a request.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    string(PREPEND text "\\&")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The help of one command as the body of a .SS subsection: the usage line as
# its title, the description, then one .TP entry per argument and option. An
# entry is an indented term followed, after two or more spaces or on the next
# line, by its description.
function(command_section command out)
  execute_process(COMMAND ${VEMORA} ${command} --help
                  OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ManPage.cmake: '${VEMORA} ${command} --help' failed: ${status}")
  endif()
  string(REPLACE ";" "\\;" help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  set(description "")
  set(title "")
  set(body "")
  set(term "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Usage: (.*)$")
      set(title "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^     +([^ ].*)$" AND NOT term STREQUAL "")
      # The description of the term on the line before.
      roff_text("${CMAKE_MATCH_1}" text)
      string(APPEND body "${text}\n")
      set(term "")
    elseif(line MATCHES "^  ([^ ]+)(( [^ ]+)*)(  +([^ ].*))?$")
      roff_text("${CMAKE_MATCH_1}" names)
      roff_text("${CMAKE_MATCH_2}" rest)
      string(APPEND body ".TP\n\\fB${names}\\fR${rest}\n")
      if(CMAKE_MATCH_5 STREQUAL "")
        set(term "${names}")
      else()
        roff_text("${CMAKE_MATCH_5}" text)
        string(APPEND body "${text}\n")
      endif()
    elseif(title STREQUAL "" AND NOT line STREQUAL "")
      roff_text("${line}" text)
      string(APPEND description "${text}\n")
    endif()
  endforeach()
  roff_text("${title}" title)
  string(REPLACE "\"" "\\(dq" title "${title}")
  set(${out} ".SS \"${title}\"\n${description}${body}" PARENT_SCOPE)
endfunction()

# The commands, in the order the top-level help lists them.
execute_process(COMMAND ${VEMORA} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ManPage.cmake: '${VEMORA} --help' failed: ${status}")
endif()
string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(commands "")
set(inCommands FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^[^ ].*:$")
    set(inCommands FALSE)
    if(line STREQUAL "Subcommands:")
      set(inCommands TRUE)
    endif()
  elseif(inCommands AND line MATCHES "^  ([^ ]+)")
    list(APPEND commands "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(commands STREQUAL "")
  message(FATAL_ERROR "ManPage.cmake: '${VEMORA} --help' lists no command")
endif()

set(sections "[COMMANDS]\n")
foreach(command IN LISTS commands)
  command_section(${command} section)
  string(APPEND sections "${section}")
endforeach()
file(READ ${INCLUDE} written)
get_filename_component(directory ${OUTPUT} DIRECTORY)
set(include ${directory}/vemora.h2m)
file(WRITE ${include} "${sections}\n${written}")

execute_process(COMMAND ${HELP2MAN} --no-info --section=1
                        "--name=community detection and measures on graph files"
                        --include=${include} --output=${OUTPUT} ${VEMORA}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ManPage.cmake: help2man failed: ${status}")
endif()
