/*
 * Reads a script of timed player events and plays it into the game frame by frame. Load reads the
 * file and hands the text to Parse, which gathers the faults and sorts the events by time. Apply
 * then walks the sorted events with a cursor that only moves forward. Seed and store lines carry
 * no time and are kept apart from the events. Key names are checked while parsing; object paths,
 * buttons and operations only when their event runs, since they depend on the objects in the world
 * at that moment.
 */
#include "app/input_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/parse_number.h"
#include "app/quoted_text.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/media/button.h"
#include "platform/store/store.h"

namespace courier {
namespace {

// Without a '#', find gives npos and substr takes the whole line. A carriage return counts as a
// blank, so files with Windows line ends split the same way.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A nan would break the ordering that the sort in Parse relies on, so only finite times pass.
bool ParseTime(const std::string& text, double& out) {
  return ParseWhole(text, out) && std::isfinite(out) && out >= 0;
}

// key: pressed and let go within the frame; keydown: pressed and held until keyup.
bool IsKeyEvent(const std::string& kind) {
  return kind == "key" || kind == "keydown" || kind == "keyup";
}

// An operation takes a whole number (of 32 bits), a decimal, or a flag as 0 or 1.
std::string ArgumentProblem(const std::string& arg) {
  int64_t whole = 0;
  // The whole-number reading comes first, so that 3000000000 is refused as out of range; read as a
  // decimal it would pass.
  if (ParseWhole(arg, whole)) {
    if (whole >= INT32_MIN && whole <= INT32_MAX) return {};
    return "the argument " + Quoted(arg) + " is out of range (-2^31 to 2^31-1)";
  }
  float number = 0;
  if (ParseWhole(arg, number) && std::isfinite(number)) return {};
  return "the argument " + Quoted(arg) + " is not a number";
}

}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& fileName,
                        std::vector<std::string>& errors) {
  fileName_ = fileName;
  size_t faults = 0;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    if (++lineNo > kMaxLines) {
      errors.push_back(fileName + ": more than " + std::to_string(kMaxLines) +
                       " lines; an input script holds at most that many");
      ++faults;
      break;
    }
    const std::string why = ParseLine(line, lineNo);
    if (why.empty()) continue;
    // Faults past the limit are still counted, for the closing "and N more" line and the result.
    if (++faults <= kMaxErrorsShown) {
      errors.push_back(fileName + ":" + std::to_string(lineNo) + ": " + why);
    }
  }
  if (faults > kMaxErrorsShown) {
    errors.push_back(fileName + ": and " + std::to_string(faults - kMaxErrorsShown) + " more");
  }
  // The sort is stable, so events with the same time run in the order of their lines: "1 down"
  // written above "1 up" presses before it lets go. Apply needs this order, as it stops at the
  // first event that is not yet due.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& x, const Event& y) { return x.time < y.time; });
  return faults == 0;
}

// Returns what is wrong with the line, or an empty string for a good, blank or comment line. A
// timed event is stored only when it has no fault.
std::string InputScript::ParseLine(const std::string& line, int lineNo) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return {};
  if (w[0] == "seed" || w[0] == "store") return ParseStart(line, w);
  Event e;
  e.line = lineNo;
  if (!ParseTime(w[0], e.time)) return Quoted(w[0]) + " is not a time in seconds";
  if (w.size() < 2) return "an event is missing after the time";
  e.kind = w[1];
  std::string why = ParseEvent(w, e);
  if (e.kind == "end") {
    // Repeating "2 end" is accepted, but "2 end" followed by "3 end" is a fault.
    if (end_ && *end_ != e.time) why = "a second end";
    end_ = e.time;
  }
  if (why.empty()) events_.push_back(std::move(e));
  return why;
}

// The event's arguments into `e`; clears e.kind when the event is unknown.
std::string InputScript::ParseEvent(const std::vector<std::string>& w, Event& e) {
  // ParseLine has already made sure of a time and an event word, so this unsigned subtraction
  // cannot wrap below zero.
  const size_t args = w.size() - 2;
  if (e.kind == "down" || e.kind == "up" || e.kind == "press2" || e.kind == "pause" ||
      e.kind == "end") {
    return args == 0 ? std::string() : e.kind + " takes no arguments";
  }
  if (IsKeyEvent(e.kind) || e.kind == "click") {
    if (args != 1)
      return e.kind + (IsKeyEvent(e.kind) ? " needs one key" : " needs one object path");
    e.a = w[2];
    // Run dereferences the result of ParseKey without a test, so an unknown key must be stopped
    // here.
    if (IsKeyEvent(e.kind) && !platform::ParseKey(e.a)) return "unknown key " + Quoted(e.a);
    return {};
  }
  if (e.kind == "call") {
    if (args != 2 && args != 3) {
      return "call needs an object path, an operation and at most one argument";
    }
    e.a = w[2];
    e.b = w[3];
    if (args == 3) e.arg = w[4];
    return args == 3 ? ArgumentProblem(e.arg) : std::string();
  }
  // Copied before the clear, because the message still quotes the word.
  const std::string kind = e.kind;
  e.kind.clear();
  return "unknown event " + Quoted(kind) +
         " (down, up, press2, pause, key, keydown, keyup, click, call, end)";
}

