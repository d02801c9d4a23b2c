# Makes the demo map: cmake -DEDITOR=<quarneled> -DTREE=<game-data tree> -DACTIONS=<Maps/Demo.txt>
#   -DMAP=<map file> -DUSER_DATA=<empty folder> -P DemoMap.cmake
# The editor starts a new map on the tree, runs each action line (blank lines and '#' comments dropped)
# in frame 0 in order, then saves the map to MAP. A failed command, a failed expectation, an unknown action
# or an exit status other than 0 fails the step.
foreach(variable EDITOR TREE ACTIONS MAP USER_DATA)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "DemoMap.cmake needs -D${variable}=...")
  endif()
endforeach()

file(STRINGS ${ACTIONS} lines)
set(arguments --new Demo)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  list(APPEND arguments --at "0:${line}")
endforeach()
get_filename_component(name ${MAP} NAME)
list(APPEND arguments --at "0:exec saveas ${MAP}" --at "0:expect status saved ${name}" --frames 1)

# The map made before is taken away first: while it is in the tree its name is a registered package, which
# no other map may be saved as.
file(REMOVE ${MAP})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{HALVAN_GAME_DATA} ${TREE})
set(ENV{XDG_DATA_HOME} ${USER_DATA})
execute_process(COMMAND ${EDITOR} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR output MATCHES "expect FAILED|exec failed|unknown action" OR
   errors MATCHES "expect FAILED|exec failed|unknown action")
  message(FATAL_ERROR "The demo map could not be made (exit status ${status}):\n${output}\n${errors}")
endif()
if(NOT EXISTS ${MAP})
  message(FATAL_ERROR "The editor did not write ${MAP}:\n${output}\n${errors}")
endif()
