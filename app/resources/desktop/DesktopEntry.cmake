# Writes the desktop entry for a program at a given path, from the template beside this file.
# Used at configure time for the build tree and at install time for the prefix, so that the
# entry names the program where it really is (cmake --install --prefix included).

# The documents the program opens, which the desktop then offers it for: the inputs of a scan
# from a file.
set(LECTAVO_DESKTOP_MIME_TYPES "application/pdf;image/jpeg;image/png;image/tiff;")
set(LECTAVO_DESKTOP_ICON "com.vantrasoftware.Lectavo")
set(LECTAVO_DESKTOP_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/com.vantrasoftware.Lectavo.desktop.in")

# The name the desktop's menus show: the edition's, as the program's own windows and menus give
# it (the Swedish-market edition is Pomerel). LECTAVO_EDITION is the edition built.
function(lectavo_desktop_name edition output)
    if("${edition}" STREQUAL "3")
        set(${output} "Pomerel" PARENT_SCOPE)
    else()
        set(${output} "Lectavo" PARENT_SCOPE)
    endif()
endfunction()

function(lectavo_write_desktop_entry program output)
    # An Exec argument with a space or another reserved character is quoted, and the four
    # characters that stay special inside the quotes are escaped.
    # A percent sign is doubled: alone it begins a field code.
    string(REPLACE "%" "%%" _exec "${program}")
    if(_exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
        string(REPLACE "\\" "\\\\" _exec "${_exec}")
        string(REPLACE "\"" "\\\"" _exec "${_exec}")
        string(REPLACE "`" "\\`" _exec "${_exec}")
        string(REPLACE "$" "\\$" _exec "${_exec}")
        set(_exec "\"${_exec}\"")
    endif()
    # In a string value a backslash is itself escaped.
    string(REPLACE "\\" "\\\\" LECTAVO_DESKTOP_EXEC "${_exec}")
    string(REPLACE "\\" "\\\\" LECTAVO_DESKTOP_TRY_EXEC "${program}")
    lectavo_desktop_name("${LECTAVO_EDITION}" LECTAVO_DESKTOP_NAME)
    configure_file("${LECTAVO_DESKTOP_TEMPLATE}" "${output}" @ONLY)
endfunction()
