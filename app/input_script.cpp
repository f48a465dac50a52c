/*
 * Turns script text into events sorted by time, then feeds them to the game as its clock reaches
 * them. Load reads a file and hands its text to Parse, which checks it line by line. Apply walks
 * the sorted list with the cursor next_, and Run turns one event into an input call, a button
 * click or an operation of the world. Faults in the text go to the caller's list; those met in
 * play, such as a missing object, are reported and the script goes on.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/parse_number.h"
#include "app/quoted_text.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/media/button.h"

namespace courier {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  // Without a '#', find gives npos and substr keeps the whole line. "3 click A/B # go" gives "3",
  // "click" and "A/B".
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool ParseTime(const std::string& text, double& out) {
  // A NaN must not get through: it has no place in the order that the sort by time relies on.
  return ParseWhole(text, out) && std::isfinite(out) && out >= 0;
}

// key: pressed and let go within the frame; keydown: pressed and held until keyup.
bool IsKeyEvent(const std::string& kind) {
  return kind == "key" || kind == "keydown" || kind == "keyup";
}

}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& fileName,
                        std::vector<std::string>& errors) {
  fileName_ = fileName;
  // The caller's list may already hold faults, so success is judged by whether it grew here.
  const size_t before = errors.size();
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      errors.push_back(fileName + ":" + std::to_string(lineNo) + ": " + why);
    };
    Event e;
    e.line = lineNo;
    if (!ParseTime(w[0], e.time)) {
      fail(Quoted(w[0]) + " is not a time in seconds");
      continue;
    }
    if (w.size() < 2) {
      fail("an event is missing after the time");
      continue;
    }
    e.kind = w[1];
    // At least two words are certain here, so the unsigned subtraction cannot wrap.
    const size_t args = w.size() - 2;
    if (e.kind == "down" || e.kind == "up" || e.kind == "press2" || e.kind == "pause") {
      if (args != 0) fail(e.kind + " takes no arguments");
    } else if (IsKeyEvent(e.kind) || e.kind == "click") {
      if (args != 1) {
        fail(e.kind + (IsKeyEvent(e.kind) ? " needs one key" : " needs one object path"));
      } else {
        e.a = w[2];
      }
      // Run dereferences ParseKey's result without a test, so an unknown key has to be caught
      // here.
      if (IsKeyEvent(e.kind) && args == 1 && !platform::ParseKey(e.a)) {
        fail("unknown key " + Quoted(e.a));
      }
    } else if (e.kind == "call") {
      if (args != 2 && args != 3) {
        fail("call needs an object path, an operation and at most one argument");
      } else {
        e.a = w[2];
        e.b = w[3];
        if (args == 3) e.arg = w[4];
      }
    } else {
      fail("unknown event " + Quoted(e.kind) +
           " (down, up, press2, pause, key, keydown, keyup, click, call)");
      continue;
    }
    // A line with a wrong argument still gets here, so the events are fit for Apply only if Parse
    // returned true.
    events_.push_back(std::move(e));
  }
  // Stable, so events with the same time keep their order in the script: a down and an up both at
  // 2.0 stay in that order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& x, const Event& y) { return x.time < y.time; });
  return errors.size() == before;
}

bool InputScript::Load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::ifstream in(file);
  if (!in) {
    errors.push_back(file.string() + ": cannot open the input script");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string(), errors);
}

// An event at 0.016667 lies about 3.3e-7 s after the frame at 1/60 s, so the slack plays it in
// that frame, not the next. Events due together run in one call, in order.
void InputScript::Apply(platform::World& world, platform::Input& input, double elapsed) {
  // Half a microsecond of slack: times written as decimals meet frames counted in 1/60 s.
  while (next_ < events_.size() && events_[next_].time <= elapsed + 5e-7) {
    Run(events_[next_], world, input);
    ++next_;
  }
}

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
  } else {
    // Only click and call are left here, as Parse refuses other kinds; both name an object by its
    // path.
    platform::Object* o = world.FindByPath(e.a);
    if (!o) return warn("no object at " + Quoted(e.a));
    if (e.kind == "click") {
      auto* button = o->Get<platform::Button>();
      if (!button) return warn(Quoted(e.a) + " has no Button");
      if (!button->Click()) warn("the button " + Quoted(e.a) + " did not take the click");
      return;
    }
    platform::OpArg arg;
    if (!e.arg.empty()) {
      arg.present = true;
      arg.s = e.arg;
      // Both numbers are tried and the results ignored: "12" fills both, while text that is no
      // number leaves them as they were and goes along in arg.s.
      FromChars(e.arg.data(), e.arg.data() + e.arg.size(), arg.i);
      FromChars(e.arg.data(), e.arg.data() + e.arg.size(), arg.f);
    }
    if (!world.CallOperation(*o, e.b, arg)) {
      warn("no operation " + Quoted(e.b) + " on " + Quoted(e.a));
    }
  }
}

}  // namespace courier
