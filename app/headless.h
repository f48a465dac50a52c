#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace courier {

struct HeadlessOptions {
  std::filesystem::path content;
  std::filesystem::path store;
  std::string scene = "0";
  std::filesystem::path input;
  bool autoplay = false;
  bool player = false;  // with autoplay: the player model instead of the built-in driver
  std::string driver;   // --autoplay's value: "driver" or "player"; empty without the flag
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  int fps = 60;
  std::optional<uint64_t> seed;
  std::filesystem::path render;
  int frameEvery = 1;
  std::filesystem::path dump;
  bool logTime = false;  // implies log
  bool log = false;      // the debug log's lines on standard output; else they are dropped
  bool quiet = false;    // no closing line on the result
};

class Runtime;
class InputScript;

// Reads the --input script, if any, before anything else starts: a rejected script leaves no
// store behind. False with every fault reported.
bool LoadInputScript(const HeadlessOptions& options, InputScript& script);

// Runs the game on a fixed step with no window; ends with one line on the result on standard
// output (unless quiet). Returns the exit status (0 done, 1 content or store error).
int RunHeadless(const HeadlessOptions& options);

// What both ways of playing do first: check the content, resolve the first scene, open the
// store and start it as `script` says, if it says (a recording's seed and starting store). Null
// with `exitStatus` set (and the reason reported) when the game cannot start.
std::unique_ptr<Runtime> StartGame(const HeadlessOptions& options, const InputScript& script,
                                   int& firstScene, int& exitStatus);

}  // namespace courier
