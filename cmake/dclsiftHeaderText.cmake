# The text of a generated header around the tool's output: the include guard
# and the extern "C" block. Used by dclsiftRunTool.cmake both to write a
# header and to check a committed one, so that the two cannot drift apart.
#
#   dclsift_header_text(<output variable> <tool output> <guard or ""> <ON|OFF>)

function(dclsift_header_text out body guard extern_c)
  set(text "")
  if(NOT guard STREQUAL "")  # a guard named "OFF" or "N" is one too
    string(APPEND text "#ifndef ${guard}\n#define ${guard}\n")
  endif()
  if(extern_c)
    string(APPEND text "#ifdef __cplusplus\nextern \"C\" {\n#endif\n")
  endif()
  string(APPEND text "${body}")
  if(extern_c)
    string(APPEND text "#ifdef __cplusplus\n}\n#endif\n")
  endif()
  if(NOT guard STREQUAL "")
    string(APPEND text "#endif /* ${guard} */\n")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
