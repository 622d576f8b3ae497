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
# muParser (the expressions of shaped bands): Debian's source of libmuparser-dev, 2.3.3, the
# version firopt is built with natively, fetched from Debian's archive (its SHA-256 is the one in
# Debian's muparser_2.3.3-0.1.dsc) and compiled here as a static library: the library's sources
# alone, not its own build (no OpenMP, no tests, no DLL interface).
include(FetchContent)
set(FIRDESIGN_MUPARSER_URL https://deb.debian.org/debian/pool/main/m/muparser/muparser_2.3.3.orig.tar.gz
  CACHE STRING "muParser 2.3.3's source, Debian's .orig.tar.gz (a path to a copy of it will do)")
set(fir_mup_timestamp)
if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.24)
  set(fir_mup_timestamp DOWNLOAD_EXTRACT_TIMESTAMP TRUE)  # the archive's times (no rebuild on refetch)
endif()
FetchContent_Declare(muparser_source
  URL ${FIRDESIGN_MUPARSER_URL}
  URL_HASH SHA256=91d26d8274ae9cd9c776ee58250aeddc6b574f369eafd03b25045b858a2b8177
  ${fir_mup_timestamp})
FetchContent_GetProperties(muparser_source)
if(NOT muparser_source_POPULATED)
  FetchContent_Populate(muparser_source)
endif()
set(fir_mup ${muparser_source_SOURCE_DIR})
add_library(muparser_web STATIC ${fir_mup}/src/muParser.cpp ${fir_mup}/src/muParserBase.cpp
  ${fir_mup}/src/muParserBytecode.cpp ${fir_mup}/src/muParserCallback.cpp ${fir_mup}/src/muParserError.cpp
  ${fir_mup}/src/muParserTokenReader.cpp)
target_include_directories(muparser_web SYSTEM PUBLIC ${fir_mup}/include)
target_compile_definitions(muparser_web PUBLIC MUPARSER_STATIC)
# The project's settings (-ffp-contract=off above all), its warnings silenced: not our code.
target_link_libraries(muparser_web PRIVATE firdesign_settings)
target_compile_options(muparser_web PRIVATE -w)
add_library(muparser::muparser ALIAS muparser_web)
set(muparser_FOUND TRUE)
