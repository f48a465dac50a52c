#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace courier::testing {

struct CourierResult {
  int status = -1;
  std::string out;  // stdout and stderr together, or one of them
};

enum class Streams { Both, StdoutOnly, StderrOnly };

// Runs build/bin/courier with `args` (shell words) and collects what it writes. `env` goes
// before the program, as env(1) arguments: "-u DISPLAY", "XDG_DATA_HOME=/tmp/x".
inline CourierResult RunCourier(const std::string& args, Streams streams = Streams::Both,
                                const std::string& env = "") {
  const std::string cmd = "env " + env + " " + std::string(COURIER_BINARY_DIR) + "/bin/courier " +
                          args +
                          (streams == Streams::Both         ? " 2>&1"
                           : streams == Streams::StdoutOnly ? " 2>/dev/null"
                                                            : " 2>&1 >/dev/null");
  CourierResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace courier::testing
