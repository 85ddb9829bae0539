// The recorder behind `--record FILE`: turns sampled frames back into input-script actions.

#include "platform/input/input_record.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace platform {

namespace {

using Json = nlohmann::json;

// Watches sampled frames and writes an action for each stretch of input, so that playing the
// script repeats it. Each frame is compared with what was going on before: new presses, fingers
// and stick values are remembered with their start, and become a line only when they end, while
// pointer jumps are written at once. The text is put together on request, with lines sorted back
// into starting order. Frames must be observed one by one in order, as lengths are differences of
// frame numbers.
Json pixels(Vec2 v) { return Json::array({v.x, v.y}); }

class Recorder : public InputRecorder {
public:
  void observe(const InputFrame& frame) override {
    const int64_t f = std::max<int64_t>(frame.frame, 1);
    last_ = f;

    // Keys and mouse buttons: one hold over the frames each was down.
    std::map<std::string, bool> held;
    for (const std::string& k : frame.keysHeld) held[k] = true;
    // A tap between two samples counts as held for this one frame, or it would leave no trace.
    for (const std::string& k : frame.keysTapped) held[k] = true;
    for (int b = 0; b < 3; ++b)
      if (frame.buttonsHeld[b] || frame.buttonsClicked[b]) held["mouse " + std::to_string(b)] = true;
    for (auto it = presses_.begin(); it != presses_.end();) {
      if (held.count(it->first)) {
        ++it;
        continue;
      }
      // This frame is the first without the press, so the last one held is f - 1: down from 10 and
      // gone at 13 gives "frames" 12 - 10 = 2.
      endPress(it->first, it->second, f - 1);
      it = presses_.erase(it);
    }
    for (const auto& [name, on] : held)
      if (!presses_.count(name)) presses_[name] = Start{f, seq_++};

    // The mouse pointer: a jump whenever it is somewhere new.
    if (frame.mousePresent) {
      // A locked cursor gives motion only, so it is added to the last recorded position: 100 plus
      // a motion of 5 is written as a jump to 105.
      Vec2 pos = frame.pointerMotion ? pointer_.value_or(frame.pointerPosition) + *frame.pointerMotion : frame.pointerPosition;
      if (!pointer_ || *pointer_ != pos)
        add(f, seq_++, {{"frame", f}, {"action", "move"}, {"to", pixels(pos)}, {"frames", 0}});
      pointer_ = pos;
    }

    // Fingers: one swipe along its path each.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
      auto now = std::find_if(frame.fingers.begin(), frame.fingers.end(),
                              [&](const InputFrame::Finger& g) { return g.id == it->first; });
      if (now != frame.fingers.end() && !now->canceled) {
        it->second.path.push_back(now->position);
        ++it;
        continue;
      }
      // A finger still listed here was canceled; one that is missing has simply lifted.
      endFinger(it->first, it->second, now != frame.fingers.end());
      it = fingers_.erase(it);
    }
    for (const InputFrame::Finger& g : frame.fingers)
      if (!g.canceled && !fingers_.count(g.id)) fingers_[g.id] = Finger{{f, seq_++}, {g.position}};

    // Sticks and triggers: one action per run of frames at one value.
    for (int s = 0; s < 3; ++s) {
      Vec2 v(frame.padAxes[s * 2], frame.padAxes[s * 2 + 1]);
      Stick& st = sticks_[s];
      if (st.on && st.value == v) continue;
      // Must run before the new value is stored, because endStick reads the old value and start
      // from sticks_.
      if (st.on) endStick(s, f - 1);
      st.on = v != Vec2(0.0f);
      st.value = v;
      st.start = Start{f, seq_++};
    }
  }

  std::string script() const override {
    // Closing what is still held on a copy leaves this recorder untouched, so recording can go on
    // after the call.
    Recorder copy = *this;
    copy.flush();
    std::vector<Line> lines = copy.lines_;
    // A hold from frame 5 to 20 is added after a move at 12, yet must precede it. `seq`, taken at
    // the start, settles ties within a frame.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
      return a.frame != b.frame ? a.frame < b.frame : a.seq < b.seq;
    });
    std::ostringstream out;
    out << "# recorded input: frame-stamped actions, played back with --input\n";
    for (const Line& l : lines) out << l.json.dump() << '\n';
    return out.str();
  }

private:
  struct Start {
    int64_t frame = 0;
    int64_t seq = 0;
  };
  struct Finger {
    Start start;
    std::vector<Vec2> path;
  };
  struct Stick {
    bool on = false;
    Vec2 value{0.0f};
    Start start;
  };
  struct Line {
    int64_t frame, seq;
    Json json;
  };

  void add(int64_t frame, int64_t seq, Json j) { lines_.push_back(Line{frame, seq, std::move(j)}); }

  void endPress(const std::string& name, Start s, int64_t lastFrame) {
    Json j = {{"frame", s.frame}, {"action", "hold"}, {"frames", lastFrame - s.frame}};
    // Mouse buttons were stored as "mouse 0" to "mouse 2"; the digit after the six-character
    // prefix becomes the button number.
    if (name.rfind("mouse ", 0) == 0) j["button"] = std::stoi(name.substr(6));
    else j["key"] = name;
    add(s.frame, s.seq, std::move(j));
  }

  void endFinger(int id, const Finger& fg, bool canceled) {
    Json path = Json::array();
    for (Vec2 p : fg.path) path.push_back(pixels(p));
    Json j = {{"frame", fg.start.frame}, {"action", "swipe"}, {"finger", id},
              {"frames", static_cast<int64_t>(fg.path.size()) - 1}, {"path", std::move(path)}};
    if (canceled) j["cancel"] = true;
    add(fg.start.frame, fg.start.seq, std::move(j));
  }

  void endStick(int s, int64_t lastFrame) {
    static const char* names[] = {"left", "right", "triggers"};
    const Stick& st = sticks_[s];
    add(st.start.frame, st.start.seq,
        {{"frame", st.start.frame}, {"action", "stick"}, {"stick", names[s]}, {"to", pixels(st.value)},
         {"frames", lastFrame - st.start.frame}});
  }

  // Ends whatever is still going with the last frame seen.
  void flush() {
    // These were still down in the last frame seen, so they end at last_ itself, not one frame
    // earlier.
    for (const auto& [name, s] : presses_) endPress(name, s, last_);
    presses_.clear();
    for (const auto& [id, fg] : fingers_) endFinger(id, fg, false);
    fingers_.clear();
    for (int s = 0; s < 3; ++s)
      if (sticks_[s].on) endStick(s, last_);
  }

  std::vector<Line> lines_;
  std::map<std::string, Start> presses_;
  std::map<int, Finger> fingers_;
  Stick sticks_[3];
  std::optional<Vec2> pointer_;
  int64_t last_ = 1;
  int64_t seq_ = 0;
};

}  // namespace

std::unique_ptr<InputRecorder> makeInputRecorder() { return std::make_unique<Recorder>(); }

}  // namespace platform
