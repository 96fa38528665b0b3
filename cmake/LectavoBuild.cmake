# Shared target settings: warnings, Qt defines, sanitizers, and helpers that let each layer
# and test folder pick up its own sources, so that new files need no edit of a CMakeLists.

set(LECTAVO_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
    -Wimplicit-fallthrough -Wsuggest-override -Werror=return-type)
if(LECTAVO_WERROR)
    list(APPEND LECTAVO_WARNINGS -Werror)
endif()

set(LECTAVO_QT_DEFINES
    QT_USE_QSTRINGBUILDER QT_NO_FOREACH QT_NO_JAVA_STYLE_ITERATORS QT_NO_URL_CAST_FROM_STRING
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)

if(LECTAVO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "LECTAVO_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # Coverage for libFuzzer in every target; the harnesses link its runtime. The sanitizers
    # and their defaults are those of the sanitizer build.
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(LECTAVO_SANITIZE ON)
endif()

# Shared libraries must not leave symbols undefined, except in the fuzz build: clang links the
# sanitizers' and libFuzzer's runtimes into executables only, and a library takes their symbols
# from the program that loads it.
if(LECTAVO_FUZZ)
    set(LECTAVO_NO_UNDEFINED)
else()
    set(LECTAVO_NO_UNDEFINED -Wl,--no-undefined)
endif()

if(LECTAVO_SANITIZE)
    # Applies to every target, third-party test libraries compiled here included.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer -O1)
    # Line tables are all the sanitizers' reports need (the file and line of every frame); full
    # debug information makes every object a third slower to build and link.
    set(CMAKE_C_FLAGS_DEBUG "-g1")
    set(CMAKE_CXX_FLAGS_DEBUG "-g1")
    add_link_options(-fsanitize=address,undefined)
    set(LECTAVO_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/support/lsan.supp)
    set(LECTAVO_ASAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/support/asan.supp)
    # Default sanitizer options compiled into every executable, so that test discovery,
    # the test runs and the program started by integration tests all use them.
    add_library(lectavo_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/cmake/sanitizer_defaults.c)
    target_compile_definitions(lectavo_sanitizer_defaults
        PRIVATE LECTAVO_LSAN_SUPPRESSIONS="${LECTAVO_LSAN_SUPPRESSIONS}"
        LECTAVO_ASAN_SUPPRESSIONS="${LECTAVO_ASAN_SUPPRESSIONS}")
endif()

# Headers that nearly every source includes. The sanitizer build, which CI and the tests use,
# parses them once per target: reading them is a third or more of building a test source.
# Other builds read them as each source includes them, so a missing include still shows there.
set(LECTAVO_PCH_QT
    <QByteArray> <QColor> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QImage> <QList> <QMap>
    <QObject> <QPixmap> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QVariant> <QWidget>
    <algorithm> <chrono> <functional> <map> <memory> <optional> <string> <vector>)
set(LECTAVO_PCH_TESTS ${LECTAVO_PCH_QT}
    <QApplication> <QKeyEvent> <QMouseEvent> <QTemporaryDir> <gmock/gmock.h> <gtest/gtest.h>)
function(lectavo_precompile target)
    if(LECTAVO_SANITIZE)
        set(_headers)
        foreach(_header ${ARGN})
            list(APPEND _headers "$<$<COMPILE_LANGUAGE:CXX>:${_header}>")
        endforeach()
        target_precompile_headers(${target} PRIVATE ${_headers})
    endif()
endfunction()

# Our own targets get the warnings and Qt defines; the include root is the repository.
function(lectavo_target_defaults target)
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${LECTAVO_WARNINGS}>")
    target_compile_definitions(${target} PRIVATE ${LECTAVO_QT_DEFINES}
        LECTAVO_EDITION=${LECTAVO_EDITION} LECTAVO_STAGE=${LECTAVO_STAGE}
        LECTAVO_USB_BUILD=$<BOOL:${LECTAVO_USB_BUILD}>
        LECTAVO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} LECTAVO_VERSION_MINOR=${PROJECT_VERSION_MINOR}
        LECTAVO_VERSION_BUG=${PROJECT_VERSION_PATCH})
    if(_type STREQUAL "EXECUTABLE" AND LECTAVO_SANITIZE)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:lectavo_sanitizer_defaults>)
    endif()
endfunction()

