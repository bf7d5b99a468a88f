/*
 * Passes text of plain bytes through and single-quotes the rest, so that a shell reads it back as
 * one word.
 */
#include "platform/disk/shell_word.h"

namespace vorna {
namespace {

bool isPlainByte(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("%+,-./:=@_").find(c) != std::string_view::npos;
}

}  // namespace

std::string shellWord(std::string_view text) {
  // Empty text becomes '', since a bare empty word would vanish from the command.
  bool plain = !text.empty();
  for (char c : text) plain = plain && isPlainByte(c);
  if (plain) return std::string(text);
  std::string word = "'";
  for (char c : text) {
    if (c == '\'')
      word += "'\\''";
    else
      word += c;
  }
  word += '\'';
  return word;
}

}  // namespace vorna
