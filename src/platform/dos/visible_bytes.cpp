/*
 * Copies the text up to its trailing blanks, control bytes turned to hex, then writes one "<20>"
 * for each blank that was trimmed.
 */
#include "platform/dos/visible_bytes.h"

#include "platform/dos/blanks.h"

namespace vorna {
namespace {

void appendHex(std::string& out, unsigned char byte) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out.append(1, '<').append(1, kHex[byte >> 4]).append(1, kHex[byte & 0x0F]).append(1, '>');
}

}  // namespace

std::string visibleBytes(std::string_view text) {
  std::string_view kept = trimTrailingBlanks(text);
  std::string shown;
  for (char c : kept) {
    // Where plain char is signed, bytes from 0x80 up would be negative and pass as below 0x20.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      appendHex(shown, byte);
    else
      shown += c;
  }
  for (std::size_t i = kept.size(); i < text.size(); ++i) appendHex(shown, ' ');
  return shown;
}

}  // namespace vorna
