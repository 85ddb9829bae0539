/*
 * Runs a menu made of colliders in the scene: it fits the camera's view to them, moves a key or
 * pad focus between them, plays sounds and draws frames around the hovered and focused ones. start
 * records the designed field of view and collects the buttons; everyFrame then turns input into
 * moves, presses and releases, and onGuiPass draws the result. The keys belong either to this
 * component or to a SettingsPanel: keysLent_ is set when moveFocus hands them over and cleared
 * when takeKeys gets them back.
 */
#include "flow/MenuScreen.h"

#include <algorithm>
#include <cmath>

#include "flow/PauseMenu.h"
#include "flow/menu_layout.h"
#include "platform/audio/audio.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace game {

void MenuScreen::reflect(platform::TypeBuilder<MenuScreen>& t) {
  t.field("backButton", &MenuScreen::backButton);
  t.field("margin", &MenuScreen::margin);
  t.field("keyFocus", &MenuScreen::keyFocus);
  t.state("designFieldOfView", &MenuScreen::designFieldOfView_);
  t.state("focus", &MenuScreen::focus_);
  t.state("focusShown", &MenuScreen::focusShown_);
  t.state("keysLent", &MenuScreen::keysLent_);
}

namespace {
// Without a collider the box has no size and sits at the object's position; an empty reference
// gives one at the origin, so callers need no null check here.
platform::Bounds colliderBox(const platform::ObjectRef& o) {
  auto* c = o ? o->getComponent<platform::Collider>() : nullptr;
  return c ? c->bounds() : platform::Bounds(o ? o->position() : platform::Vec3(0.0f), platform::Vec3(0.0f));
}
}  // namespace

// The index is clamped, so a focus_ beyond the list still gives a button: 7 with three buttons
// gives the last one.
platform::ObjectRef MenuScreen::focused() const {
  if (buttons_.empty()) return {};
  return buttons_[static_cast<size_t>(std::clamp(focus_, 0, int(buttons_.size()) - 1))];
}

void MenuScreen::collectButtons() {
  buttons_.clear();
  for (platform::Collider* c : engine().findComponents<platform::Collider>())
    if (!c->isTrigger() && c->isActiveAndEnabled()) buttons_.emplace_back(&c->object());
  // Reading order: rows from the top, each row from the left.
  std::stable_sort(buttons_.begin(), buttons_.end(), [](const platform::ObjectRef& a, const platform::ObjectRef& b) {
    const platform::Vec3 pa = colliderBox(a).center, pb = colliderBox(b).center;
    if (std::abs(pa.y - pb.y) > 0.25f) return pa.y > pb.y;
    return pa.x < pb.x;
  });
}

void MenuScreen::start() {
  // Must be read before the first fitView, which overwrites the camera's field of view; each later
  // fit starts from this value and not from the last result.
  if (platform::Camera* camera = platform::Camera::main(engine())) designFieldOfView_ = camera->fieldOfView;
  collectButtons();
  // A settings page in the scene starts with the keys' focus.
  if (auto* panel = engine().findComponent<SettingsPanel>()) keysLent_ = keyFocus && panel->hasKeys();
  moveSound_ = engine().assets().get<platform::AudioClip>("menu_move");
  pressSound_ = engine().assets().get<platform::AudioClip>("menu_press");
  if (platform::Camera* camera = platform::Camera::main(engine())) fitView(*camera);
}

// Does nothing for an orthographic camera or when no designed field of view was recorded. Active
// renderers outside the camera's own children and active buttons are what the view has to hold.
void MenuScreen::fitView(platform::Camera& camera) {
  if (camera.orthographic || designFieldOfView_ <= 0) return;
  std::vector<platform::Bounds> boxes;
  for (platform::RendererComponent* r : engine().findComponents<platform::RendererComponent>())
    if (r->isActiveAndEnabled() && !r->object().isChildOf(camera.object())) boxes.push_back(r->worldBounds());
  for (const platform::ObjectRef& b : buttons_)
    if (b && b->activeInHierarchy()) boxes.push_back(colliderBox(b));
  camera.fieldOfView = fittingFieldOfView(camera, boxes, margin, designFieldOfView_);
}

void MenuScreen::playSound(const std::shared_ptr<platform::AudioClip>& clip) {
  if (!clip) return;
  platform::Camera* camera = platform::Camera::main(engine());
  platform::AudioSource::playClipAtPoint(engine(), clip, camera ? camera->object().position() : platform::Vec3(0.0f));
}

