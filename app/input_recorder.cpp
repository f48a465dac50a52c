#include "app/input_recorder.h"

#include <cstdio>
#include <fstream>

namespace courier {

void InputRecorder::Record(double elapsed, const platform::PlayerAction& action) {
  // Nine decimals: the replay meets each step's time within half a microsecond.
  char time[32];
  std::snprintf(time, sizeof time, "%.9f ", elapsed);
  std::string line = time;
  switch (action.kind) {
    case platform::PlayerAction::Hold:
      line += "down";
      break;
    case platform::PlayerAction::Release:
      line += "up";
      break;
    case platform::PlayerAction::Secondary:
      line += "press2";
      break;
    case platform::PlayerAction::Pause:
      line += "pause";
      break;
    case platform::PlayerAction::KeyPress:
      line += "key " + std::string(platform::KeyName(action.key));
      break;
    case platform::PlayerAction::Click:
      if (action.buttonPath.find_first_of(" \t#") != std::string::npos) {
        // A script line is split at blanks and cut at '#': such a path cannot be written.
        line = "# " + line + "click on \"" + action.buttonPath + "\" cannot be written";
      } else {
        line += "click " + action.buttonPath;
      }
      break;
  }
  text_ += line + '\n';
}

bool InputRecorder::Save(const std::filesystem::path& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text_;
  out.close();
  if (!out) {
    error = file.string() + ": cannot write the recorded input";
    return false;
  }
  return true;
}

}  // namespace courier