// "seed N" or "store "KEY" VALUE": how the run starts.
std::string InputScript::ParseStart(const std::string& line, const std::vector<std::string>& w) {
  if (w[0] == "seed") {
    uint64_t seed = 0;
    if (w.size() != 2 || !ParseWhole(w[1], seed)) return "seed needs one whole number, 0 to 2^64-1";
    // The same seed may be given twice; only a different one is refused. A second store line is
    // refused even when it is equal.
    if (seed_ && *seed_ != seed) return "a second seed";
    seed_ = seed;
    return {};
  }
  // A JSON object, read from the line as written: keys may hold blanks and '#'.
  const nlohmann::json keys =
      nlohmann::json::parse(line.substr(line.find("store") + 5), nullptr, false);
  // The parse runs with exceptions off: malformed JSON gives a discarded value, which is not an
  // object and so ends here too.
  if (!keys.is_object()) return "store needs an object of keys and whole numbers, as {\"Cash\": 5}";
  if (store_) return "a second store";
  StoreKeys entries;
  for (const auto& [key, value] : keys.items()) {
    if (std::string why = platform::StoreKeyProblem(key); !why.empty()) {
      return "store: " + why + " " + Quoted(key);
    }
    // The type test must come first, as get would throw on a string. A value of 5.0 is refused
    // because JSON reads it as a decimal.
    if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
        value.get<int64_t>() > INT32_MAX) {
      return "store: " + Quoted(key) + " needs a whole number from -2^31 to 2^31-1";
    }
    entries.emplace_back(key, static_cast<int32_t>(value.get<int64_t>()));
  }
  // Set only after all entries have passed, so a faulty line leaves no partial store.
  store_ = std::move(entries);
  return {};
}

// Writes the line that ParseStart reads back. dump without an indent escapes line breaks inside
// keys, so the object stays on one line.
std::string InputScript::StoreLine(const StoreKeys& keys) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : keys) object[key] = value;
  return "store " + object.dump() + "\n";
}

bool InputScript::Load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(file.string() +
                     ": cannot open the input script: " + std::generic_category().message(errno));
    return false;
  }
  // Read to one byte past the limit: enough to know, without reading a huge file whole.
  std::string text;
  char chunk[1 << 16];
  // The last chunk is usually short, which makes the read fail although it delivered bytes;
  // testing gcount instead of the stream keeps them.
  while (text.size() <= kMaxBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  // Reaching the end of the file sets only eof and fail, so bad means a real read error.
  if (in.bad()) {
    errors.push_back(file.string() + ": cannot read the input script");
    return false;
  }
  if (text.size() > kMaxBytes) {
    errors.push_back(file.string() + ": larger than " + std::to_string(kMaxBytes >> 20) +
                     " MiB; an input script holds at most that");
    return false;
  }
  return Parse(text, file.string(), errors);
}

// Runs every event that has come due since the last call. At 60 frames a second, an event at
// 0.016667 runs in the frame at 0.0166667 thanks to the slack, while one at 0.02 waits for the
// frame at 0.0333333.
void InputScript::Apply(platform::World& world, platform::Input& input, double elapsed) {
  // Half a microsecond of slack: times written as decimals meet frames counted in 1/60 s.
  while (next_ < events_.size() && events_[next_].time <= elapsed + 5e-7) {
    Run(events_[next_], world, input);
    ++next_;
  }
}

// A fault found here is reported with the script's line number, and the run goes on.
void InputScript::Run(const Event& e, platform::World& world, platform::Input& input) {
  auto warn = [&](const std::string& why) {
    platform::ReportErrorF("%s:%d: %s", fileName_.c_str(), e.line, why.c_str());
  };
  if (e.kind == "down") {
    input.SetPrimaryHeld(true);
  } else if (e.kind == "up") {
    input.SetPrimaryHeld(false);
  } else if (e.kind == "press2") {
    input.PressSecondary();
  } else if (e.kind == "pause") {
    input.RequestPause();
  } else if (e.kind == "key") {
    input.PressKey(*platform::ParseKey(e.a));
  } else if (e.kind == "keydown" || e.kind == "keyup") {
    input.SetKeyHeld(*platform::ParseKey(e.a), e.kind == "keydown");
  } else if (e.kind == "end") {
    // The runner stops the run here.
  } else {
    // Only click and call get this far, since ParseEvent lets no other kind through.
    platform::Object* o = world.FindByPath(e.a);
    if (!o) return warn("no object at " + Quoted(e.a));
    if (e.kind == "click") {
      auto* button = o->Get<platform::Button>();
      if (!button) return warn(Quoted(e.a) + " has no Button");
      if (!button->Click()) warn("the button " + Quoted(e.a) + " did not take the click");
      return;
    }
    // The text is given as a string, a whole number and a decimal together, because parsing
    // settled only that it is a number. Without an argument, present is not set here.
    platform::OpArg arg;
    if (!e.arg.empty()) {
      arg.present = true;
      arg.s = e.arg;
      FromChars(e.arg.data(), e.arg.data() + e.arg.size(), arg.i);
      FromChars(e.arg.data(), e.arg.data() + e.arg.size(), arg.f);
    }
    if (!world.CallOperation(*o, e.b, arg)) {
      warn("no operation " + Quoted(e.b) + " on " + Quoted(e.a));
    }
  }
}

}  // namespace courier
