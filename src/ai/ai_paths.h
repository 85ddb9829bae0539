#pragma once
// Where AI creatures walk to: arrival at a destination, random wander points in a square
// around the creature, and the flight points behind, beside or diagonal to it that the
// retreat and the flight draw. A point counts only when a path to it over plain walkable
// ground (area mask 1) exists.

#include <optional>

#include "ai/ai_body.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/sound_clips.h"
#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"

namespace game::ai {

// The agent's remaining path is within `arrivalDistance` metres (false without an agent).
bool arrived(const platform::NavAgent* nav, float arrivalDistance);

// Whether a path from `from` to `to` over plain walkable ground exists.
bool reachable(platform::Engine& engine, platform::Vec3 from, platform::Vec3 to);

// One draw of a wander point: (x + u·radius, y, z + v·radius) around `from`, u and v
// uniform in [-1, 1]. Empty when no path leads there.
std::optional<platform::Vec3> drawWanderPoint(platform::Engine& engine, platform::Vec3 from, float radius);

// The offset of flight choice `r` (0..6) at distance `d` in the creature's own frame
// (x right, z forward): behind, left, right, front right, back right, front left, back left.
platform::Vec3 flightOffset(int r, float d);
// Draws flight points as the retreat and the flight do: eight equal choices, the seven
// offsets or (choice 7) `previous` again, until one is reachable, at most `maxDraws` times.
// On success `previous` holds the point. Empty when every draw failed.
std::optional<platform::Vec3> drawFlightPoint(const platform::SceneObject& self, float distance,
                                              platform::Vec3& previous, int maxDraws);

// Crossing an off-mesh link (a jump or drop between parts of the mesh), called every frame:
// on a link the agent moves at `jumpSpeed`, the jump clip (when set) is stretched to last
// the whole crossing and faded in over `blend` seconds, and the jump sound plays once per
// link over a silenced source. Off a link `playedJump` is cleared. Returns whether the
// agent is on a link.
bool crossLink(const Body& body, float jumpSpeed, const Clip& jump, float blend, const Sound& jumpSfx, float volume,
               bool& playedJump);

}  // namespace game::ai
