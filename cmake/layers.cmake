# The program's logic in layers, each a library that sees the headers of
# the layers it is built on and no others: its include root in the build
# tree holds links to its own headers only, and a layer gets the roots of
# the layers it links. An include against the direction does not compile.
#
#   velm_layer(NAME SOURCES file... HEADERS file... DEPENDS layer...)
function(velm_layer name)
  cmake_parse_arguments(LAYER "" "" "SOURCES;HEADERS;DEPENDS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  foreach(header ${LAYER_HEADERS})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${header})
    get_filename_component(directory ${root}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
  endforeach()
  add_library(${name} STATIC ${LAYER_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})
endfunction()

set(SRC ${CMAKE_SOURCE_DIR}/src)
# One folder a layer: its headers and its sources.
macro(velm_folder folder)
  string(TOUPPER ${folder} VAR)
  string(REPLACE "/" "_" VAR ${VAR})
  file(GLOB ${VAR}_HEADERS CONFIGURE_DEPENDS ${SRC}/${folder}/*.h)
  file(GLOB ${VAR}_CPP CONFIGURE_DEPENDS ${SRC}/${folder}/*.cpp)
endmacro()
foreach(folder data gfx forms state output ui app platform platform/null platform/headless platform/web)
  velm_folder(${folder})
endforeach()
# What the system does its own way, behind one header, in a file for POSIX
# systems and one for Windows.
if(WIN32)
  list(FILTER PLATFORM_CPP EXCLUDE REGEX "_posix\\.cpp$")
else()
  list(FILTER PLATFORM_CPP EXCLUDE REGEX "_windows\\.cpp$")
endif()
# The programs' entries and their command line sit on top of every layer.
list(FILTER APP_CPP EXCLUDE REGEX "/(main_[a-z0-9_]+|command_line|window_command_line)\\.cpp$")
list(FILTER APP_HEADERS EXCLUDE REGEX "/command_line\\.h$")

velm_layer(velm_data SOURCES ${DATA_CPP} ${GENERATED}/data_records.cpp ${GENERATED}/data/record_ids.h
           HEADERS ${DATA_HEADERS})
target_include_directories(velm_data PUBLIC ${GENERATED})
velm_layer(velm_gfx SOURCES ${GFX_CPP} HEADERS ${GFX_HEADERS})
velm_layer(velm_forms SOURCES ${FORMS_CPP} HEADERS ${FORMS_HEADERS} DEPENDS velm_data velm_gfx)
# The state every layer above works on: the App, the clock waits and the
# machine's interface.
velm_layer(velm_state SOURCES ${STATE_CPP} HEADERS ${STATE_HEADERS} DEPENDS velm_forms)
velm_layer(velm_output SOURCES ${OUTPUT_CPP} HEADERS ${OUTPUT_HEADERS} DEPENDS velm_state)
velm_layer(velm_ui SOURCES ${UI_CPP} HEADERS ${UI_HEADERS} DEPENDS velm_state)
velm_layer(velm_app SOURCES ${APP_CPP} HEADERS ${APP_HEADERS} DEPENDS velm_ui velm_output)

# All of the program's logic, free of platform code.
add_library(velm_core INTERFACE)
target_link_libraries(velm_core INTERFACE velm_app)

# The machines, on the state layer's interface and beside the logic: what
# they share (fonts, text screen, images, files, random numbers), then one
# folder each.
velm_layer(velm_platform SOURCES ${PLATFORM_CPP} ${GENERATED}/vga_font.cpp HEADERS ${PLATFORM_HEADERS}
           DEPENDS velm_state)
# The machine that does nothing, which tests and benchmarks build on.
velm_layer(velm_null SOURCES ${PLATFORM_NULL_CPP} HEADERS ${PLATFORM_NULL_HEADERS} DEPENDS velm_state)
# The browser's keys and its reading of a stored journal are plain code, also
# tested on the build machine; the rest of its folder needs Emscripten
# (cmake/web.cmake).
list(FILTER PLATFORM_WEB_CPP INCLUDE REGEX "/(dom_keys|page_json|web_journal)\\.cpp$")
velm_layer(velm_web SOURCES ${PLATFORM_WEB_CPP} HEADERS ${PLATFORM_WEB_HEADERS} DEPENDS velm_platform)
if(NOT EMSCRIPTEN AND NOT WIN32)
  velm_layer(velm_headless SOURCES ${PLATFORM_HEADLESS_CPP} HEADERS ${PLATFORM_HEADLESS_HEADERS}
             DEPENDS velm_platform)
  target_link_libraries(velm_headless PRIVATE PNG::PNG)
endif()
