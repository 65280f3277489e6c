# The WebAssembly build (make wasm, with Debian's emscripten): the same engine core as
# libvardle.so, the nineteen exports, and what the web package adds (the bench positions and the
# UCI session of the worker). Output: web/dist/vardle.wasm and its ES-module loader
# web/dist/vardle.js. With VARDLE_WASM_SHARED the module's memory is shared (SharedArrayBuffer),
# so that a second instance of it on another thread can stop a running search:
# web/dist/vardle-shared.wasm and web/dist/vardle-shared.js. Shared memory needs every object
# compiled with atomics, hence a build directory of its own.
option(VARDLE_WASM_SHARED "WebAssembly module on shared memory" OFF)
file(STRINGS ${CMAKE_SOURCE_DIR}/src/api/vardle.def VARDLE_DEF_LINES REGEX "^    Vardle")
set(VARDLE_WASM_EXPORTS _malloc _free _VardleWebBenchPositionCount _VardleWebBenchPosition
                        _VardleWebMateInMoves _VardleWebUciStart _VardleWebUci)
foreach(line ${VARDLE_DEF_LINES})
  string(STRIP "${line}" name)
  list(APPEND VARDLE_WASM_EXPORTS _${name})
endforeach()
list(JOIN VARDLE_WASM_EXPORTS "," VARDLE_WASM_EXPORT_LIST)

set(VARDLE_UCI_SHARED host/uci/uci_command.cpp host/uci/uci_options.cpp host/uci/time_plan.cpp
                      host/uci/info_lines.cpp host/uci/opening_book.cpp
                      host/uci/engine_setup.cpp host/uci/strength.cpp)
add_executable(vardle_wasm web/src/web_exports.cpp web/src/uci_worker_session.cpp
                           ${VARDLE_UCI_SHARED})
target_include_directories(vardle_wasm PRIVATE host/uci host/common web/src)
target_link_libraries(vardle_wasm PRIVATE -Wl,--whole-archive vardle_core -Wl,--no-whole-archive
                                          vardle_host_common)
# Link-time optimisation across the core, the hosts' code and the glue: some 6 % faster.
foreach(target vardle_core vardle_host_common vardle_wasm)
  target_compile_options(${target} PRIVATE -flto $<$<BOOL:${VARDLE_WASM_SHARED}>:-pthread>)
endforeach()
if(VARDLE_WASM_SHARED)
  set(VARDLE_WASM_NAME vardle-shared)
  # The module creates no thread: what it shares is its memory, declared up to 2 GB, the most
  # the other module may grow to as well. The second instance, which only stops the search,
  # finds its exports by their own names (exports.js keeps them unminified).
  set(VARDLE_WASM_MEMORY -pthread -sINITIAL_MEMORY=33554432 -sMAXIMUM_MEMORY=2147483648
                         -sALLOW_MEMORY_GROWTH=1 -Wno-pthreads-mem-growth -lexports.js)
else()
  set(VARDLE_WASM_NAME vardle)
  set(VARDLE_WASM_MEMORY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)
endif()
set(VARDLE_WASM_DIST ${CMAKE_SOURCE_DIR}/web/dist)
set_target_properties(vardle_wasm PROPERTIES OUTPUT_NAME ${VARDLE_WASM_NAME} SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY ${VARDLE_WASM_DIST})
target_link_options(vardle_wasm PRIVATE -flto
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createVardleModule
  # Node too, but the loader's own Node support reads the wasm file with require(), which an
  # ES module lacks: lib/load.js hands every host the compiled module instead.
  -sENVIRONMENT=web,worker
  ${VARDLE_WASM_MEMORY}
  # The seven callbacks are JavaScript functions put into the function table at run time.
  -sALLOW_TABLE_GROWTH=1
  # The opening book is a file in the module's memory file system, which the page fills.
  # onNodes takes a 64-bit count: a BigInt in JavaScript.
  -sWASM_BIGINT=1
  -sEXPORTED_FUNCTIONS=${VARDLE_WASM_EXPORT_LIST}
  -sEXPORTED_RUNTIME_METHODS=addFunction,removeFunction,UTF8ToString,allocateUTF8,HEAP32,FS
  --no-entry)
