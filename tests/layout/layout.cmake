# The main window's folder sits on top: the folders below it never include its headers, so
# running, generating, the catalogue, the editor and FTP work without the main window.
# Included as a test fragment it declares the check; run with `cmake -P` it is the check.
set(lower_folders run script catalogue editor ftp)

if(CMAKE_SCRIPT_MODE_FILE)
  set(offenders "")
  foreach(folder ${lower_folders})
    file(GLOB_RECURSE sources "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
    foreach(source ${sources})
      file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]app/")
      foreach(line ${lines})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(APPEND offenders "\n  ${shown}: ${line}")
      endforeach()
    endforeach()
  endforeach()
  if(offenders)
    message(FATAL_ERROR "src/app included from a lower folder:${offenders}")
  endif()
  message(STATUS "no lower folder includes src/app")
  return()
endif()

add_test(NAME tst_IncludeDirection
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_FILE})
