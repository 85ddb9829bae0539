#pragma once
// Input from the window: SDL events turned into the InputFrame the Input module samples.
// The window pumps SDL's queue once per frame (before the frame runs) and hands the input
// events to the source; the source applies them all at the next sample.

#include <memory>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "platform/input/input.h"

namespace platform::detail {

// Sizes the translation needs: the window in SDL's window units (events arrive in them)
// and the screen the game renders at, in pixels (positions are delivered in them).
struct WindowMetrics {
  int windowWidth = 1, windowHeight = 1;
  int screenWidth = 1, screenHeight = 1;
};

// The game's name for a key, or nullptr for keys the game has no name for.
const char* keyNameOf(SDL_Keycode key);
// The game's key name ("pad a") for a game controller button, or nullptr.
const char* padButtonNameOf(Uint8 button);

// Applies batches of SDL events to an InputFrame, remembering what it must between batches
// (which SDL finger has which id; fingers that lifted in the batch they touched down in).
class SdlInputTranslator {
public:
  // `frame` is last sample's frame with the one-sample fields cleared (see InputFrame).
  // With `cursorLocked` the pointer's relative motion is reported (zero when it did not
  // move) and its position stays where it was.
  void apply(const std::vector<SDL_Event>& events, const WindowMetrics& metrics, bool cursorLocked,
             InputFrame& frame);

private:
  int fingerId(SDL_FingerID sdlId, InputFrame& frame, bool create);
  std::vector<std::pair<SDL_FingerID, int>> fingers_;
  std::vector<int> liftNext_;  // ids to lift at the next batch
};

// What the window hands to the source between samples.
struct PendingInput {
  std::vector<SDL_Event> events;
  WindowMetrics metrics;
  bool cursorLocked = false;
};

// The live source: applies `pending`'s events at each sample and empties it.
std::unique_ptr<InputSource> makeSdlInputSource(std::shared_ptr<PendingInput> pending);

}  // namespace platform::detail
