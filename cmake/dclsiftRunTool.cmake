# Run at build time by dclsift_generate_header(): runs the tool with the
# arguments after "--" and puts its output into OUTPUT safely.
#   -DDCLSIFT=<tool> -DOUTPUT=<header> -DGUARD=<name or empty> -DEXTERN_C=<ON|OFF>

set(args "")
set(after_marker OFF)
foreach(i RANGE ${CMAKE_ARGC})
  if(i EQUAL CMAKE_ARGC)
    break()
  endif()
  if(after_marker)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_marker ON)
  endif()
endforeach()

cmake_path(GET OUTPUT PARENT_PATH output_dir)
file(MAKE_DIRECTORY "${output_dir}")
set(temporary "${OUTPUT}.tmp")
execute_process(COMMAND "${DCLSIFT}" ${args}
                OUTPUT_FILE "${temporary}"
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${temporary}")
  message(FATAL_ERROR "dclsift failed (${status}); ${OUTPUT} is left as it was:\n${errors}")
endif()

if(GUARD OR EXTERN_C)
  file(READ "${temporary}" body)
  set(text "")
  if(GUARD)
    string(APPEND text "#ifndef ${GUARD}\n#define ${GUARD}\n")
  endif()
  if(EXTERN_C)
    string(APPEND text "#ifdef __cplusplus\nextern \"C\" {\n#endif\n")
  endif()
  string(APPEND text "${body}")
  if(EXTERN_C)
    string(APPEND text "#ifdef __cplusplus\n}\n#endif\n")
  endif()
  if(GUARD)
    string(APPEND text "#endif /* ${GUARD} */\n")
  endif()
  file(WRITE "${temporary}" "${text}")
endif()

if(EXISTS "${OUTPUT}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${temporary}" "${OUTPUT}"
                  RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(differs EQUAL 0)
    file(REMOVE "${temporary}")
    return()
  endif()
endif()
file(RENAME "${temporary}" "${OUTPUT}")
