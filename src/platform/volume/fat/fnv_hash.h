// The 64-bit FNV-1a hash the FAT volume's fixed tables place their entries
// by: cheap on the short names of a DOS path, and every byte counts.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorna {

inline constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

// `hash` taken on over `bytes`.
inline std::uint64_t fnvWith(std::uint64_t hash, std::string_view bytes) {
  constexpr std::uint64_t kPrime = 1099511628211ull;
  for (char c : bytes) hash = (hash ^ std::uint8_t(c)) * kPrime;
  return hash;
}

}  // namespace vorna
