#pragma once
// Recording what Input samples (`--record FILE`) as an input script: frame-stamped actions in
// the JSON-lines format of input.h, so that playing the file back with the same seed and step
// presses, moves and touches exactly as the recorded run did.
//
// Keys and buttons become "hold" actions over the frames they were down; the mouse pointer a
// "move" (length 0) whenever it goes somewhere new (relative motion from a captured cursor
// adds up into the position, which the replay turns back into motion); every finger one
// "swipe" with its id and its position in each frame ("path"); each stick or the triggers one
// "stick" action per run of frames at one value. A press and release inside one sample is
// kept as a press of one frame.

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace platform {

class InputRecorder {
public:
  virtual ~InputRecorder() = default;
  // Called by Input with every frame it sampled, after the source wrote it.
  virtual void observe(const InputFrame& frame) = 0;
  // The script so far, presses still going ending with the last frame seen.
  virtual std::string script() const = 0;
};

std::unique_ptr<InputRecorder> makeInputRecorder();

}  // namespace platform
