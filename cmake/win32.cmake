# The Windows edition, velmapp.exe, cross-built with MinGW-w64
# (cmake/mingw-w64.cmake; tools/windows.sh): the program's logic, the shared
# machine code with its Windows files, the Win32 machine, linked statically
# so that the exe needs nothing beside it.
velm_folder(platform/win32)
velm_layer(velm_win32 SOURCES ${PLATFORM_WIN32_CPP} HEADERS ${PLATFORM_WIN32_HEADERS} DEPENDS velm_platform)
target_link_libraries(velm_platform PUBLIC shell32 ole32 uuid advapi32)
target_link_libraries(velm_win32 PUBLIC gdi32 user32 winmm)

# CLI11 is headers alone: the build machine's, seen through a folder of its
# own so that no other header of the build machine comes along.
find_path(CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
file(CREATE_LINK ${CLI11_HEADERS}/CLI ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
velm_layer(velm_command_line SOURCES ${SRC}/app/command_line.cpp HEADERS ${SRC}/app/command_line.h)
target_include_directories(velm_command_line PRIVATE ${GENERATED})
target_include_directories(velm_command_line SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/cli11)

# The icon, drawn from the logo as the desktop's are, and the version.
set(WIN_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(WIN_ICON_SIZES 16 24 32 48 64 256)
set(WIN_ICON_PNGS "")
foreach(size ${WIN_ICON_SIZES})
  list(APPEND WIN_ICON_PNGS ${WIN_ICON_DIR}/${size}x${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/velmapp.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WIN_ICON_DIR}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen_icons.py ${CMAKE_SOURCE_DIR}/tools/logo_drawing.txt
          ${CMAKE_SOURCE_DIR}/src/data/shade_patterns.txt ${WIN_ICON_DIR} ${WIN_ICON_SIZES}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen_ico.py ${CMAKE_BINARY_DIR}/velmapp.ico ${WIN_ICON_PNGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_icons.py ${CMAKE_SOURCE_DIR}/tools/gen_ico.py
          ${CMAKE_SOURCE_DIR}/tools/gen_logo.py ${CMAKE_SOURCE_DIR}/tools/gen_store.py
          ${CMAKE_SOURCE_DIR}/tools/logo_drawing.txt ${CMAKE_SOURCE_DIR}/src/data/shade_patterns.txt
  COMMENT "Drawing the Windows icon from the logo")
configure_file(${CMAKE_SOURCE_DIR}/dist/velmapp.rc.in ${GENERATED}/velmapp.rc @ONLY)
set_source_files_properties(${GENERATED}/velmapp.rc PROPERTIES OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/velmapp.ico)

add_executable(velmapp WIN32 ${SRC}/app/main_win32.cpp ${SRC}/app/window_command_line.cpp ${GENERATED}/velmapp.rc)
target_link_libraries(velmapp PRIVATE velm_core velm_win32 velm_command_line)
# Nothing beside the exe: the compiler's libraries and threads inside it;
# what the exe does not use left out, the symbols stripped.
target_link_options(velmapp PRIVATE -static -s -Wl,--gc-sections)
