# orva_windows_exports(TARGET FILE_NAME DEF)
# Gives a DLL its Windows file name (FILE_NAME.dll) and exactly the export table of DEF, a .def
# file whose names carry the stdcall decoration of 32-bit Windows (Name@bytes). On x86 the
# exports are written undecorated (--kill-at), and the import library is made by dlltool -k
# from the decorated .def, so that callers' decorated references resolve to the undecorated
# exports (the linker's own import library would carry the undecorated names only). On x64
# there is no decoration: the names are taken as they are, without the suffix.
function(orva_windows_exports target file_name def)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${file_name} PREFIX "" IMPORT_PREFIX "lib"
                                             LINK_DEPENDS ${def})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE ${def} "LINKER:--kill-at" "LINKER:--no-undefined")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -D $<TARGET_FILE_NAME:${target}>
              -l $<TARGET_LINKER_FILE:${target}>
      COMMENT "Import library of ${file_name}.dll for its undecorated stdcall exports"
      VERBATIM)
  else()
    file(READ ${def} text)
    string(REGEX REPLACE "@[0-9]+" "" text "${text}")
    set(plain ${CMAKE_CURRENT_BINARY_DIR}/${file_name}.def)
    file(WRITE ${plain}.in "${text}")
    configure_file(${plain}.in ${plain} COPYONLY)
    target_link_options(${target} PRIVATE ${plain} "LINKER:--no-undefined")
  endif()
endfunction()
