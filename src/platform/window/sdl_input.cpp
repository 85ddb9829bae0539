/*
 * Turns queued SDL events into the state an InputFrame carries: key and pad names, mouse buttons,
 * the pointer, touches and stick axes. The source at the end passes the shared PendingInput's
 * events to the translator at each sample and then empties the queue, so each event is applied
 * once. What is held lives in the frame itself and is changed event by event, in the order of
 * arrival. The translator remembers only touches from batch to batch, so one translator has to
 * serve the whole run of samples.
 */
#include "platform/window/sdl_input.h"

#include <algorithm>

namespace platform::detail {

namespace {

// Keeps the list free of duplicates, so it works as a set of names. The search compares the text,
// not the pointers.
void addName(std::vector<std::string>& list, const char* name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.emplace_back(name);
}

void removeName(std::vector<std::string>& list, const char* name) {
  list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

// The result indexes buttonsHeld, buttonsClicked and pressedNow, the last of which has three
// slots. Other buttons give -1, which apply() must drop before indexing.
int buttonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// A window position (SDL window units, top-left origin) in screen pixels (bottom-left).
// Positions are taken at the pixel's centre.
Vec2 toScreen(float x, float y, const WindowMetrics& m) {
  // The max keeps a window reported with zero size from dividing by zero.
  float sx = float(m.screenWidth) / float(std::max(1, m.windowWidth));
  float sy = float(m.screenHeight) / float(std::max(1, m.windowHeight));
  // The half moves the point to the pixel's centre before scaling, and y is flipped. With a window
  // of 800x600 and a screen of 1600x1200, the window position (10, 0) becomes (10.5 * 2, 1200 -
  // 0.5 * 2) = (21, 1199).
  return {(x + 0.5f) * sx, float(m.screenHeight) - (y + 0.5f) * sy};
}

// A stick's raw reading (-32768..32767) as -1..1.
float stickValue(Sint16 v) { return std::max(-1.0f, float(v) / 32767.0f); }

}  // namespace

// Every name starts with "pad ". Removing a controller releases held names by that prefix, so a
// new name without it would stay held.
const char* padButtonNameOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "pad a";
    case SDL_CONTROLLER_BUTTON_B: return "pad b";
    case SDL_CONTROLLER_BUTTON_X: return "pad x";
    case SDL_CONTROLLER_BUTTON_Y: return "pad y";
    case SDL_CONTROLLER_BUTTON_BACK: return "pad back";
    case SDL_CONTROLLER_BUTTON_START: return "pad start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "pad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "pad right shoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "pad left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "pad right stick";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad right";
    default: return nullptr;
  }
}

const char* keyNameOf(SDL_Keycode key) {
  static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                         "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kFunction[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
  // SDL's codes for letters, digits and F1 to F12 each run without gaps, so the distance from the
  // first one is the table index: SDLK_c - SDLK_a is 2, which gives "c".
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  if (key >= SDLK_F1 && key <= SDLK_F12) return kFunction[key - SDLK_F1];
  switch (key) {
    case SDLK_SPACE: return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    // Android's back button arrives as SDLK_AC_BACK and acts as escape.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "escape";
    case SDLK_MENU:
    case SDLK_APPLICATION: return "menu";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_DELETE: return "delete";
    case SDLK_INSERT: return "insert";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "page up";
    case SDLK_PAGEDOWN: return "page down";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_LSHIFT: return "left shift";
    case SDLK_RSHIFT: return "right shift";
    case SDLK_LCTRL: return "left ctrl";
    case SDLK_RCTRL: return "right ctrl";
    case SDLK_LALT: return "left alt";
    case SDLK_RALT: return "right alt";
    default: return nullptr;
  }
}

