# A module is one source folder compiled as an object library. Object libraries keep
# every component's self-registration in the link, which a static archive would drop.
set(GAME_MODULES "" CACHE INTERNAL "")

# The game's own code (modules, the executable, tests, benchmarks) builds warning-free with
# gcc and clang; CI makes that stick. Off by default: another compiler may warn differently.
option(COGMARCH_WERROR "Treat warnings in the game's own code as errors" OFF)

add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(COGMARCH_WERROR)
  target_compile_options(game_warnings INTERFACE -Werror)
endif()

function(game_module name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  # A developer build can leave out folders that are mid-change (a regex on the path).
  if(COGMARCH_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${COGMARCH_EXCLUDE}")
  endif()
  # A folder with no sources yet (or no folder at all) is an empty module, so the modules
  # that name it still link; the CONFIGURE_DEPENDS glob picks up its first files without
  # anyone re-running cmake.
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC game_deps PRIVATE game_warnings)
  foreach(dep ${ARGN})
    target_link_libraries(${name} PUBLIC ${dep})
  endforeach()
  set(GAME_MODULES ${GAME_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# All modules' objects as one shared library: every executable (the game, each test
# program, each benchmark) links it instead of relinking hundreds of objects.
function(game_library)
  set(objs "")
  foreach(m ${GAME_MODULES})
    list(APPEND objs $<TARGET_OBJECTS:${m}>)
  endforeach()
  add_library(cogmarch SHARED ${objs})
  target_link_libraries(cogmarch PUBLIC game_deps)
  target_include_directories(cogmarch PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

function(game_link target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE cogmarch game_deps game_warnings)
endfunction()
