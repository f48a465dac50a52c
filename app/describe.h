#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace courier {

// The reference of the scene classes, made from the class registry: each class's one line of
// meaning, its fields with kind, default (of a freshly made component) and line of meaning,
// the members of the records its lists hold, and its operations.

// Plain text for `courier describe [TYPE]`; every class when `type` is empty. Empty when no
// class has that name.
[[nodiscard]] std::string DescribeClasses(std::string_view type);
// The reference as the generated section of docs/scene-format.md, markers included.
[[nodiscard]] std::string ReferenceMarkdown();
// Writes ReferenceMarkdown() over the generated section of the guide at `guide`; false with
// the reason when the file or its markers are missing.
bool UpdateGuide(const std::filesystem::path& guide, std::string& why);
// The generated section of a guide's text, markers included; empty when it has none.
[[nodiscard]] std::string GeneratedSection(const std::string& guideText);

// `courier describe [TYPE] [--markdown] [--update FILE]`; returns the exit status.
int RunDescribe(const std::string& type, bool markdown, const std::filesystem::path& update);

}  // namespace courier
