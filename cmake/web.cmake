# The edition for web browsers, built with Emscripten: velmapp.js and
# velmapp.wasm, which the page in web/ loads.
set(WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/web/browser.js)
add_executable(velmapp-web ${CMAKE_SOURCE_DIR}/src/app/main_web.cpp
               ${CMAKE_SOURCE_DIR}/src/platform/web/web_platform.cpp)
target_link_libraries(velmapp-web PRIVATE velm_core velm_web)
set_target_properties(velmapp-web PROPERTIES OUTPUT_NAME velmapp SUFFIX .js LINK_DEPENDS ${WEB_LIBRARY})
target_link_options(velmapp-web PRIVATE
  --js-library=${WEB_LIBRARY}
  # The program's waits yield to the browser. An allocation never waits,
  # though it may call a handler indirectly: left out, it and the drawing that
  # allocates are spared Asyncify's bookkeeping. So are the page's calls into
  # the program (velm_web_*), which run between its waits and never wait, and
  # the report of the focus to the page, called through a pointer but never
  # waiting, and the journal's reading and writing (*Journal*, journalKey),
  # which never wait either.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=[\"operator new(unsigned long)\",\"velm_web_*\",\"*ReportFocus*\",\"*Journal*\",\"*journalKey*\"]"
  # The picture at the canvas's size grows with the screen.
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sFILESYSTEM=0 -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=[callMain,UTF8ToString])
# The page's description of the focus runs once a key, never throws and
# catches nothing: compiled for size, without the landing pads that
# Emscripten's exceptions add to every call (a few kilobytes of the page).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/main_web.cpp ${CMAKE_SOURCE_DIR}/src/ui/control_description.cpp
                            PROPERTIES COMPILE_OPTIONS "-fno-exceptions;-fno-unroll-loops")
# The journal's reading and writing and the rest of the machine throw nothing
# either, and no exception of the program passes through them: without
# exceptions they carry none of the cleanup code that makes Asyncify
# instrument them.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/key_script.cpp
                            ${CMAKE_SOURCE_DIR}/src/platform/web/web_journal.cpp
                            ${CMAKE_SOURCE_DIR}/src/platform/web/web_platform.cpp
                            PROPERTIES COMPILE_OPTIONS -fno-exceptions)

# Binaryen's size passes take another 2 % off the linked program (less than
# 1 % once compressed) and measured no slower. Built with -Oz throughout it
# comes out larger instead: Asyncify then instruments more, smaller functions.
find_program(WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET velmapp-web POST_BUILD
  COMMAND ${WASM_OPT} -Oz $<TARGET_FILE_DIR:velmapp-web>/velmapp.wasm -o $<TARGET_FILE_DIR:velmapp-web>/velmapp.wasm
  COMMENT "Shrinking velmapp.wasm with wasm-opt -Oz"
  VERBATIM)
