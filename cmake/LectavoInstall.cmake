# What cmake --install puts under the prefix: the build tree's layout (bin/, lib/lectavo/,
# share/lectavo/), so the installed program finds its plug-ins, engines, helper programs and
# resources from its own folder, as it does in the build tree; and, in the component
# "desktop", the desktop entry and the icons where the desktop looks for them
# (app/resources/desktop). Run-time paths are relative to each file's own folder, so the tree
# can be installed under any prefix, or moved.
set(_lib lib/lectavo)

# The office's UNO libraries live in its own program folder, with the private libraries they
# load beside them.
set_target_properties(Lectavo PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${_lib};${LECTAVO_OFFICE_PROGRAM_DIR}")
install(TARGETS Lectavo RUNTIME DESTINATION bin COMPONENT program)
install(TARGETS lectavo_espeak LIBRARY DESTINATION ${_lib} COMPONENT program)
# The modules the program opens at a feature's first use, beside it.
get_property(_modules GLOBAL PROPERTY LECTAVO_MODULES)
if(_modules)
    install(TARGETS ${_modules} LIBRARY DESTINATION ${_lib} COMPONENT program)
endif()

get_property(_plugins GLOBAL PROPERTY LECTAVO_ENGINE_PLUGINS)
get_property(_engines GLOBAL PROPERTY LECTAVO_ENGINE_LIBRARIES)
foreach(_target ${_plugins} ${_engines})
    set_target_properties(${_target} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
endforeach()
if(_plugins)
    install(TARGETS ${_plugins} LIBRARY DESTINATION ${_lib}/plugins COMPONENT program)
endif()
if(_engines)
    install(TARGETS ${_engines} LIBRARY DESTINATION ${_lib}/engines COMPONENT program)
endif()

# Helper programs built into the shared folders of share/lectavo go where they were built;
# the rest of share/lectavo is data and is copied as it stands.
get_property(_helpers GLOBAL PROPERTY LECTAVO_HELPER_PROGRAMS)
set(_excluded)
foreach(_helper ${_helpers})
    get_target_property(_dir ${_helper} RUNTIME_OUTPUT_DIRECTORY)
    file(RELATIVE_PATH _relative "${CMAKE_BINARY_DIR}" "${_dir}")
    if(NOT _relative MATCHES "^share/lectavo/")
        continue()  # a test's helper
    endif()
    file(RELATIVE_PATH _to_lib "${_dir}" "${CMAKE_BINARY_DIR}/${_lib}")
    set_target_properties(${_helper} PROPERTIES INSTALL_RPATH "$ORIGIN/${_to_lib}")
    install(TARGETS ${_helper} RUNTIME DESTINATION "${_relative}" COMPONENT program)
    get_target_property(_name ${_helper} OUTPUT_NAME)
    if(NOT _name)
        set(_name ${_helper})
    endif()
    list(APPEND _excluded PATTERN "${_name}" EXCLUDE)
endforeach()
install(DIRECTORY "${LECTAVO_SHARE_DIR}" DESTINATION share USE_SOURCE_PERMISSIONS
    COMPONENT program ${_excluded})
