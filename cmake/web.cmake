# The edition for web browsers, built with Emscripten: velmapp.js and
# velmapp.wasm, which the page in web/ loads.
set(WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/web/browser.js)
add_executable(velmapp-web ${CMAKE_SOURCE_DIR}/src/app/main_web.cpp
               ${CMAKE_SOURCE_DIR}/src/platform/web/web_platform.cpp)
target_link_libraries(velmapp-web PRIVATE velm_core velm_web)
set_target_properties(velmapp-web PROPERTIES OUTPUT_NAME velmapp SUFFIX .js LINK_DEPENDS ${WEB_LIBRARY})
# The program's waits yield to the browser; Asyncify instruments every
# function that may be on the stack at a wait, and it must take for one any
# call through a pointer and any call in a file built with exceptions (a call
# that may throw goes out through the page and back). The functions named
# here never wait and are spared that bookkeeping. The list must follow the
# code (HACKING.md): what waits, and all on the way to it, matches none of it.
set(VELM_WEB_NEVER_WAITS
    # An allocation, though it may call a handler through a pointer.
    "operator new(unsigned long)"
    # The page's calls into the program, which run between its waits.
    "velm_web_*"
    # The report of the focus to the page, called through a pointer.
    "*ReportFocus*"
    # The journal's reading and writing. The resume of a journal (Resume, in
    # ui/event_loop.cpp) does wait, in lookOutside, and matches none of these.
    "*Journal*" "*journalKey*"
    # The library's strings and vectors, and what they throw: none of them
    # calls the program back but for the records' own constructors.
    "std::__2::basic_string*" "std::__2::vector*" "std::__2::to_string*" "std::__2::allocator_traits*"
    "std::__2::__throw*" "std::logic_error*" "std::out_of_range*" "std::terminate*"
    # The runtime's catching, and the flush of the standard streams at exit.
    "__cxxabiv1::*" "__dynamic_cast" "__cxa_*" "fflush"
    # The form script parser and the data store it reads.
    "velm::FormScriptParser*" "velm::(anonymous namespace)::DefinitionBlock*"
    "velm::(anonymous namespace)::NextItem*" "*SetQuoted*" "velm::readText*" "velm::readInt*"
    "velm::OutOfData*"
    # The application file's text, made from the forms.
    "velm::ApplicationFileText*" "velm::ActivityList*" "velm::EssayLines*" "velm::FirstChoiceFileName*")
string(JOIN "\",\"" VELM_WEB_NEVER_WAITS ${VELM_WEB_NEVER_WAITS})
target_link_options(velmapp-web PRIVATE
  --js-library=${WEB_LIBRARY}
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "-sASYNCIFY_REMOVE=[\"${VELM_WEB_NEVER_WAITS}\"]"
  # The picture at the canvas's size grows with the screen.
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sFILESYSTEM=0 -sINVOKE_RUN=0
  # The page's first visit within 100 KB compressed (docs/web.md): the small
  # allocator (the program allocates little), the link's own passes at -Oz
  # (compiled at -O3 still, see below), the browser's TextDecoder with no
  # fallback of its own, and of the Module's settings only the one the page
  # gives.
  -sMALLOC=emmalloc -Oz -sTEXTDECODER=2 "-sINCOMING_MODULE_JS_API=[onRuntimeInitialized]"
  -sEXPORTED_RUNTIME_METHODS=[callMain,UTF8ToString])
# In the browser an exception is thrown in two places only: ProgramExit, from
# the end of the finish to RunProgram, and OutOfData, inside the form script
# parser (a close is never requested there, so no CloseRequest is thrown).
# Every file that none of them passes through is built without exceptions:
# without the landing pads they add to every call, and with far less for
# Asyncify to instrument. The files that run at every tick or frame keep
# their loops unrolled; the rest is built smaller still. A file not named
# here keeps exceptions.
set(VELM_WEB_HOT gfx/screen_buffer platform/picture_scaler platform/shown_display platform/display_image
    platform/graphics_mode ui/background_effects platform/web/web_platform)
set(VELM_WEB_COLD app/intro app/loaders app/main_web forms/controls forms/decimal_number gfx/ansi_renderer
    forms/focus_order gfx/button_images gfx/text_font platform/cp437 platform/file_output platform/key_buffer
    platform/key_script platform/text_screen platform/web/dom_keys platform/web/page_json platform/web/web_journal
    ui/control_description ui/event_loop ui/form_painter ui/help ui/multi_line_text_box ui/text_box
    ui/text_box_keys ui/text_box_number ui/text_wrap)
# The link holds these lists and the Asyncify one to the program
# (tools/web_link.py; HACKING.md, "The web build's lists"): it fails when an
# Asyncify pattern matches no function, and when an exception that the
# program catches can run through a file built without exceptions. Not
# counted, as the browser never throws them:
set(VELM_WEB_NEVER_THROWN
    # The page never requests a close.
    velm::CloseRequest)
find_program(LLVM_OBJDUMP llvm-objdump REQUIRED)
find_program(LLVM_CXXFILT llvm-cxxfilt REQUIRED)
set(cxx_libraries ${EMSCRIPTEN_SYSROOT}/lib/wasm32-emscripten)
list(TRANSFORM VELM_WEB_NEVER_THROWN PREPEND "--never-thrown;" OUTPUT_VARIABLE never_thrown)
set(link_checks
    ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web_link.py --asyncify ASYNCIFY_REMOVE=VELM_WEB_NEVER_WAITS
    objects --objdump ${LLVM_OBJDUMP} --cxxfilt ${LLVM_CXXFILT}
    --library ${cxx_libraries}/libc++.a --library ${cxx_libraries}/libc++abi.a
    --list VELM_WEB_HOT ${VELM_WEB_HOT} --list VELM_WEB_COLD ${VELM_WEB_COLD} ${never_thrown} --)
set_target_properties(velmapp-web PROPERTIES CXX_LINKER_LAUNCHER "${link_checks}")
set_property(TARGET velmapp-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_link.py
             ${CMAKE_SOURCE_DIR}/tools/web_exceptions.py)
foreach(files VELM_WEB_HOT VELM_WEB_COLD)
  list(TRANSFORM ${files} PREPEND ${CMAKE_SOURCE_DIR}/src/)
  list(TRANSFORM ${files} APPEND .cpp)
endforeach()
set_source_files_properties(${VELM_WEB_HOT} PROPERTIES COMPILE_OPTIONS -fno-exceptions)
set_source_files_properties(${VELM_WEB_COLD} PROPERTIES COMPILE_OPTIONS "-fno-exceptions;-fno-unroll-loops")

# Binaryen's size passes take another 2 % off the linked program (less than
# 1 % once compressed) and measured no slower. Compiled with -Oz it comes out
# larger instead: Asyncify then instruments more, smaller functions.
find_program(WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET velmapp-web POST_BUILD
  COMMAND ${WASM_OPT} -Oz $<TARGET_FILE_DIR:velmapp-web>/velmapp.wasm -o $<TARGET_FILE_DIR:velmapp-web>/velmapp.wasm
  COMMENT "Shrinking velmapp.wasm with wasm-opt -Oz"
  VERBATIM)
