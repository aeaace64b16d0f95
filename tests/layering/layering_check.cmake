# cmake -DCOMPILER=c++ -DHEADER=tui/view.h -DUSER_DIRS='a|b' -DOWNER_DIRS='c|d' -P layering_check.cmake
#
# Passes when HEADER preprocesses with the include directories OWNER_DIRS and is not found with
# USER_DIRS. The translation unit is `#include "HEADER"` alone (through -include, read from
# the working directory first, which holds no source).
foreach(var COMPILER HEADER USER_DIRS OWNER_DIRS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "layering_check: ${var} is not set")
  endif()
endforeach()

function(preprocess dirs out_result out_output)
  string(REPLACE "|" ";" dirs "${dirs}")
  list(TRANSFORM dirs PREPEND "-I")
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -E -o /dev/null ${dirs} -include ${HEADER} -x c++ /dev/null
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

preprocess("${OWNER_DIRS}" owner_result owner_output)
if(NOT owner_result EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not preprocess for the library that owns it:\n${owner_output}")
endif()

preprocess("${USER_DIRS}" user_result user_output)
if(user_result EQUAL 0)
  message(FATAL_ERROR "${HEADER} is reachable from a lower layer; its include path is:\n"
                      "  ${USER_DIRS}")
endif()
string(REGEX MATCH "${HEADER}'? file not found|${HEADER}: No such file or directory" missing
       "${user_output}")
if(NOT missing)
  message(FATAL_ERROR "preprocessing failed, but not for want of ${HEADER}:\n${user_output}")
endif()
message(STATUS "${HEADER} is out of reach, as it should be")
