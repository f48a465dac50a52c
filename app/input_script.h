#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/media/input.h"

namespace courier {

// A scripted player: one event a line, "TIME EVENT [ARGS]", '#' starts a comment. TIME is in
// seconds since the start of the run, unscaled, so a script can still click retry while the
// game is frozen. Events: down, up (primary pointer), press2 (secondary pointer), key K (pressed
// and let go), keydown K / keyup K (held in between), click PATH (the button at that object path),
// call PATH OPERATION [INT] (an operation by name, as a button or an animation event would).
class InputScript {
 public:
  struct Event {
    double time = 0;
    int line = 0;
    std::string kind;
    std::string a;  // key, or path
    std::string b;  // operation
    std::string arg;
  };

  // Parses a script; false with every fault in `errors` ("FILE:LINE: what").
  bool Parse(const std::string& text, const std::string& fileName,
             std::vector<std::string>& errors);
  bool Load(const std::filesystem::path& file, std::vector<std::string>& errors);

  // Applies every event due at `elapsed` seconds; call once a frame at the input stage.
  void Apply(platform::World& world, platform::Input& input, double elapsed);
  [[nodiscard]] bool finished() const { return next_ >= events_.size(); }
  [[nodiscard]] const std::vector<Event>& events() const { return events_; }

 private:
  void Run(const Event& e, platform::World& world, platform::Input& input);
  std::vector<Event> events_;
  std::string fileName_;
  size_t next_ = 0;
};

}  // namespace courier
