#include "model/path_hash.hpp"

#include <cstring>

namespace kestrol {

namespace {

constexpr std::uint64_t Avalanche(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::uint64_t PathHash(std::string_view path) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ path.size();
  const char* p = path.data();
  std::size_t n = path.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
  }
  if (n > 0) {
    // The last 1-7 bytes by whole loads: copied byte by byte into a word, they would be read
    // back with a store-forwarding stall in every hash.
    std::uint64_t w;
    if (path.size() >= 8) {
      std::memcpy(&w, p + n - 8, 8);  // the word that ends with the path, down to its last n
      w >>= 64 - 8 * n;
    } else if (n >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + n - 4, 4);
      w = lo | std::uint64_t{hi} << (8 * (n - 4));
    } else {
      const auto byte = [&](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(p[i])};
      };
      w = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
  }
  return Avalanche(h);
}

std::uint64_t PathHashPlain(std::string_view path) {
  const auto byte = [&](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(path[i])};
  };
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ path.size();
  std::size_t at = 0;
  for (; path.size() - at >= 8; at += 8) {
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < 8; ++k) w |= byte(at + k) << (8 * k);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
  }
  const std::size_t n = path.size() - at;
  if (n > 0) {
    // The last n bytes as a word; of a path shorter than 4 bytes, its first, middle and last.
    std::uint64_t w = 0;
    if (path.size() >= 4) {
      for (std::size_t k = 0; k < n; ++k) w |= byte(at + k) << (8 * k);
    } else {
      w = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
  }
  return Avalanche(h);
}

}  // namespace kestrol