// Takes dx to the right and dy downwards, and compares buttons by where they appear on the screen,
// not by their order in the list.
void MenuScreen::moveFocus(int dx, int dy) {
  if (buttons_.empty()) return;
  if (!focusShown_) {
    // The first move only shows where the focus is.
    focusShown_ = true;
    playSound(moveSound_);
    return;
  }
  platform::Camera* camera = platform::Camera::main(engine());
  if (!camera) return;
  auto centre = [&](const platform::ObjectRef& o) {
    const platform::Vec3 s = camera->worldToScreenPoint(colliderBox(o).center);
    return platform::Vec2(s.x, s.y);
  };
  const platform::Vec2 from = centre(focused());
  const platform::Vec2 dir(float(dx), float(-dy));  // screen y is up, a move down is +1
  int best = -1;
  float bestCost = 1e30f;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (int(i) == focus_ || !buttons_[i] || !buttons_[i]->activeInHierarchy()) continue;
    const platform::Vec2 d = centre(buttons_[i]) - from;
    // Distance ahead counts once and distance sideways twice. Moving right, a button 200 ahead in
    // line costs 200, while one 100 ahead and 80 off costs 260, so the first wins. Buttons not
    // more than 1 pixel ahead are skipped.
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1.0f) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    const float cost = along + 2.0f * across;
    if (cost < bestCost) bestCost = cost, best = int(i);
  }
  // A settings page between here and there (or nothing beyond) takes the focus.
  if (SettingsPanel* panel = dy != 0 ? engine().findComponent<SettingsPanel>() : nullptr) {
    // From here on y grows downwards, as in the GUI. With a page from 200 to 600 and the focus at
    // 100, a move down to a button at 700 enters the page, while one to a button at 150 stays an
    // ordinary move. Sideways moves never look for a page.
    const std::optional<platform::Vec2> here = guiCentre(focused());
    const platform::Rect& band = panel->area();
    // Where the move would land; beyond the page on that side when there is no button.
    float there = dy > 0 ? 1e30f : -1e30f;
    if (best >= 0)
      if (const std::optional<platform::Vec2> c = guiCentre(buttons_[size_t(best)])) there = c->y;
    const bool crosses = here && band.height > 0 &&
                         (dy > 0 ? here->y < band.y && there > band.y : here->y > band.yMax() && there < band.yMax());
    if (crosses) {
      keysLent_ = true;
      panel->takeKeys(dy > 0);
      playSound(moveSound_);
      return;
    }
  }
  // With no button in that direction the focus stays and no sound plays.
  if (best < 0) return;
  focus_ = best;
  playSound(moveSound_);
}

// Empty when there is no camera or object, or when guiRectOf finds no rectangle; callers must
// check before using it.
std::optional<platform::Vec2> MenuScreen::guiCentre(const platform::ObjectRef& o) const {
  platform::Camera* camera = platform::Camera::main(engine());
  if (!camera || !o) return std::nullopt;
  const std::optional<platform::Rect> r = guiRectOf(*camera, colliderBox(o));
  if (!r) return std::nullopt;
  return r->center();
}

// Takes the keys back at a GUI height edgeY and focuses the cheapest button beyond it; direction 1
// looks below, -1 above. With edge 600 and screen middle 400, a button at (400, 700) costs 100 and
// one at (200, 650) costs 150, so the first wins. If none lies beyond, the old focus stays but the
// keys still return.
void MenuScreen::takeKeys(float edgeY, int direction) {
  int best = -1;
  float bestCost = 1e30f;
  const float middle = engine().module<platform::Gui>() ? engine().module<platform::Gui>()->screenSize().x * 0.5f : 0;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const std::optional<platform::Vec2> c = guiCentre(buttons_[i]);
    if (!c || !buttons_[i]->activeInHierarchy()) continue;
    const float beyond = (c->y - edgeY) * float(direction);
    if (beyond <= 0) continue;
    const float cost = beyond + 0.5f * std::abs(c->x - middle);
    if (cost < bestCost) bestCost = cost, best = int(i);
  }
  keysLent_ = false;
  // everyFrame ignores the keys for the rest of this frame, so the key that left the page cannot
  // also move the focus here.
  keysTakenAt_ = engine().time().frameCount;
  focusShown_ = true;
  if (best >= 0) focus_ = best;
  playSound(moveSound_);
}

// Only starts the press. The caller must send the release as well, since buttons such as
// Level1Buttn act on that.
void MenuScreen::press(platform::ObjectRef target) {
  platform::Input* input = engine().module<platform::Input>();
  if (!input || !target) return;
  playSound(pressSound_);
  input->pressObject(target);
}

