#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A store file that cannot be used. damaged() separates a file that is there but unusable
// (garbage, malformed, another layout, read-only) from a refusal of the surroundings (folder not
// writable, disk full, database busy): only a damaged file is worth setting aside.
class StoreError : public std::runtime_error {
 public:
  StoreError(const std::string& message, bool damaged)
      : std::runtime_error(message), damaged_(damaged) {}
  [[nodiscard]] bool damaged() const noexcept { return damaged_; }

 private:
  bool damaged_;
};

// The store on one SQLite file: a single table, write-ahead log with synchronous=NORMAL, so a
// returned write survives the process being killed (not a power cut). One connection with its
// statements kept prepared; use it from one thread. It holds the file's lock while open, so a
// second store on the same file is refused as busy. Failing reads or writes throw StoreError.
class SqliteStore final : public Store {
 public:
  // Opens or creates the store at file and checks it; throws StoreError if it cannot be used.
  explicit SqliteStore(std::filesystem::path file);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  [[nodiscard]] int32_t GetInt(std::string_view key, int32_t fallback) override;
  void SetInt(std::string_view key, int32_t value) override;
  [[nodiscard]] bool HasKey(std::string_view key) override;
  [[nodiscard]] std::vector<std::pair<std::string, int32_t>> All() override;

  [[nodiscard]] const std::filesystem::path& file() const noexcept { return file_; }

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const noexcept;
  };
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const noexcept;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

  void Check();
  Statement Prepare(const char* sql, std::string_view doing);
  void Exec(const char* sql, std::string_view doing);
  void BindKey(sqlite3_stmt* statement, std::string_view key);
  // Throws the connection's last error, prefixed with the file and what was being done.
  [[noreturn]] void Fail(std::string_view doing) const;

  std::filesystem::path file_;
  std::unique_ptr<sqlite3, CloseDb> db_;
  Statement get_;
  Statement set_;
  Statement all_;
};

struct OpenStoreResult {
  // Null when no usable store could be made; message then says why.
  std::unique_ptr<Store> store;
  // For the caller to print to stderr: why there is no store, or which damaged file was set
  // aside for a fresh one. Empty when the store opened as it was.
  std::string message;
  // Where the damaged file now lives (its -wal/-shm/-journal beside it with the same suffixes).
  std::filesystem::path setAside;
};

// Opens the store at file, creating missing folders. A file that is corrupt, has another layout
// or cannot be opened is renamed to "<file>.corrupt-<YYYYMMDD-HHMMSS>[-N]" (never overwriting
// anything, never deleting it) and a fresh store is started in its place. Failures are reported
// in the result, not thrown.
[[nodiscard]] OpenStoreResult OpenStore(const std::filesystem::path& file);

}  // namespace platform
