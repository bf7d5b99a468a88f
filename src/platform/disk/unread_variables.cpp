/*
 * Picks from a list of environment names those that carry the program's prefix but are not read,
 * and words a note for each. A name is first tested exactly, then in capitals, and only one that
 * fails both is measured against the read names by edit distance. The order matters: the distance
 * ignores case, so it could not tell a wrong case from a right name. Nothing is kept between
 * calls.
 */
#include "platform/disk/unread_variables.h"

#include <algorithm>
#include <array>

#include "platform/dos/dos_name.h"
#include "platform/dos/visible_bytes.h"

namespace vorna {
namespace {

constexpr std::string_view kPrefix = "VORNACHK_";
constexpr std::string_view kDrive = "VORNACHK_DRIVE_";
constexpr std::string_view kPartition = "VORNACHK_PARTITION_";
constexpr std::string_view kWholeNames[] = {"VORNACHK_CWD", "VORNACHK_TRACE"};

// Names longer than this are far from every read name; comparing only their
// first bytes keeps the table of distances fixed in size.
constexpr std::size_t kLongestCompared = 40;

char capital(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool isLetter(char c) { return capital(c) >= 'A' && capital(c) <= 'Z'; }

// Exactly one capital must follow the stem: VORNACHK_DRIVE_C passes, VORNACHK_DRIVE_c and
// VORNACHK_DRIVE_CD do not.
bool isLetterVariable(std::string_view name, std::string_view stem) {
  return name.size() == stem.size() + 1 && name.starts_with(stem) && name.back() >= 'A' &&
         name.back() <= 'Z';
}

// The restricted edit distance (optimal string alignment), letter case aside.
std::size_t distance(std::string_view a, std::string_view b) {
  a = a.substr(0, std::min(a.size(), kLongestCompared));
  b = b.substr(0, std::min(b.size(), kLongestCompared));
  // d[i][j] is the distance between the first i bytes of a and the first j of b; row and column 0
  // stand for an empty prefix.
  std::array<std::array<std::size_t, kLongestCompared + 1>, kLongestCompared + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = capital(a[i - 1]) == capital(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours count as one step: CDW against CWD costs 1 here, where two
      // substitutions would cost 2.
      if (i > 1 && j > 1 && capital(a[i - 1]) == capital(b[j - 2]) &&
          capital(a[i - 2]) == capital(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The read name that a case-blind comparison makes of `name`, if any.
std::string readNameInOtherCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = capital(c);
  return isReadVariable(upper) ? upper : std::string();
}

}  // namespace

bool isReadVariable(std::string_view name) {
  if (isLetterVariable(name, kDrive) || isLetterVariable(name, kPartition)) return true;
  return std::find(std::begin(kWholeNames), std::end(kWholeNames), name) != std::end(kWholeNames);
}

std::string nearestReadVariable(std::string_view name) {
  std::string best;
  std::size_t bestDistance = 0;
  auto consider = [&](std::string candidate) {
    std::size_t d = distance(name, candidate);
    // The first candidate is taken whatever its distance; later ones must be strictly nearer, so a
    // tie keeps the earlier. VORNACHK_DRIVE_ is 1 away from each drive name and gets
    // VORNACHK_DRIVE_A.
    if (best.empty() || d < bestDistance) {
      best = std::move(candidate);
      bestDistance = d;
    }
  };
  bool letterAtEnd = name.size() >= 2 && name[name.size() - 2] == '_' && isLetter(name.back());
  std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The last byte is known to be a letter, so the index lies in 0 to 25. VORNACHK_DRV_d leaves two
  // candidates, and VORNACHK_DRIVE_D wins at distance 2.
  if (letterAtEnd) letters = std::string_view(&letters[std::size_t(capital(name.back()) - 'A')], 1);
  for (char letter : letters) {
    consider(std::string(kDrive) + letter);
    consider(std::string(kPartition) + letter);
  }
  if (!letterAtEnd)
    for (std::string_view whole : kWholeNames) consider(std::string(whole));
  return best;
}

std::vector<std::string> unreadVariableNotes(const std::vector<std::string>& names) {
  std::vector<std::string> notes;
  for (const std::string& name : names) {
    if (name.size() < kPrefix.size() ||
        !sameNameIgnoringCase(std::string_view(name).substr(0, kPrefix.size()), kPrefix))
      continue;
    if (isReadVariable(name)) continue;
    std::string sameInCase = readNameInOtherCase(name);
    // An empty sameInCase does not start with the stem, so a misspelt name goes on to the
    // nearest-name note.
    if (sameInCase.starts_with(kDrive)) continue;  // told with the drive's mapping
    std::string note = "vornachk: ";
    note.append(visibleBytes(name)).append(" is not read; ");
    if (!sameInCase.empty())
      note.append("the variable is ").append(sameInCase);
    else
      note.append("the nearest name read is ").append(nearestReadVariable(name));
    notes.push_back(std::move(note));
  }
  return notes;
}

}  // namespace vorna