void MenuScreen::everyFrame() {
  platform::Camera* camera = platform::Camera::main(engine());
  // Fitted again each frame, as objects may have moved, appeared or gone.
  if (camera) fitView(*camera);
  platform::Input* input = engine().module<platform::Input>();
  if (!input) return;

  // The pointer: a sound as it comes onto another button, and at every press on one.
  platform::ObjectRef hovered = input->hoveredObject();
  const bool onButton = hovered && std::find(buttons_.begin(), buttons_.end(), hovered) != buttons_.end();
  if (onButton && !(hovered == lastHovered_)) playSound(moveSound_);
  // Cleared when the pointer is on no button, so coming back to the same one sounds again.
  lastHovered_ = onButton ? hovered : platform::ObjectRef();
  if (input->pointerButtonDown(0) && onButton) playSound(pressSound_);

  int side = 0;
  const bool keys = keyFocus && !keysLent_ && keysTakenAt_ != engine().time().frameCount;
  // step returns the vertical move and writes the sideways one into side.
  const int move = keys ? keys_.step(engine(), side) : 0;
  if (move != 0 || side != 0) moveFocus(side, move);
  if (keys && keys_.confirm(engine()) && !buttons_.empty()) {
    focusShown_ = true;
    // Remembered so that the release goes to the button that was pressed, even if the focus moves
    // in between.
    padPressed_ = focused();
    press(padPressed_);
  }
  // Stands outside the keys check, so a press begun here is still released after the keys have
  // gone to a page.
  if (padPressed_ && (input->keyUp("pad a") || input->keyUp("return"))) {
    const platform::ObjectRef was = padPressed_;
    padPressed_ = {};
    input->releaseObject(was);
  }
  // Back ignores keyFocus and keysLent_, and sends press and release in the same frame.
  if (backButton && (input->keyDown("pad b") || input->keyDown("backspace") || input->keyDown("escape"))) {
    press(backButton);
    input->releaseObject(backButton);
  }
}

void MenuScreen::onGuiPass() {
  platform::Gui* gui = engine().module<platform::Gui>();
  platform::Camera* camera = platform::Camera::main(engine());
  platform::Input* input = engine().module<platform::Input>();
  if (!gui || !camera) return;
  // One white style serves every frame; the colour comes from setColor.
  static const platform::GuiStyle fill = [] {
    platform::GuiStyle s;
    s.normal.backgroundColor = platform::Color(1.0f);
    s.hover = s.active = s.normal;
    return s;
  }();
  auto frame = [&](const platform::ObjectRef& o, platform::Color colour, float thickness, bool filled) {
    if (!o || !o->activeInHierarchy()) return;
    const std::optional<platform::Rect> r = guiRectOf(*camera, colliderBox(o));
    if (!r) return;
    const float t = thickness;
    gui->setColor(colour);
    if (filled) {
      // The filling has 35% of the frame's alpha: 0.7 becomes 0.245.
      gui->setColor(platform::Color(colour.r, colour.g, colour.b, colour.a * 0.35f));
      gui->box(*r, {}, &fill);
      gui->setColor(colour);
    }
    // The bars lie outside the rectangle. Top and bottom also cover the corners, and the side bars
    // stop short of them, so the translucent colour is not laid twice: at width 100 and thickness
    // 4 the top bar is 108 wide.
    gui->box(platform::Rect{r->x - t, r->y - t, r->width + 2 * t, t}, {}, &fill);
    gui->box(platform::Rect{r->x - t, r->yMax(), r->width + 2 * t, t}, {}, &fill);
    gui->box(platform::Rect{r->x - t, r->y, t, r->height}, {}, &fill);
    gui->box(platform::Rect{r->xMax(), r->y, t, r->height}, {}, &fill);
  };
  // A screen 1080 high gives 4.5, and the focus frame 6.75; up to a height of 480 the unit is 2.
  const float unit = std::max(2.0f, gui->screenSize().y / 240.0f);
  if (input) {
    const platform::ObjectRef hovered = input->hoveredObject();
    const platform::ObjectRef held = input->pointerButton(0) ? input->pressedObject() : platform::ObjectRef();
    if (hovered && std::find(buttons_.begin(), buttons_.end(), hovered) != buttons_.end())
      frame(hovered, platform::Color(1.0f, 1.0f, 1.0f, 0.7f), unit, held == hovered);
  }
  if (focusShown_ && !keysLent_) frame(focused(), platform::Color(1.0f, 0.8f, 0.2f, 0.95f), unit * 1.5f, bool(padPressed_));
  // Back to white, so that the frame colour does not carry over to later drawing.
  gui->setColor(platform::Color(1.0f));
}

COGMARCH_REGISTER(game::MenuScreen)

}  // namespace game
