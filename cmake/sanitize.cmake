# Sanitizer and fuzzing builds. Both change how every object of the game is compiled, so
# this is included before any module is declared.
#
# COGMARCH_SANITIZE: AddressSanitizer (with leak checking) and UndefinedBehaviorSanitizer
# on the game's code, tests and executable; any undefined behaviour aborts
# (-fno-sanitize-recover) so that a test run cannot pass over it. gcc or clang.
#
# COGMARCH_FUZZ: the libFuzzer programs in fuzz/ (clang only). It implies the sanitizers and
# adds libFuzzer's coverage instrumentation to the whole library, so the fuzzers are steered
# by the engine code they reach, not only by their own few lines. The same build folder can
# then also run the test suite under the sanitizers: one compile serves both.
option(COGMARCH_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(COGMARCH_FUZZ "Build the libFuzzer programs under fuzz/ (clang only)" OFF)

if(COGMARCH_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "COGMARCH_FUZZ needs clang (libFuzzer), not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(COGMARCH_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(COGMARCH_SANITIZE)
  set(cogmarch_san -fsanitize=address,undefined)
  add_compile_options(${cogmarch_san} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(${cogmarch_san})
  if(COGMARCH_FUZZ)
    # clang 14 cannot emit the function-type check's prologue data in inline functions
    # that also carry coverage tables ("cannot represent a difference across sections");
    # the check only concerns calls through mistyped function pointers.
    add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
  endif()
endif()

function(fuzz_targets)
  file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  add_custom_target(fuzzers)
  foreach(src ${fuzz_srcs})
    get_filename_component(n ${src} NAME_WE)
    add_executable(${n} ${src} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_support.cpp)
    game_link(${n})
    target_include_directories(${n} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
    target_compile_definitions(${n} PRIVATE COGMARCH_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
    target_link_options(${n} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers ${n})
  endforeach()
endfunction()
