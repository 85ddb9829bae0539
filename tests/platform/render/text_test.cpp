// How text components measure: every character (UTF-8 code point) takes the font's advance,
// so Russian text (two bytes a letter) is as wide as English text of as many letters.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace platform {
namespace {

TEST(FontMeasure, CountsCharactersNotBytes) {
  Font f;  // 16 px, advance 0.6 em, lines 1.2 em
  struct Case {
    const char* text;
    int size;
    Vec2 want;
  };
  const Case cases[] = {
      {"Back", 0, {4 * 9.6f, 19.2f}},
      {"Назад", 0, {5 * 9.6f, 19.2f}},
      {"Back / Назад", 10, {12 * 6.0f, 12.0f}},
      {"Ёлка\nEnglish", 0, {7 * 9.6f, 2 * 19.2f}},  // the widest line, whichever script
      {"Жжжжжжж\nab", 0, {7 * 9.6f, 2 * 19.2f}},
      {"", 0, {0, 0}},
  };
  for (const Case& c : cases) {
    Vec2 got = f.measure(c.text, c.size);
    EXPECT_NEAR(got.x, c.want.x, 1e-3f) << c.text;
    EXPECT_NEAR(got.y, c.want.y, 1e-3f) << c.text;
  }
}

struct TextFixture : ::testing::Test {
  Engine engine;
  Renderer& renderer = installRenderer(engine);
};

TEST_F(TextFixture, RussianTextMeshesAndScreenTextsAreCentredByTheirLetters) {
  auto* mesh = engine.createObject("Label")->addComponent<TextMesh>();
  mesh->text = "Русский";
  mesh->characterSize = 0.5f;
  mesh->anchor = TextAnchor::MiddleCenter;
  auto* english = engine.createObject("Label EN")->addComponent<TextMesh>();
  english->text = "English";
  english->characterSize = 0.5f;
  EXPECT_EQ(mesh->sizeInMetres(), english->sizeInMetres());  // seven letters each
  EXPECT_NEAR(mesh->sizeInMetres().x, 7 * 0.6f * 16 * 0.05f, 1e-4f);
  Bounds b = mesh->worldBounds();
  EXPECT_NEAR(b.center.x, 0, 1e-4f);
  EXPECT_NEAR(b.size().x, mesh->sizeInMetres().x, 1e-4f);

  SceneObject* o = engine.createObject("Caption");
  o->setPosition({0.5f, 0.5f, 0});
  auto* text = o->addComponent<ScreenText>();
  text->text = "Выход";
  text->anchor = TextAnchor::MiddleCenter;
  Rect r = text->screenRect(640, 480);
  EXPECT_NEAR(r.width, 5 * 9.6f, 1e-3f);
  EXPECT_NEAR(r.x + r.width * 0.5f, 320, 1e-3f);
}

}  // namespace
}  // namespace platform
