# Run by dclsift_generate_header() at build time and by the test that
# dclsift_check_header() adds: runs the tool with the arguments after "--"
# and builds the header's text (dclsiftHeaderText.cmake).
#   -DDCLSIFT=<tool> -DGUARD=<name or empty> -DEXTERN_C=<ON|OFF> and
#   -DMODE=generate -DOUTPUT=<header> -DSTAMP=<stamp file>
#       The header is replaced only when its text changed (through a
#       temporary file, so that a failed run leaves it as it was); the stamp
#       is touched after every successful run.
#   -DMODE=check -DHEADER=<committed header> -DSCRATCH=<file for the text>
#       Fails, with a unified diff and the command that brings the header up
#       to date, unless the committed header holds exactly that text.

include("${CMAKE_CURRENT_LIST_DIR}/dclsiftHeaderText.cmake")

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

# Writes the header's text for the current sources to `file`; stops the run
# if the tool fails. The tool's standard error goes to the build log as it
# comes, so that its warnings (OPTIONS -w) are seen there.
function(write_header_text file what)
  cmake_path(GET file PARENT_PATH directory)
  file(MAKE_DIRECTORY "${directory}")
  execute_process(COMMAND "${DCLSIFT}" ${args}
                  OUTPUT_VARIABLE body
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dclsift failed (${status}); ${what}")
  endif()
  dclsift_header_text(text "${body}" "${GUARD}" "${EXTERN_C}")
  file(WRITE "${file}" "${text}")
endfunction()

function(same_files first second out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${first}" "${second}"
                  RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(differs EQUAL 0)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

if(MODE STREQUAL "check")
  write_header_text("${SCRATCH}" "${HEADER} was not checked")
  if(EXISTS "${HEADER}")
    same_files("${SCRATCH}" "${HEADER}" same)
    if(same)
      file(REMOVE "${SCRATCH}")
      message(STATUS "${HEADER} is up to date")
      return()
    endif()
  endif()
  find_program(DIFF_PROGRAM diff)
  if(DIFF_PROGRAM AND EXISTS "${HEADER}")
    execute_process(COMMAND "${DIFF_PROGRAM}" -u "${HEADER}" "${SCRATCH}")
  else()
    message("${HEADER} and ${SCRATCH} differ (${CMAKE_COMMAND} -E compare_files)")
  endif()
  message("${HEADER} is not what dclsift writes for its sources now. To bring it up to date:\n"
          "  \"${CMAKE_COMMAND}\" -E copy \"${SCRATCH}\" \"${HEADER}\"")
  message(FATAL_ERROR "${HEADER} is out of date")
endif()

# MODE generate. The temporary name is the run's own, so that two runs of the
# same rule (in two targets built in parallel) do not write to one file.
string(RANDOM LENGTH 8 run)
set(temporary "${OUTPUT}.${run}.tmp")
write_header_text("${temporary}" "${OUTPUT} is left as it was")
set(same OFF)
if(EXISTS "${OUTPUT}")
  same_files("${temporary}" "${OUTPUT}" same)
endif()
if(same)
  file(REMOVE "${temporary}")
else()
  file(RENAME "${temporary}" "${OUTPUT}")
endif()
file(TOUCH "${STAMP}")
