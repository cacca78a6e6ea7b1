# The windowed program, velmapp, on SDL2.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

velm_folder(platform/sdl)
velm_layer(velm_sdl SOURCES ${PLATFORM_SDL_CPP} HEADERS ${PLATFORM_SDL_HEADERS} DEPENDS velm_platform)
target_link_libraries(velm_sdl PUBLIC PkgConfig::SDL2)

add_executable(velmapp ${CMAKE_SOURCE_DIR}/src/app/main_window.cpp ${CMAKE_SOURCE_DIR}/src/app/window_command_line.cpp)
target_link_libraries(velmapp PRIVATE velm_core velm_sdl velm_command_line)

if(VELM_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB WINDOW_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/window/*_test.cpp)
  add_executable(velm_window_tests ${WINDOW_TESTS})
  target_link_libraries(velm_window_tests PRIVATE velm_sdl GTest::gtest_main)
  gtest_discover_tests(velm_window_tests DISCOVERY_TIMEOUT 60)

  # The real window under a virtual X server, as a person would run it.
  file(GLOB WINDOW_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/window/window_*.sh)
  foreach(script ${WINDOW_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME window.${name} COMMAND bash ${script} $<TARGET_FILE:velmapp>)
    # Each has an X server of its own and spends its time waiting on the
    # program's clock: the test command runs these side by side.
    set_tests_properties(window.${name} PROPERTIES LABELS "window;waits")
  endforeach()
  # It measures the window's CPU, so nothing runs beside it.
  set_tests_properties(window.window_cpu PROPERTIES LABELS "window;measures" RUN_SERIAL ON)
endif()
