# Fails when a source file includes a header of a folder that comes after its own folder in
# FOLDERS (the root CMakeLists order, "|"-separated): the engine must not depend on a window,
# nor a window on the program entry.
#   cmake -DSOURCE_DIR=<root> -DFOLDERS="base|text/rtf|text|..." -P IncludeLayout.cmake
string(REPLACE "|" ";" folders "${FOLDERS}")

# The position of the deepest folder of the list that holds `path`, or -1.
function(folder_index path out)
  set(best -1)
  set(bestLength 0)
  set(index 0)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/" AND length GREATER bestLength)
      set(best ${index})
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(wrong "")
foreach(folder IN LISTS folders)
  # Subfolders too (posix/, win32/, net/): a file belongs to the deepest folder of the list that
  # holds it, so a file of text/rtf is checked as text/rtf's even when text's walk finds it.
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h"
       "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    folder_index("${file}" own)
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      folder_index("${header}" used)
      if(used GREATER own)
        string(APPEND wrong "  ${file} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(wrong)
  message(FATAL_ERROR "Includes against the folder order:\n${wrong}")
endif()
