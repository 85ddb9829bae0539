#pragma once
// A JSON picture of the running scene: every object (path, name, tag, layer, active flag,
// world position and rotation) and each component's reflected fields, read-only state
// included, and under "shared" the program-wide values of every registered component type
// that declares some, keyed by type name (present even when no instance is in the scene).
// References read as {"object": path} (or {"template": path}), plus "component": type name
// for a component; absent ones as null. Written by `--dump-at`; handy in tests and when
// debugging a run.

#include <nlohmann/json.hpp>

namespace platform {

class Engine;
class Component;

nlohmann::json snapshotScene(Engine& e);
nlohmann::json snapshotComponent(const Component& c);
// {"TypeName": {"value": ...}, ...}: the program-wide values of every registered type.
nlohmann::json snapshotSharedValues();

}  // namespace platform