// Finds the small id given to an SDL finger. An unknown finger gets -1, or with `create` the
// lowest id that is free.
int SdlInputTranslator::fingerId(SDL_FingerID sdlId, InputFrame& frame, bool create) {
  for (auto& [sid, id] : fingers_)
    if (sid == sdlId) return id;
  if (!create) return -1;
  int id = 0;
  // The frame is searched as well as the map, because a finger that went down and up in this batch
  // has left the map but stays in the frame until the next one. If it had id 0, a second finger
  // landing in the same batch gets 1.
  auto taken = [&](int candidate) {
    return std::any_of(fingers_.begin(), fingers_.end(), [&](auto& p) { return p.second == candidate; }) ||
           std::any_of(frame.fingers.begin(), frame.fingers.end(), [&](auto& f) { return f.id == candidate; });
  };
  while (taken(id)) ++id;
  fingers_.emplace_back(sdlId, id);
  return id;
}

void SdlInputTranslator::apply(const std::vector<SDL_Event>& events, const WindowMetrics& m, bool cursorLocked,
                               InputFrame& frame) {
  frame.mousePresent = true;
  // Lifts put off by the last batch come before the new events. Done later, they could remove a
  // new finger that had been given the same id.
  for (int id : liftNext_)
    std::erase_if(frame.fingers, [&](const InputFrame::Finger& f) { return f.id == id; });
  liftNext_.clear();
  // Set before the loop so that a locked cursor that did not move reports zero, and because the
  // motion case adds to this value through a dereference.
  if (cursorLocked) frame.pointerMotion = Vec2(0.0f);

  // What went down in this batch: a release of it in the same batch is a click or tap.
  std::array<bool, 3> pressedNow{};
  std::vector<std::string> keysPressedNow;
  std::vector<int> fingersDownNow;

  for (const SDL_Event& e : events) {
    switch (e.type) {
      case SDL_KEYDOWN: {
        // A repeat is not a new press. Counted in keysPressedNow, it would turn the release of a
        // key held since an earlier batch into a tap.
        if (e.key.repeat) break;
        const char* name = keyNameOf(e.key.keysym.sym);
        if (!name) break;
        addName(frame.keysHeld, name);
        addName(keysPressedNow, name);
        break;
      }
      case SDL_KEYUP: {
        const char* name = keyNameOf(e.key.keysym.sym);
        if (!name) break;
        removeName(frame.keysHeld, name);
        // A key that goes down and up within one batch is already gone from keysHeld when the
        // frame is read, so keysTapped is what records it.
        if (std::find(keysPressedNow.begin(), keysPressedNow.end(), name) != keysPressedNow.end())
          addName(frame.keysTapped, name);
        break;
      }
      case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. Those are skipped here and for buttons,
        // since the finger cases handle the touch itself.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (cursorLocked) {
          // Relative motion is a difference, so it is scaled without the half-pixel shift. Several
          // motions in a batch add up, with y negated because SDL's y grows downwards.
          float sx = float(m.screenWidth) / float(std::max(1, m.windowWidth));
          float sy = float(m.screenHeight) / float(std::max(1, m.windowHeight));
          *frame.pointerMotion += Vec2(float(e.motion.xrel) * sx, -float(e.motion.yrel) * sy);
        } else {
          frame.pointerPosition = toScreen(float(e.motion.x), float(e.motion.y), m);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = buttonIndex(e.button.button);
        if (b < 0) break;
        // The button event carries its own position, so a click lands in the right place even if
        // no motion event came before it.
        if (!cursorLocked) frame.pointerPosition = toScreen(float(e.button.x), float(e.button.y), m);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          frame.buttonsHeld[b] = true;
          pressedNow[b] = true;
        } else {
          frame.buttonsHeld[b] = false;
          // pressedNow stays set for the whole batch: down, up, down leaves the button both
          // clicked and held.
          if (pressedNow[b]) frame.buttonsClicked[b] = true;
        }
        break;
      }
      case SDL_FINGERDOWN: {
        int id = fingerId(e.tfinger.fingerId, frame, true);
        // SDL gives touch positions as fractions of the window, so they scale by the screen size
        // alone. On a screen 1000 pixels high, y = 0.25 becomes 750 from the bottom.
        Vec2 p(e.tfinger.x * float(m.screenWidth), (1.0f - e.tfinger.y) * float(m.screenHeight));
        auto it = std::find_if(frame.fingers.begin(), frame.fingers.end(), [&](auto& f) { return f.id == id; });
        if (it == frame.fingers.end()) frame.fingers.push_back(InputFrame::Finger{id, p, false});
        else it->position = p;
        fingersDownNow.push_back(id);
        break;
      }
      case SDL_FINGERMOTION: {
        // An unknown finger yields -1, which matches none of the ids handed out here, as they
        // start at 0.
        int id = fingerId(e.tfinger.fingerId, frame, false);
        for (auto& f : frame.fingers)
          if (f.id == id) f.position = Vec2(e.tfinger.x * float(m.screenWidth), (1.0f - e.tfinger.y) * float(m.screenHeight));
        break;
      }
      case SDL_FINGERUP: {
        // The id has to be read before the next line erases the mapping it comes from.
        int id = fingerId(e.tfinger.fingerId, frame, false);
        std::erase_if(fingers_, [&](auto& p) { return p.first == e.tfinger.fingerId; });
        if (id < 0) break;
        // A touch that began in this batch is seen down once, and lifts at the next sample.
        if (std::find(fingersDownNow.begin(), fingersDownNow.end(), id) != fingersDownNow.end())
          liftNext_.push_back(id);
        else
          std::erase_if(frame.fingers, [&](const InputFrame::Finger& f) { return f.id == id; });
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const char* name = padButtonNameOf(e.cbutton.button);
        if (!name) break;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
          addName(frame.keysHeld, name);
          addName(keysPressedNow, name);
        } else {
          removeName(frame.keysHeld, name);
          if (std::find(keysPressedNow.begin(), keysPressedNow.end(), name) != keysPressedNow.end())
            addName(frame.keysTapped, name);
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        const Sint16 v = e.caxis.value;
        switch (e.caxis.axis) {
          // stickValue divides by 32767, so a raw -32768 would fall just below -1 without its
          // clamp. Only the axis named by the event is written; the others keep their last value.
          case SDL_CONTROLLER_AXIS_LEFTX: frame.padAxes[kPadLeftX] = stickValue(v); break;
          // SDL's stick y grows towards the player; ours grows away from them.
          case SDL_CONTROLLER_AXIS_LEFTY: frame.padAxes[kPadLeftY] = -stickValue(v); break;
          case SDL_CONTROLLER_AXIS_RIGHTX: frame.padAxes[kPadRightX] = stickValue(v); break;
          case SDL_CONTROLLER_AXIS_RIGHTY: frame.padAxes[kPadRightY] = -stickValue(v); break;
          case SDL_CONTROLLER_AXIS_TRIGGERLEFT: frame.padAxes[kPadLeftTrigger] = std::max(0.0f, stickValue(v)); break;
          case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: frame.padAxes[kPadRightTrigger] = std::max(0.0f, stickValue(v)); break;
          default: break;
        }
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED:
        // An unplugged controller sends no releases.
        std::erase_if(frame.keysHeld, [](const std::string& k) { return k.rfind("pad ", 0) == 0; });
        // A stick that was pushed when the controller went away would otherwise stay pushed.
        frame.padAxes = {};
        break;
      case SDL_WINDOWEVENT:
        // Keys and buttons released while another window has the focus never reach us.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          frame.keysHeld.clear();
          frame.buttonsHeld = {};
        }
        break;
      default: break;
    }
  }
}

namespace {

class SdlInputSource : public InputSource {
public:
  explicit SdlInputSource(std::shared_ptr<PendingInput> pending) : pending_(std::move(pending)) {}
  void sample(InputFrame& frame, double) override {
    translator_.apply(pending_->events, pending_->metrics, pending_->cursorLocked, frame);
    // Only the events are used up; the metrics and the cursor lock stay in place for the next
    // sample.
    pending_->events.clear();
  }

private:
  std::shared_ptr<PendingInput> pending_;
  // Lives as long as the source, because finger ids and postponed lifts carry over from one sample
  // to the next.
  SdlInputTranslator translator_;
};

}  // namespace

std::unique_ptr<InputSource> makeSdlInputSource(std::shared_ptr<PendingInput> pending) {
  return std::make_unique<SdlInputSource>(std::move(pending));
}

}  // namespace platform::detail
