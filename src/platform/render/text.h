#pragma once
// Text and pictures: 3D text in the world (TextMesh), and retained screen elements drawn
// over the scene by every camera whose culling mask holds their object's layer
// (ScreenText, ScreenTexture). A screen element's position is its object's position: x
// and y in viewport units (0..1 from the bottom left), z orders elements (higher on top).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/device/screen_space.h"
#include "platform/core/text_anchor.h"
#include "platform/render/material.h"
#include "platform/render/render_kinds.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"

namespace platform {

class Font : public Asset {
public:
  static constexpr const char* kAssetKind = "font";
  int size = 16;            // pixels per em
  float lineHeight = 1.2f;  // in ems
  float advance = 0.6f;     // width of one character in ems (a monospaced stand-in)
  std::shared_ptr<Material> material;  // the font's own material, may be empty

  // The size of `text` at `fontSize` pixels (0 = the font's size): widest line x lines.
  // Characters are UTF-8 code points, each `advance` wide.
  Vec2 measure(const std::string& text, int fontSize = 0) const;
};

// Text drawn in the world at its object's pose.
class TextMesh : public RendererComponent {
public:
  static constexpr const char* kTypeName = "TextMesh";
  static void reflect(TypeBuilder<TextMesh>& t);

  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 0;            // pixels; 0 = the font's own
  float characterSize = 1.0f;  // metres per 10 font pixels
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color{1.0f};

  Vec2 sizeInMetres() const;
  Bounds worldBounds() const override;
};

// Text over the screen.
class ScreenText : public Component {
public:
  static constexpr const char* kTypeName = "ScreenText";
  static void reflect(TypeBuilder<ScreenText>& t);

  std::string text;
  std::shared_ptr<Font> font;
  std::shared_ptr<Material> material;  // empty: the font's material
  int fontSize = 0;                    // pixels; 0 = the font's own
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color{1.0f};
  Vec2 pixelOffset{0.0f};

  // The anchor point in screen pixels (bottom-left origin) on a screen of that size.
  Vec2 screenPosition(float screenWidth, float screenHeight) const;
  // The text's box in screen pixels (bottom-left origin).
  Rect screenRect(float screenWidth, float screenHeight) const;

  void onCreate() override;
  void onDestroy() override;
};

// A picture over the screen: `pixelInset` is added to the anchor point (the object's
// viewport position) and gives the picture's size, in screen pixels (bottom-left origin).
class ScreenTexture : public Component {
public:
  static constexpr const char* kTypeName = "ScreenTexture";
  static void reflect(TypeBuilder<ScreenTexture>& t);

  std::shared_ptr<Texture> texture;
  Color color{1.0f};  // multiplies the picture
  Rect pixelInset{0, 0, 0, 0};

  Rect screenRect(float screenWidth, float screenHeight) const;
  // True when the point (screen pixels, bottom-left origin) falls on the picture.
  bool hitTest(Vec2 screenPoint, float screenWidth, float screenHeight) const {
    return screenRect(screenWidth, screenHeight).contains(screenPoint);
  }

  void onCreate() override;
  void onDestroy() override;
};

}  // namespace platform
