# cmake -DROOT=<source tree> -P CheckLayers.cmake
# Fails when an #include goes against the layer order of cmake/Layers.cmake: a core folder including
# a folder above it, any core or command-line file including a window header or Qt, a window folder
# (<folder>/forms) including a later folder's code or windows, or the game downloader including
# anything of the other programs. app/forms builds the program's windows (the composition root): it
# alone may include every folder, windows included.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
subvane_core_folders(core)
set(problems)

function(check_file file allowed may_use_forms allowed_forms)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  file(RELATIVE_PATH shown ${ROOT} ${file})
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/([^\"]*)\"")
      set(target ${CMAKE_MATCH_1})
      set(rest ${CMAKE_MATCH_2})
      if(target IN_LIST core AND NOT target IN_LIST allowed)
        list(JOIN allowed ", " may_use)
        list(APPEND problems "${shown}: ${line} (may use only: ${may_use})")
      elseif(target IN_LIST core AND rest MATCHES "^forms/" AND NOT may_use_forms)
        list(APPEND problems "${shown}: ${line} (a window header outside forms/)")
      elseif(target IN_LIST core AND rest MATCHES "^forms/" AND NOT target IN_LIST allowed_forms)
        list(JOIN allowed_forms ", " may_use)
        list(APPEND problems "${shown}: ${line} (may use the windows of only: ${may_use})")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)[/>]" AND NOT may_use_forms)
      list(APPEND problems "${shown}: ${line} (Qt outside forms/)")
    endif()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/devserver/*.h
     ${ROOT}/devserver/*.cpp ${ROOT}/fuzz/*.cpp ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/soak/*.cpp
     ${ROOT}/soak/*.h)
foreach(file ${sources})
  file(RELATIVE_PATH path ${ROOT} ${file})
  string(REPLACE "/" ";" parts ${path})
  list(GET parts 0 top)
  list(GET parts 1 folder)
  set(may_use_forms FALSE)
  set(allowed_forms ${core})
  if(path MATCHES "^src/([a-z]+)/forms/" AND NOT CMAKE_MATCH_1 STREQUAL "app" AND CMAKE_MATCH_1 IN_LIST core)
    set(may_use_forms TRUE) # a window folder: its own and the earlier folders, code and windows
    subvane_allowed_folders(${CMAKE_MATCH_1} allowed)
    set(allowed_forms ${allowed})
  elseif(path MATCHES "/forms/")
    set(may_use_forms TRUE) # the composition root (app/forms), and benches of windows
    set(allowed ${core})
  elseif(top STREQUAL "src" AND folder IN_LIST core)
    subvane_allowed_folders(${folder} allowed)
  elseif(top STREQUAL "src" AND folder STREQUAL "gamedownloader")
    set(allowed gamedownloader)
    set(may_use_forms TRUE) # a program of its own with Qt windows; it uses nothing of the core
  else() # the command line, the devserver, benches, soaks and fuzz targets: all of the core, no windows
    set(allowed ${core})
  endif()
  check_file(${file} "${allowed}" ${may_use_forms} "${allowed_forms}")
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Includes against the layer order:\n${text}")
endif()
