# dclsift_generate_header(OUTPUT <file> SOURCES <files...>
#                         [OPTIONS <dclsift options...>] [GUARD <name>] [EXTERN_C])
#
# Adds a custom command that writes the prototypes of SOURCES into OUTPUT
# whenever one of them changes. List OUTPUT among a target's sources (or in a
# custom target) so that the header is made before what includes it.
#
# The header is replaced only after a successful run (the text goes to a
# temporary file first), so a failed run never leaves a truncated header, and
# only when its text changed, so nothing that includes it is rebuilt for
# nothing. GUARD wraps the text in an include guard of that name; EXTERN_C
# wraps it in extern "C" for C++ callers. A relative OUTPUT is taken in the
# current binary directory, relative SOURCES in the current source directory;
# the header comments name the sources as they are given here.

set(_dclsift_run_tool "${CMAKE_CURRENT_LIST_DIR}/dclsiftRunTool.cmake")

function(dclsift_generate_header)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXTERN_C" "OUTPUT;GUARD" "SOURCES;OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dclsift_generate_header: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_OUTPUT)
    message(FATAL_ERROR "dclsift_generate_header: OUTPUT is required")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "dclsift_generate_header: SOURCES is required")
  endif()
  foreach(option IN LISTS arg_OPTIONS)
    if(NOT option MATCHES "^-[nsp]+$")
      message(FATAL_ERROR "dclsift_generate_header: '${option}' is not an option of dclsift")
    endif()
  endforeach()
  if(arg_GUARD AND NOT arg_GUARD MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "dclsift_generate_header: GUARD '${arg_GUARD}' is not a C identifier")
  endif()

  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             OUTPUT_VARIABLE output)
  # The tool runs in the source directory and gets the names as they were
  # given, so the header comments name the files as the project does.
  set(names "")
  set(sources "")
  foreach(source IN LISTS arg_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               OUTPUT_VARIABLE absolute)
    list(APPEND sources "${absolute}")
    if(source MATCHES "^-")
      list(APPEND names "${absolute}")  # never taken for an option
    else()
      list(APPEND names "${source}")
    endif()
  endforeach()
  set(extern_c OFF)
  if(arg_EXTERN_C)
    set(extern_c ON)
  endif()

  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}"
            "-DDCLSIFT=$<TARGET_FILE:dclsift::dclsift>"
            "-DOUTPUT=${output}"
            "-DGUARD=${arg_GUARD}"
            "-DEXTERN_C=${extern_c}"
            -P "${_dclsift_run_tool}" -- ${arg_OPTIONS} ${names}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    DEPENDS ${sources} dclsift::dclsift "${_dclsift_run_tool}"
    COMMENT "Generating prototypes in ${output}"
    VERBATIM)
endfunction()
