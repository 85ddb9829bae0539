# One test program per folder under tests/ that holds .cpp files; every case is its own ctest.
find_package(GTest REQUIRED)

# The tests run against the same library as the game, so the core's assertions
# (COGMARCH_ASSERT) are compiled into the whole build in every build type; a shipping build
# that runs no tests turns them off.
option(COGMARCH_ASSERTS "Compile the core's assertions into release builds too" ON)
if(COGMARCH_ASSERTS)
  target_compile_definitions(game_warnings INTERFACE COGMARCH_ENABLE_ASSERTS)
endif()
include(GoogleTest)
file(GLOB_RECURSE test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
if(COGMARCH_EXCLUDE)
  list(FILTER test_srcs EXCLUDE REGEX "${COGMARCH_EXCLUDE}")
endif()
set(test_dirs "")
foreach(src ${test_srcs})
  get_filename_component(d ${src} DIRECTORY)
  list(APPEND test_dirs ${d})
endforeach()
list(REMOVE_DUPLICATES test_dirs)
foreach(d ${test_dirs})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
  string(REPLACE "/" "_" exe "test_${rel}")
  file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
  if(COGMARCH_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${COGMARCH_EXCLUDE}")
  endif()
  add_executable(${exe} ${srcs})
  game_link(${exe})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${exe} PRIVATE COGMARCH_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                            COGMARCH_GAME_EXE="$<TARGET_FILE:game>")
  gtest_discover_tests(${exe} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endforeach()

# Names and message texts borrowed from another engine must not come back anywhere.
find_program(BASH_PROGRAM bash REQUIRED)
add_test(NAME vocabulary_check
         COMMAND ${BASH_PROGRAM} ${CMAKE_SOURCE_DIR}/tests/vocabulary_check.sh ${CMAKE_SOURCE_DIR})
add_test(NAME vocabulary_check_self_test
         COMMAND ${BASH_PROGRAM} ${CMAKE_SOURCE_DIR}/tests/vocabulary_check.sh --self-test)
