# Libraries the program calls only for some files are loaded the first time it calls them, not
# at start-up: the program links against a generated stand-in for each (cmake/lazy_library.cpp.in)
# instead of the library. Only on x86-64 Linux, whose calling convention the stand-ins follow.

# Sets `out_source` to the stand-in for the shared library `library_file`: one function for each
# of its exported functions whose name starts with `prefix`, the library's own API.
function(vexlor_lazy_library out_source library_file prefix)
  get_filename_component(real_file "${library_file}" REALPATH)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${real_file}" OUTPUT_VARIABLE dump
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "${real_file} has no SONAME")
  endif()
  set(LAZY_SONAME "${CMAKE_MATCH_1}")
  execute_process(COMMAND ${CMAKE_NM} -D --defined-only "${real_file}" OUTPUT_VARIABLE symbols
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "[^A-Za-z0-9]" "_" tag "${LAZY_SONAME}")
  set(LAZY_PREFIX "vexlor_lazy_${tag}")
  string(REPLACE "\n" ";" lines "${symbols}")
  set(LAZY_NAME_LIST "")
  set(LAZY_TABLE "")
  set(LAZY_FUNCTIONS "")
  set(index 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-f]+ [Ti] (${prefix}[A-Za-z0-9_]*)(@.*)?$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    math(EXPR offset "${index} * 8")
    string(APPEND LAZY_NAME_LIST "    \"${name}\",\n")
    string(APPEND LAZY_TABLE "  .quad ${LAZY_PREFIX}_stub_${index}\n")
    string(APPEND LAZY_FUNCTIONS
           "  .globl ${name}\n  .type ${name}, @function\n${name}:\n"
           "  jmp *${LAZY_PREFIX}_table+${offset}(%rip)\n"
           "${LAZY_PREFIX}_stub_${index}:\n  pushq $${index}\n  jmp ${LAZY_PREFIX}_enter\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(index EQUAL 0)
    message(FATAL_ERROR "${real_file} exports no function starting with ${prefix}")
  endif()
  set(LAZY_COUNT ${index})
  set(source "${CMAKE_BINARY_DIR}/lazy_libraries/${tag}.cpp")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/lazy_library.cpp.in" "${source}" @ONLY)
  set(${out_source} "${source}" PARENT_SCOPE)
endfunction()
