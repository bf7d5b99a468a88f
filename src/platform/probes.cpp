/*
 * Answers questions about DOS paths by turning them into directory searches. findFirst and
 * findNext share one search object that lives as long as the process. fileExists and entryExists
 * go through findFirst, so calling either between findFirst and findNext replaces the search being
 * continued. attributeOf runs a search of its own and can be called in between.
 */
#include "platform/probes.h"

#include "platform/directory_search.h"
#include "platform/dos_name.h"
#include "platform/host_paths.h"

namespace vorna {
namespace {

constexpr std::size_t kSearchPatternLimit = 256;
constexpr std::size_t kAttributePathLimit = 255;

DirectorySearch& currentSearch() {
  static DirectorySearch search;
  return search;
}

bool endsInDirectoryMark(std::string_view text) {
  return !text.empty() && (text.back() == ':' || text.back() == '\\' || text.back() == '/');
}

std::string_view upToNul(std::string_view text, std::size_t limit) {
  // substr clamps the limit to the text's length, and when there is no NUL the npos from find
  // keeps all of the cut text.
  text = text.substr(0, limit);
  return text.substr(0, text.find('\0'));
}

}  // namespace

std::string findFirst(std::string_view pattern, std::uint8_t mask) {
  std::string text(upToNul(pattern, kSearchPatternLimit));
  if (endsInDirectoryMark(text)) text += "*.*";
  DirectorySearch& search = currentSearch();
  // Cleared before the path is located, so a pattern that locates nowhere does not leave findNext
  // continuing the earlier search.
  search.clear();
  auto where = locate(text);
  if (!where) return {};
  auto hit = search.first(*where, mask);
  return hit ? hit->name : std::string();
}

std::string findNext() {
  auto hit = currentSearch().next();
  return hit ? hit->name : std::string();
}

std::optional<std::uint8_t> attributeOf(std::string_view path) {
  std::string_view text = upToNul(path, kAttributePathLimit);
  if (hasWildcards(text) || endsInDirectoryMark(text)) return std::nullopt;
  auto where = locate(text);
  if (!where) return std::nullopt;
  DirectorySearch own;  // leaves the current search alone
  auto hit = own.first(*where, 0x37);
  if (!hit) return std::nullopt;
  return hit->attributes;
}

bool isDirectoryAttribute(std::uint8_t attributes) { return (attributes & kAttrDirectory) != 0; }

bool fileExists(std::string_view path) { return !findFirst(path, 0).empty(); }

bool entryExists(std::string_view path) { return !findFirst(path, kAttrDirectory).empty(); }

std::string appendBackslash(std::string_view text) {
  std::string result(text);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

std::string cutBackToLastBackslash(std::string_view text) {
  while (!text.empty() && text.back() != '\\') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace vorna
