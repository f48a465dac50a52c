#include "app/input_recorder.h"

#include <cstdio>

#include "app/input_script.h"
#include "platform/core/errors.h"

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
  // Beyond what a script may hold the recording could not be replayed: it stops growing.
  if (lines_ + 2 > InputScript::kMaxLines ||
      text_.size() + line.size() + 64 > InputScript::kMaxBytes) {
    if (!full_) {
      full_ = true;
      platform::ReportError(file_.string() + ": the recording is full (" + std::to_string(lines_) +
                            " lines); what is played from now on is not in it");
    }
    return;
  }
  Add(line + '\n');
}

std::string InputRecorder::Open(const std::filesystem::path& file) {
  file_ = file;
  std::string why = out_.Open(file);
  if (why.empty()) why = out_.Write(text_);
  return why.empty() ? why : file.string() + ": cannot write the recording: " + why;
}

bool InputRecorder::Begin(uint64_t seed,
                          const std::vector<std::pair<std::string, int32_t>>& store) {
  Add("seed " + std::to_string(seed) + "\n");
  Add(InputScript::StoreLine(store));
  return failed_.empty();
}

void InputRecorder::Add(const std::string& line) {
  ++lines_;
  text_ += line;
  if (!out_.open() || !failed_.empty()) return;
  if (std::string why = out_.Write(line); !why.empty()) {
    // Said at once, while the player can still stop; the game plays on.
    failed_ = file_.string() + ": cannot write the recording: " + why;
    platform::ReportError(failed_);
  }
}

bool InputRecorder::Finish() {
  char time[32];
  std::snprintf(time, sizeof time, "%.9f", lastTime_);
  Add(std::string(time) + " end\n");
  if (!failed_.empty() || !out_.open()) return failed_.empty();
  if (std::string why = out_.Commit(); !why.empty()) {
    failed_ = file_.string() + ": cannot write the recording: " + why;
    platform::ReportError(failed_);
  }
  return failed_.empty();
}

}  // namespace courier
