# The core's layers, lowest first; folders in one group do not use each other. A folder may include
# from the groups before its own and from itself (the libraries in src/ link the same way).
set(SUBVANE_LAYER_GROUPS platform pool "settings,records" subtitles service app ui)

# Sets ${out} to the core folders that code in `folder` may include.
function(subvane_allowed_folders folder out)
  set(allowed)
  foreach(group ${SUBVANE_LAYER_GROUPS})
    string(REPLACE "," ";" members "${group}")
    if(folder IN_LIST members)
      list(APPEND allowed ${folder})
      set(${out} ${allowed} PARENT_SCOPE)
      return()
    endif()
    list(APPEND allowed ${members})
  endforeach()
  message(FATAL_ERROR "${folder} is not a core folder")
endfunction()

function(subvane_core_folders out)
  string(REPLACE "," ";" folders "${SUBVANE_LAYER_GROUPS}")
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
