#pragma once
#include <filesystem>
#include <string>

namespace courier {

// A record of the content folders that passed the content check, so that a start does not
// check a folder again while none of its files, nor the program, has changed: the check costs
// more than the rest of the start. A folder that failed is never recorded.

// Every file under `folder` (relative path, size, modification time) and the running program;
// empty when the folder cannot be read.
[[nodiscard]] std::string ContentFingerprint(const std::filesystem::path& folder);
// Where the fingerprint of `folder`'s last passed check is kept: one file per folder in the
// player's cache folder (DefaultUserFolders); empty when there is none, and then nothing is kept.
[[nodiscard]] std::filesystem::path CheckRecordFile(const std::filesystem::path& folder);
[[nodiscard]] bool PassedBefore(const std::filesystem::path& folder,
                                const std::string& fingerprint);
// Best effort: a record that cannot be written only means the next start checks again.
void RecordPass(const std::filesystem::path& folder, const std::string& fingerprint);

}  // namespace courier
