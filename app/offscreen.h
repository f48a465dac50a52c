#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace courier {

class Runtime;

// Drawing a headless run offscreen: saves every Nth frame into a folder and makes screenshots
// real PNG files there.
class OffscreenSession {
 public:
  virtual ~OffscreenSession() = default;
  static std::unique_ptr<OffscreenSession> Attach(Runtime& runtime,
                                                  const std::filesystem::path& folder,
                                                  int frameEvery, std::string& error);
};

}  // namespace courier
