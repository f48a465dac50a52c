/*
 * Finds the known name nearest to a misspelt one by counting edits between lower-cased copies, and
 * words the hint for a message. Suggest asks ClosestName first and lists the known names only when
 * that returns an empty string.
 */
#include "platform/scene/suggest.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits (insert, delete, replace, swap of neighbours) between two lower-cased names.
size_t Distance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Swapped neighbours cost one edit, not two: "form" is 1 from "from", just within the
      // allowance of a four-letter name.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string ClosestName(std::string_view wrong, const std::vector<std::string>& known) {
  const std::string w = Lower(wrong);
  // A typo allowance that grows with the name: one edit in a short name, up to three.
  const size_t allowed = std::clamp<size_t>(w.size() / 4, 1, 3);
  std::string best;
  // One past the allowance, so the strict comparison below accepts up to `allowed` edits and keeps
  // the earlier name on a tie.
  size_t bestDistance = allowed + 1;
  for (const std::string& k : known) {
    const std::string l = Lower(k);
    size_t d = Distance(w, l);
    // "Follower" for "PathFollower": a name that starts or ends the known one.
    const bool part = w.size() >= 4 &&
                      (l.rfind(w, 0) == 0 ||
                       (l.size() > w.size() && l.compare(l.size() - w.size(), w.size(), w) == 0));
    // "Follower" is 4 edits from "PathFollower" but allows 2, so the distance is capped at 2; a
    // name 1 edit away still wins.
    if (part) d = std::min(d, allowed);
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return Lower(a) == Lower(b);
}

std::string Suggest(std::string_view wrong, std::vector<std::string> known) {
  if (known.empty()) return "";
  const std::string close = ClosestName(wrong, known);
  if (!close.empty()) return "; did you mean \"" + close + "\"?";
  // std::unique drops only adjacent duplicates, so the sort must come first.
  std::sort(known.begin(), known.end());
  known.erase(std::unique(known.begin(), known.end()), known.end());
  std::string list;
  for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
  return "; known: " + list;
}

}  // namespace platform
