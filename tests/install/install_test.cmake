# Installs the build into a scratch prefix, builds the outside program against it with
# find_package(firdesign), runs it and checks what it prints.
#   -DBUILD_DIR= the project's build folder   -DSOURCE= the outside program's folder
#   -DWORK= a scratch folder                  -DFLAGS= / -DLINK_FLAGS= compile and link flags
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f include/firdesign/firdesign.h include/firdesign/engine/design.h)
  if(NOT EXISTS ${WORK}/prefix/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_PREFIX_PATH=${WORK}/prefix
                        "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure of the outside program failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "build of the outside program failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${WORK}/build/outside RESULT_VARIABLE rc OUTPUT_VARIABLE out)
set(expected "24 0.01243363877 3.374091458e-03\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the outside program printed [${out}] (status ${rc}), expected [${expected}]")
endif()
