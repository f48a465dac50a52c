#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/media/input.h"

namespace courier {

// A scripted player: one event a line, "TIME EVENT [ARGS]", '#' starts a comment. TIME is in
// seconds since the start of the run, unscaled, so a script can still click retry while the
// game is frozen. Events: down, up (primary pointer), press2 (secondary pointer), key K (pressed
// and let go), keydown K / keyup K (held in between), click PATH (the button at that object path),
// call PATH OPERATION [NUMBER] (an operation by name, as a button or an animation event would),
// end (the run stops here). Two lines without a time say how the run starts, as a recording
// writes them: "seed N" (the random seed) and "store {"KEY": VALUE, ...}" (every key of the store
// it starts from, as a JSON object).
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
  using StoreKeys = std::vector<std::pair<std::string, int32_t>>;

  // What one script may hold: beyond these a file is refused before it is played.
  static constexpr size_t kMaxBytes = 16u << 20;
  static constexpr int kMaxLines = 500'000;
  // Faults listed per file; the rest are counted ("and N more").
  static constexpr size_t kMaxErrorsShown = 20;

  // Parses a script; false with every fault in `errors` ("FILE:LINE: what").
  bool Parse(const std::string& text, const std::string& fileName,
             std::vector<std::string>& errors);
  bool Load(const std::filesystem::path& file, std::vector<std::string>& errors);

  // Applies every event due at `elapsed` seconds; call once a frame at the input stage.
  void Apply(platform::World& world, platform::Input& input, double elapsed);
  [[nodiscard]] bool finished() const { return next_ >= events_.size(); }
  [[nodiscard]] const std::vector<Event>& events() const { return events_; }
  [[nodiscard]] std::optional<uint64_t> seed() const { return seed_; }
  // None when the script does not say how the store starts.
  [[nodiscard]] const std::optional<StoreKeys>& store() const { return store_; }
  [[nodiscard]] std::optional<double> endTime() const { return end_; }
  // The time of the last event; 0 for a script without events.
  [[nodiscard]] double lastTime() const { return events_.empty() ? 0 : events_.back().time; }

  // The "store" line of a starting store.
  [[nodiscard]] static std::string StoreLine(const StoreKeys& keys);

 private:
  // One line's fault, or empty.
  std::string ParseLine(const std::string& line, int lineNo);
  std::string ParseEvent(const std::vector<std::string>& w, Event& e);
  std::string ParseStart(const std::string& line, const std::vector<std::string>& w);
  void Run(const Event& e, platform::World& world, platform::Input& input);

  std::vector<Event> events_;
  std::optional<uint64_t> seed_;
  std::optional<StoreKeys> store_;
  std::optional<double> end_;
  std::string fileName_;
  size_t next_ = 0;
};

}  // namespace courier
