// Byte scans that run over every line of a list, each a vector routine with its plain twin
// beside it. The plain twin is the rule; the vector one gives the same answer faster and is
// chosen in the unnamed function, at one place, where SSE2 is there (every x86-64). The tests
// compare the two on random input (tests/model/byte_scan_test.cpp).
//
// Measured (bench/README.md): a pass over a 200 MB list spends most of its time finding line
// ends; one 64-byte mask of LFs and a count of trailing zeros a line beat a memchr call per line
// by a good part of the pass. Most lines hold no CR or LF but at their end, and one 16-byte
// test for both costs less than a search for each. The family kinds' sections look at every
// line's leading blanks and for a form feed or an ESC in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrol {

// The line ends (`end`: LF, or CR) among the 64 bytes at `p`, bit i for p[i].
inline std::uint64_t LineFeedMaskPlain(const char* p, char end) {
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= std::uint64_t{p[i] == end} << i;
  return mask;
}

// Whether `text` holds a CR or an LF.
inline bool HoldsLineBreakPlain(std::string_view text) {
  for (const char c : text)
    if (c == '\n' || c == '\r') return true;
  return false;
}

// Whether `text` holds a form feed or an ESC (a family line's body needs cleaning then).
inline bool HoldsFormFeedOrEscPlain(std::string_view text) {
  for (const char c : text)
    if (c == '\x0c' || c == '\x1b') return true;
  return false;
}

// Whether `text` holds `a` or `b` (detection asks each line for the marks of a captured session).
inline bool HoldsEitherPlain(std::string_view text, char a, char b) {
  for (const char c : text)
    if (c == a || c == b) return true;
  return false;
}

// Whether `text` holds a form feed, an ESC, a backspace or a '?': a line without any is its
// own body (its CR aside) and holds no mark of a captured session.
inline bool HoldsBodyOrSessionMarkPlain(std::string_view text) {
  for (const char c : text)
    if (c == '\x0c' || c == '\x1b' || c == '\b' || c == '?') return true;
  return false;
}

// The blanks that begin `text`.
inline std::size_t LeadingBlanksPlain(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

#if defined(__SSE2__)
[[gnu::always_inline]] inline std::uint64_t LineFeedMaskSse2(const char* p, char end) {
  const __m128i lf = _mm_set1_epi8(end);
  const auto part = [&](int at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))};
  };
  return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
}

// 16 bytes at a time; the last 16 overlap what was looked at, so no load passes the text's end.
inline bool HoldsLineBreakSse2(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 16) return HoldsLineBreakPlain(text);
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  auto any = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))) != 0;
  };
  for (std::size_t i = 0; i + 16 <= n; i += 16)
    if (any(i)) return true;
  return any(n - 16);
}

// As HoldsLineBreakSse2. Two memchr calls, which this replaces, cost more than the scan on lines
// this short: a LISTEM search spent a tenth of its time there.
inline bool HoldsFormFeedOrEscSse2(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 16) return HoldsFormFeedOrEscPlain(text);
  const __m128i ff = _mm_set1_epi8('\x0c');
  const __m128i esc = _mm_set1_epi8('\x1b');
  auto any = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, ff), _mm_cmpeq_epi8(v, esc))) != 0;
  };
  for (std::size_t i = 0; i + 16 <= n; i += 16)
    if (any(i)) return true;
  return any(n - 16);
}

inline bool HoldsEitherSse2(std::string_view text, char a, char b) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 16) return HoldsEitherPlain(text, a, b);
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  auto any = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))) != 0;
  };
  for (std::size_t i = 0; i + 16 <= n; i += 16)
    if (any(i)) return true;
  return any(n - 16);
}

inline bool HoldsBodyOrSessionMarkSse2(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 16) return HoldsBodyOrSessionMarkPlain(text);
  const __m128i ff = _mm_set1_epi8('\x0c');
  const __m128i esc = _mm_set1_epi8('\x1b');
  const __m128i bs = _mm_set1_epi8('\b');
  const __m128i q = _mm_set1_epi8('?');
  auto any = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, ff), _mm_cmpeq_epi8(v, esc)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, bs), _mm_cmpeq_epi8(v, q)));
    return _mm_movemask_epi8(m) != 0;
  };
  for (std::size_t i = 0; i + 16 <= n; i += 16)
    if (any(i)) return true;
  return any(n - 16);
}

// 16 at a time, the rest byte by byte: a continuation line's indent of 30 and more blanks was
// a fifth of a family section's reading one byte at a time.
inline std::size_t LeadingBlanksSse2(std::string_view text) {
  std::size_t i = 0;
  const __m128i blank = _mm_set1_epi8(' ');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const unsigned other =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank))) & 0xFFFFu;
    if (other != 0) return i + static_cast<std::size_t>(__builtin_ctz(other));
  }
  return i + LeadingBlanksPlain(text.substr(i));
}
#endif

// The routines the program calls.
[[gnu::always_inline]] inline std::uint64_t LineFeedMask(const char* p, char end) {
#if defined(__SSE2__)
  return LineFeedMaskSse2(p, end);
#else
  return LineFeedMaskPlain(p, end);
#endif
}

inline bool HoldsLineBreak(std::string_view text) {
#if defined(__SSE2__)
  return HoldsLineBreakSse2(text);
#else
  return HoldsLineBreakPlain(text);
#endif
}

inline bool HoldsFormFeedOrEsc(std::string_view text) {
#if defined(__SSE2__)
  return HoldsFormFeedOrEscSse2(text);
#else
  return HoldsFormFeedOrEscPlain(text);
#endif
}

inline bool HoldsEither(std::string_view text, char a, char b) {
#if defined(__SSE2__)
  return HoldsEitherSse2(text, a, b);
#else
  return HoldsEitherPlain(text, a, b);
#endif
}

inline bool HoldsBodyOrSessionMark(std::string_view text) {
#if defined(__SSE2__)
  return HoldsBodyOrSessionMarkSse2(text);
#else
  return HoldsBodyOrSessionMarkPlain(text);
#endif
}

inline std::size_t LeadingBlanks(std::string_view text) {
#if defined(__SSE2__)
  return LeadingBlanksSse2(text);
#else
  return LeadingBlanksPlain(text);
#endif
}

}  // namespace kestrol
