#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What a key may be: 1 to 255 characters (UTF-8), none of them a control character. Empty when
// `key` is one, else why not ("an empty key", "a key of 300 characters; at most 255").
[[nodiscard]] std::string StoreKeyProblem(std::string_view key);

// The persistent store: 32-bit integers under string keys. A write that has returned is durable
// against a crash of the process.
class Store {
 public:
  virtual ~Store() = default;
  [[nodiscard]] virtual int32_t GetInt(std::string_view key, int32_t fallback) = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  [[nodiscard]] virtual bool HasKey(std::string_view key) = 0;
  // Every key with its value, ordered by key.
  [[nodiscard]] virtual std::vector<std::pair<std::string, int32_t>> All() = 0;
};

}  // namespace platform
