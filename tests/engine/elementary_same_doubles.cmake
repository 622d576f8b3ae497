# cmake -D NATIVE=... -D EMCC=... -D NODE=... -D SOURCE=... -D WORK=... -P elementary_same_doubles.cmake
#
# elementary_dump compiled by emscripten to WebAssembly (its script and module in one file, run by
# node), its list compared line by line with the native program's.
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${EMCC} -std=c++17 -O1 -ffp-contract=off -sSINGLE_FILE=1 -I${SOURCE}
          ${SOURCE}/tests/engine/elementary_dump.cpp ${SOURCE}/engine/elementary.cpp
          -o ${WORK}/elementary_dump.js
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "emcc failed (${rc})")
endif()
execute_process(COMMAND ${NODE} ${WORK}/elementary_dump.js OUTPUT_FILE ${WORK}/wasm.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "node ${WORK}/elementary_dump.js failed (${rc})")
endif()
execute_process(COMMAND ${NATIVE} --compare ${WORK}/wasm.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the native doubles differ from WebAssembly's")
endif()
