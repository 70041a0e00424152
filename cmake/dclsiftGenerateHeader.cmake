# dclsift_generate_header(OUTPUT <file> SOURCES <files...>
#                         [OPTIONS <dclsift options...>] [GUARD <name>] [EXTERN_C])
#
# Adds a custom command that writes the prototypes of SOURCES into OUTPUT
# whenever one of them changes. List OUTPUT among the sources of the targets
# (in the same directory) whose code includes it: the header is then made
# before they compile.
#
# The header is replaced only after a successful run (the text goes to a
# temporary file first), so a failed run never leaves a truncated header, and
# only when its text changed, so nothing that includes it is rebuilt for
# nothing. The rule itself hangs on a stamp file next to the header
# (OUTPUT.stamp), touched by every successful run, so that an edit that
# leaves the text alone runs the tool once and the build then settles, with
# every generator. GUARD wraps the text in an include guard of that name;
# EXTERN_C wraps it in extern "C" for C++ callers. A relative OUTPUT is taken
# in the current binary directory, relative SOURCES in the current source
# directory; the header comments name the sources as they are given here.
#
# dclsift_check_header(HEADER <committed file> SOURCES <files...>
#                      [OPTIONS <dclsift options...>] [GUARD <name>] [EXTERN_C])
#
# Adds a test (CTest) that passes when HEADER, a header kept in version
# control, is exactly what dclsift_generate_header() would write for the same
# arguments now, and otherwise fails with a unified diff and the command that
# brings it up to date. A relative HEADER is taken in the current source
# directory. The test is named dclsift_check_<HEADER relative to the source
# directory>.

set(_dclsift_run_tool "${CMAKE_CURRENT_LIST_DIR}/dclsiftRunTool.cmake")
set(_dclsift_header_text "${CMAKE_CURRENT_LIST_DIR}/dclsiftHeaderText.cmake")

# Checks the arguments that both functions take (`file` names the one that
# holds the header: OUTPUT or HEADER) and sets, in the caller:
#   _dclsift_settings   the "-D" settings of the run script but for its mode
#   _dclsift_arguments  "-P", the script, "--", the options and the source names
#   _dclsift_sources    the sources as absolute paths
macro(_dclsift_prepare function file)
  # The values are tested for being empty, never for truth: a header named
  # "n" or a guard named "OFF" is a value like any other.
  if(NOT DEFINED arg_${file} OR arg_${file} STREQUAL "")
    message(FATAL_ERROR "${function}: ${file} is required")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${function}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT DEFINED arg_SOURCES OR arg_SOURCES STREQUAL "")
    message(FATAL_ERROR "${function}: SOURCES is required")
  endif()
  # Letters, grouped or not; -x, -D and -U take the rest of their argument
  # as their value, or the next argument when nothing follows them.
  set(value_next OFF)
  foreach(option IN LISTS arg_OPTIONS)
    if(value_next)
      set(value_next OFF)
    elseif(option MATCHES "^-[nspcwWtu]*[xDU]$")
      set(value_next ON)
    elseif(NOT option MATCHES "^-[nspcwWtu]+$" AND NOT option MATCHES "^-[nspcwWtu]*[xDU].+$")
      message(FATAL_ERROR "${function}: '${option}' is not an option of dclsift")
    endif()
  endforeach()
  if(value_next)
    message(FATAL_ERROR "${function}: an option in OPTIONS lacks its value")
  endif()
  if(DEFINED arg_GUARD AND NOT arg_GUARD STREQUAL "" AND NOT arg_GUARD MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${function}: GUARD '${arg_GUARD}' is not a C identifier")
  endif()
  # The tool runs in the source directory and gets the names as they were
  # given, so the header comments name the files as the project does.
  set(_dclsift_names "")
  set(_dclsift_sources "")
  foreach(source IN LISTS arg_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               OUTPUT_VARIABLE _dclsift_absolute)
    list(APPEND _dclsift_sources "${_dclsift_absolute}")
    if(source MATCHES "^-")
      list(APPEND _dclsift_names "${_dclsift_absolute}")  # never taken for an option
    else()
      list(APPEND _dclsift_names "${source}")
    endif()
  endforeach()
  set(_dclsift_extern_c OFF)
  if(arg_EXTERN_C)
    set(_dclsift_extern_c ON)
  endif()
  set(_dclsift_settings
      "-DDCLSIFT=$<TARGET_FILE:dclsift::dclsift>"
      "-DGUARD=${arg_GUARD}"
      "-DEXTERN_C=${_dclsift_extern_c}")
  set(_dclsift_arguments -P "${_dclsift_run_tool}" -- ${arg_OPTIONS} ${_dclsift_names})
endmacro()

function(dclsift_generate_header)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXTERN_C" "OUTPUT;GUARD" "SOURCES;OPTIONS")
  _dclsift_prepare(dclsift_generate_header OUTPUT)
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             OUTPUT_VARIABLE output)
  set(stamp "${output}.stamp")

  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS "${output}"
    COMMAND "${CMAKE_COMMAND}" ${_dclsift_settings} -DMODE=generate "-DOUTPUT=${output}"
            "-DSTAMP=${stamp}" ${_dclsift_arguments}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    DEPENDS ${_dclsift_sources} dclsift::dclsift "${_dclsift_run_tool}" "${_dclsift_header_text}"
    COMMENT "Generating prototypes in ${output}"
    VERBATIM)
  # The stamp is what carries the rule: once the directory has been read, it
  # joins the sources of every target there that lists the header.
  cmake_language(EVAL CODE "
    cmake_language(DEFER CALL _dclsift_attach_stamp [==[${output}]==] [==[${stamp}]==])")
endfunction()

# Adds `stamp` to the sources of the targets of the current directory that
# list `header` among theirs.
function(_dclsift_attach_stamp header stamp)
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    if(type STREQUAL "INTERFACE_LIBRARY" OR NOT sources)
      continue()
    endif()
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                 OUTPUT_VARIABLE in_binary)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
                 OUTPUT_VARIABLE in_source)
      if(in_binary STREQUAL header OR in_source STREQUAL header)
        target_sources(${target} PRIVATE "${stamp}")
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

function(dclsift_check_header)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXTERN_C" "HEADER;GUARD" "SOURCES;OPTIONS")
  _dclsift_prepare(dclsift_check_header HEADER)
  cmake_path(ABSOLUTE_PATH arg_HEADER BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             OUTPUT_VARIABLE header)
  cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
  # The scratch file is the header's own: two headers whose names make the
  # same identifier (x-y.h, x_y.h) get two, told apart by a digest of the
  # whole path.
  string(MAKE_C_IDENTIFIER "${relative}" name)
  string(SHA1 digest "${header}")
  string(SUBSTRING "${digest}" 0 12 digest)
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/dclsift_check/${name}_${digest}")

  add_test(NAME "dclsift_check_${relative}"
           COMMAND "${CMAKE_COMMAND}" ${_dclsift_settings} -DMODE=check "-DHEADER=${header}"
                   "-DSCRATCH=${scratch}" ${_dclsift_arguments}
           WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()
