# Every library the engine layer uses, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)

add_library(game_deps INTERFACE)
target_include_directories(game_deps SYSTEM INTERFACE ${RECAST_INCLUDE_DIR} ${STB_INCLUDE_DIR})
target_link_libraries(game_deps INTERFACE
  glm::glm nlohmann_json::nlohmann_json PkgConfig::BULLET
  ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB}
  SDL2::SDL2 OpenGL::OpenGL OpenGL::EGL Threads::Threads)
target_compile_definitions(game_deps INTERFACE GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)
