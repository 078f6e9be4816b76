# One layer's part of the Layers tests, run by ctest as cmake -P with
#   CXX     the compiler      SOURCE  the project's root      ROOTS  the layers' include roots
#   DATA    what tests/CMakeLists.txt generated for the layer: LAYER, LAYERS and INCLUDES (the
#           include directories its files are compiled with)
# It shows that the layer sees exactly what it links: its own headers, all in one file, compile
# with its include directories and nothing else; a header of every layer it does not link is not
# found (by the compiler's exit status, so any compiler's wording will do); and none of its files names another folder by a relative path, which would get round
# the roots.
include(${DATA})
set(work ${ROOTS}/check/${LAYER})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
set(problems "")

function(compile name text)
  file(WRITE ${work}/${name}.cpp "${text}")
  execute_process(COMMAND ${CXX} ${flags} ${name}.cpp WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(err "${out}${err}" PARENT_SCOPE)
endfunction()

file(GLOB files ${SOURCE}/src/${LAYER}/*.cpp ${SOURCE}/src/${LAYER}/*.hpp)
foreach(f IN LISTS files)
  file(STRINGS ${f} relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.")
  if(relative)
    list(APPEND problems "${f} includes by a relative path: ${relative}")
  endif()
endforeach()

file(GLOB own RELATIVE ${SOURCE}/src ${SOURCE}/src/${LAYER}/*.hpp)
set(text "")
foreach(header IN LISTS own)
  string(APPEND text "#include \"${header}\"\n")
endforeach()
compile(own "${text}")
if(NOT rc EQUAL 0)
  list(APPEND problems "the headers of ${LAYER} do not compile with its own include roots:\n${err}")
endif()

set(refused "")
foreach(other IN LISTS LAYERS)
  list(FIND INCLUDES ${ROOTS}/${other} linked)
  if(other STREQUAL LAYER OR NOT linked EQUAL -1)
    continue()
  endif()
  file(GLOB theirs RELATIVE ${SOURCE}/src ${SOURCE}/src/${other}/*.hpp)
  list(GET theirs 0 header)
  # The include must fail, and fail because the header is not found: __has_include, which
  # searches as #include does, says so by the compiler's exit status, however it words errors.
  compile(${other} "#include \"${header}\"\n")
  set(includeRc ${rc})
  set(includeErr "${err}")
  compile(${other}_reach "#if __has_include(\"${header}\")\n#error ${header} is reachable\n#endif\n")
  if(includeRc EQUAL 0 OR NOT rc EQUAL 0)
    list(APPEND problems "${LAYER} does not link ${other}, yet including ${header} did not fail "
                         "as a missing file (exit ${includeRc}):\n${includeErr}${err}")
  endif()
  list(APPEND refused ${other})
endforeach()

list(LENGTH own count)
if(problems)
  string(JOIN "\n" problems ${problems})
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "${LAYER}: its ${count} headers compile; refused: ${refused}")
