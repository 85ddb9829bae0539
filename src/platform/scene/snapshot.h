#pragma once
// A JSON picture of the running scene: every object (path, name, tag, layer, active flag,
// world position and rotation) and each component's reflected fields, read-only state
// included. Written by `--dump-at`; handy in tests and when debugging a run.

#include <nlohmann/json.hpp>

namespace platform {

class Engine;
class Component;

nlohmann::json snapshotScene(Engine& e);
nlohmann::json snapshotComponent(const Component& c);

}  // namespace platform
