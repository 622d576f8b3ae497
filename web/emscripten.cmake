# The designer page's compiler settings (included from the top CMakeLists.txt with FIRDESIGN_WEB,
# before any target). The page is built by emscripten alone:
#   emcmake cmake -S . -B build-web -DFIRDESIGN_WEB=ON && cmake --build build-web -j2 --target designer
# Its tests run from the native test build (tests/web), which builds the page this way.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "FIRDESIGN_WEB is ON but the compiler is not emscripten's: configure with "
    "emcmake cmake -S . -B build-web -DFIRDESIGN_WEB=ON (Debian: apt-get install emscripten)")
endif()
if(FIRDESIGN_TESTS OR FIRDESIGN_PYTHON)
  message(FATAL_ERROR "FIRDESIGN_WEB builds the page alone: the tests (which test the page too) and "
    "the Python module are built natively, in a build folder of their own")
endif()
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)  # no DWARF in the page
endif()

# CLI11 reports --help and usage errors by exceptions: caught in WebAssembly as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# CLI11 and nlohmann/json are header-only: the host's, copied into the build folder. The host's
# include folder itself cannot be on the path: its C library headers are not emscripten's.
set(FIRDESIGN_WEB_HEADERS /usr/include CACHE PATH "Where CLI/CLI.hpp and nlohmann/json.hpp are")
foreach(header CLI/CLI.hpp nlohmann/json.hpp)
  if(NOT EXISTS ${FIRDESIGN_WEB_HEADERS}/${header})
    message(FATAL_ERROR "The page needs ${FIRDESIGN_WEB_HEADERS}/${header} (Debian: apt-get install "
      "libcli11-dev nlohmann-json3-dev), or -DFIRDESIGN_WEB_HEADERS=DIR")
  endif()
endforeach()
set(fir_web_headers ${CMAKE_BINARY_DIR}/host-headers)
file(COPY ${FIRDESIGN_WEB_HEADERS}/CLI ${FIRDESIGN_WEB_HEADERS}/nlohmann DESTINATION ${fir_web_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${fir_web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${fir_web_headers})
set(CLI11_FOUND TRUE)
set(nlohmann_json_FOUND TRUE)
# muParser (the expressions of shaped bands) is not compiled for WebAssembly: web/CMakeLists.txt
# gives the page a cli::Expression that takes numbers only.
add_library(muparser::muparser INTERFACE IMPORTED GLOBAL)
set(muparser_FOUND TRUE)
