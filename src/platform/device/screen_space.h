#pragma once
// The one conversion between the game's three screen spaces:
//   screen pixels: origin at the bottom left, y up (pointer and touch positions, cameras);
//   GUI pixels:    origin at the top left, y down (immediate-mode GUI rectangles);
//   viewport:      0..1 from the bottom left (camera viewports, normalised screen text).
// Coordinates are continuous: the screen's top edge is y = height in screen pixels and
// y = 0 in GUI pixels, so a point converts back and forth without an off-by-one.

#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace platform {

// A rectangle: x, y is its corner with the smallest coordinates in whichever space it lives
// (bottom left in screen and viewport space, top left in GUI space).
struct Rect {
  static constexpr const char* kRecordName = "Rect";
  static void reflect(RecordBuilder<Rect>& r) {
    r.field("x", &Rect::x).field("y", &Rect::y).field("width", &Rect::width).field("height", &Rect::height);
  }

  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 position() const { return {x, y}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges at x and y count as inside, the far edges do not.
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect& o) const = default;
};

// Screen pixels (bottom-left origin) <-> GUI pixels (top-left origin); height in pixels.
inline Vec2 screenToGuiPoint(Vec2 screen, float screenHeight) { return {screen.x, screenHeight - screen.y}; }
inline Vec2 guiToScreenPoint(Vec2 gui, float screenHeight) { return {gui.x, screenHeight - gui.y}; }
// A rectangle keeps its size; its reference corner flips between bottom and top.
inline Rect screenToGuiRect(const Rect& r, float screenHeight) {
  return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}
inline Rect guiToScreenRect(const Rect& r, float screenHeight) {
  return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

// Screen pixels <-> viewport 0..1 over a screen of width x height pixels.
inline Vec2 screenToViewportPoint(Vec2 screen, float width, float height) {
  return {width > 0 ? screen.x / width : 0.0f, height > 0 ? screen.y / height : 0.0f};
}
inline Vec2 viewportToScreenPoint(Vec2 viewport, float width, float height) {
  return {viewport.x * width, viewport.y * height};
}
// GUI pixels <-> viewport (through screen pixels).
inline Vec2 guiToViewportPoint(Vec2 gui, float width, float height) {
  return screenToViewportPoint(guiToScreenPoint(gui, height), width, height);
}
inline Vec2 viewportToGuiPoint(Vec2 viewport, float width, float height) {
  return screenToGuiPoint(viewportToScreenPoint(viewport, width, height), height);
}

// The same conversions bound to one screen size (take one from Device::screenSpace()).
struct ScreenSpace {
  float width = 0, height = 0;

  Vec2 toGui(Vec2 screen) const { return screenToGuiPoint(screen, height); }
  Vec2 toScreen(Vec2 gui) const { return guiToScreenPoint(gui, height); }
  Rect toGui(const Rect& screen) const { return screenToGuiRect(screen, height); }
  Rect toScreen(const Rect& gui) const { return guiToScreenRect(gui, height); }
  Vec2 screenToViewport(Vec2 screen) const { return screenToViewportPoint(screen, width, height); }
  Vec2 viewportToScreen(Vec2 viewport) const { return viewportToScreenPoint(viewport, width, height); }
  Vec2 guiToViewport(Vec2 gui) const { return guiToViewportPoint(gui, width, height); }
  Vec2 viewportToGui(Vec2 viewport) const { return viewportToGuiPoint(viewport, width, height); }
};

}  // namespace platform