# The .cpp and .c files of the current folder, recursively.
macro(lectavo_folder_sources var)
    file(GLOB_RECURSE ${var} CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
endmacro()

# Adds every subfolder of the current folder that has a CMakeLists.txt of its own.
function(lectavo_add_subfolders)
    file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(_child ${_children})
        if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
            add_subdirectory(${_child})
        endif()
    endforeach()
endfunction()

# A static layer whose sources are the .cpp files of its folder (recursively).
# With no sources yet it is an interface library, so that dependants link it already.
function(lectavo_layer name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    lectavo_folder_sources(_sources)
    if(_sources)
        add_library(${name} STATIC ${_sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
        lectavo_target_defaults(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# Plug-ins built for the tests go here, so that the plug-in folder only ever holds the engine
# plug-ins.
set(LECTAVO_TEST_PLUGIN_DIR ${CMAKE_BINARY_DIR}/lib/lectavo/test-plugins)

# A plug-in: a shared library in lib/lectavo/plugins, its sources the .cpp files of its folder.
# Not built until it has sources. SOURCES names them instead; TEST_PLUGIN puts it in the test
# plug-in folder and makes the test executables depend on it. The others are engine plug-ins,
# which the plug-in tests load. A plug-in's code that tests drive without a host goes into a
# static library listed in the global property LECTAVO_PLUGIN_LIBRARIES.
function(lectavo_plugin name)
    cmake_parse_arguments(ARG "TEST_PLUGIN" "" "LIBS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(_sources ${ARG_SOURCES})
    else()
        lectavo_folder_sources(_sources)
    endif()
    if(NOT _sources)
        return()
    endif()
    set(_output ${LECTAVO_PLUGIN_DIR})
    if(ARG_TEST_PLUGIN)
        set(_output ${LECTAVO_TEST_PLUGIN_DIR})
        set_property(GLOBAL APPEND PROPERTY LECTAVO_TEST_PLUGINS ${name})
    else()
        set_property(GLOBAL APPEND PROPERTY LECTAVO_ENGINE_PLUGINS ${name})
    endif()
    add_library(${name} SHARED ${_sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${_output}
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${name} PRIVATE ${LECTAVO_NO_UNDEFINED})
    lectavo_target_defaults(${name})
endfunction()

# Every test runs offscreen, silent and offline. Tesseract's threads, in the tests that recognise
# in process, are limited to one as the OCR application limits its own: on a page of a few
# lines more threads only spin against the other tests.
set(LECTAVO_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LECTAVO_AUDIO=null;LECTAVO_OFFLINE=1;OMP_THREAD_LIMIT=1")

# One GoogleTest executable per top-level folder, its sources the .cpp files under DIR.
function(lectavo_test_executable name)
    cmake_parse_arguments(ARG "" "LABEL" "DIRS;LIBS" ${ARGN})
    set(_sources)
    foreach(_dir ${ARG_DIRS})
        file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${_dir}/*.cpp)
        list(APPEND _sources ${_found})
    endforeach()
    if(NOT _sources)
        return()
    endif()
    add_executable(${name} ${_sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} lectavo_test_support)
    target_compile_definitions(${name} PRIVATE
        LECTAVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LECTAVO_BUILD_DIR="${CMAKE_BINARY_DIR}"
        LECTAVO_TEST_PLUGIN_DIR="${LECTAVO_TEST_PLUGIN_DIR}")
    # Tests load the test plug-ins; build them first.
    get_property(_test_plugins GLOBAL PROPERTY LECTAVO_TEST_PLUGINS)
    if(_test_plugins)
        add_dependencies(${name} ${_test_plugins})
    endif()
    # And the stand-in helper programs they start.
    get_property(_helpers GLOBAL PROPERTY LECTAVO_HELPER_PROGRAMS)
    if(_helpers)
        add_dependencies(${name} ${_helpers})
    endif()
    lectavo_target_defaults(${name})
    if(LECTAVO_SANITIZE)
        # A test's own code is glue around the program's: unoptimised it builds in a third of
        # the time and runs about as fast, since the work is done in the program's code,
        # which keeps its optimisation.
        target_compile_options(${name} PRIVATE -O0)
    endif()
    lectavo_precompile(${name} ${LECTAVO_PCH_TESTS})
    # The bounds only end a hang: a loaded machine may take several times a quiet one's time.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 300
        NO_PRETTY_VALUES
        PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 900
                   ENVIRONMENT "${LECTAVO_TEST_ENVIRONMENT}")
endfunction()

# A stand-in speech engine kit linked into a plug-in: a static, position-independent library
# with hidden symbols. The kit tests link every kit.
function(lectavo_kit name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    lectavo_folder_sources(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    lectavo_target_defaults(${name})
    set_property(GLOBAL APPEND PROPERTY LECTAVO_KITS ${name})
endfunction()

# An engine library that a plug-in loads at run time: a shared library in lib/lectavo/engines,
# under OUTPUT_NAME (lib<OUTPUT_NAME>.so).
function(lectavo_engine_library name)
    cmake_parse_arguments(ARG "" "OUTPUT_NAME" "LIBS" ${ARGN})
    lectavo_folder_sources(_sources)
    add_library(${name} SHARED ${_sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES
        OUTPUT_NAME ${ARG_OUTPUT_NAME}
        LIBRARY_OUTPUT_DIRECTORY ${LECTAVO_ENGINE_DIR}
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${name} PRIVATE ${LECTAVO_NO_UNDEFINED})
    lectavo_target_defaults(${name})
    set_property(GLOBAL APPEND PROPERTY LECTAVO_ENGINE_LIBRARIES ${name})
endfunction()

# Copies every file under the current folder's voices/ into the build tree's system Speech folder
# "Vantra Software/<FOLDER>", keeping sub-folders, as part of building target.
function(lectavo_stand_in_voices target)
    cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
    set(_root "${CMAKE_CURRENT_SOURCE_DIR}/voices")
    set(_dest "${LECTAVO_SHARE_DIR}/Speech/Vantra Software/${ARG_FOLDER}")
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS RELATIVE "${_root}" "${_root}/*")
    set(_outputs)
    foreach(_file ${_files})
        get_filename_component(_folder "${_dest}/${_file}" DIRECTORY)
        add_custom_command(OUTPUT "${_dest}/${_file}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${_folder}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_root}/${_file}" "${_dest}/${_file}"
            DEPENDS "${_root}/${_file}"
            VERBATIM)
        list(APPEND _outputs "${_dest}/${_file}")
    endforeach()
    add_custom_target(${target}_voices ALL DEPENDS ${_outputs})
    add_dependencies(${target} ${target}_voices)
endfunction()
