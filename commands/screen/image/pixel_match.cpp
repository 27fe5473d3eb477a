// Colour matching of rows of pixels: a plain loop, and SSE2 and AVX2 forms on x86.
//
// A pixel matches when every byte's absolute difference from the wanted pixel is within
// that byte's limit. The vector forms compute it bytewise as (max - min) minus the limit
// with unsigned saturation, which is zero exactly when the byte is within its limit, and
// then ask which 32-bit lanes are zero throughout; when no difference is allowed they
// compare the colour bytes for equality instead. Words of the row with only a few
// positions left are checked pixel by pixel, which is what most rows come to after a
// sample or two. The vector forms are compiled for their own instruction sets with
// target attributes and chosen at run time, so the 32-bit build (whose baseline has no
// SSE2) and the 64-bit build share one source.
#include "commands/screen/image/pixel_match.h"

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DOROVEV_X86_FILTERS 1
#endif

namespace dorovev::screen {
namespace {

// Below this many positions left in a word, single pixels are cheaper than a vector run.
constexpr int sparse_word = 5;

std::size_t run_length(std::size_t positions, std::size_t word) {
  return std::min<std::size_t>(64, positions - 64 * word);
}

std::uint64_t match_run_plain(const std::uint32_t* pixels, std::size_t count, std::uint32_t wanted,
                              ChannelLimits limits) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (pixel_matches(pixels[i], wanted, limits)) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

std::uint64_t keep_sparse(const std::uint32_t* pixels, std::uint64_t word, std::uint32_t wanted, ChannelLimits limits) {
  for (std::uint64_t rest = word; rest != 0; rest &= rest - 1) {
    const int b = std::countr_zero(rest);
    if (!pixel_matches(pixels[b], wanted, limits)) word &= ~(std::uint64_t{1} << b);
  }
  return word;
}

// The row loop shared by every form: `match_run` gives the bits of up to 64 pixels.
template <typename MatchRun>
inline __attribute__((always_inline)) bool filter_row_with(MatchRun match_run, const std::uint32_t* pixels,
                                                           std::size_t positions, std::uint32_t wanted,
                                                           ChannelLimits limits, std::uint64_t* bits, bool first) {
  const std::size_t words = (positions + 63) / 64;
  std::uint64_t any = 0;
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint32_t* run = pixels + 64 * w;
    std::uint64_t word;
    if (first) {
      word = match_run(run, run_length(positions, w));
    } else {
      word = bits[w];
      if (word == 0) continue;
      word = std::popcount(word) < sparse_word ? keep_sparse(run, word, wanted, limits)
                                               : word & match_run(run, run_length(positions, w));
    }
    bits[w] = word;
    any |= word;
  }
  return any != 0;
}

bool filter_row_plain(const std::uint32_t* pixels, std::size_t positions, std::uint32_t wanted, ChannelLimits limits,
                      std::uint64_t* bits, bool first) {
  return filter_row_with(
      [&](const std::uint32_t* run, std::size_t count) { return match_run_plain(run, count, wanted, limits); }, pixels,
      positions, wanted, limits, bits, first);
}

#ifdef DOROVEV_X86_FILTERS

__attribute__((target("sse2"))) bool filter_row_sse2(const std::uint32_t* pixels, std::size_t positions,
                                                     std::uint32_t wanted, ChannelLimits limits, std::uint64_t* bits,
                                                     bool first) {
  const __m128i want = _mm_set1_epi32(static_cast<int>(wanted & 0xFFFFFF));
  const __m128i limit = _mm_set1_epi32(static_cast<int>(limits.bytes));
  const __m128i colour = _mm_set1_epi32(0xFFFFFF);
  const __m128i zero = _mm_setzero_si128();
  const bool exact = (limits.bytes & 0xFFFFFF) == 0;
  auto match_run = [&](const std::uint32_t* run, std::size_t count) __attribute__((target("sse2"))) {
    std::uint64_t out = 0;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + i));
      const __m128i within =
          exact
              ? _mm_cmpeq_epi32(_mm_and_si128(p, colour), want)
              : _mm_cmpeq_epi32(_mm_subs_epu8(_mm_sub_epi8(_mm_max_epu8(p, want), _mm_min_epu8(p, want)), limit), zero);
      out |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(within))) << i;
    }
    if (i < count) out |= match_run_plain(run + i, count - i, wanted, limits) << i;
    return out;
  };
  return filter_row_with(match_run, pixels, positions, wanted, limits, bits, first);
}

__attribute__((target("avx2"))) bool filter_row_avx2(const std::uint32_t* pixels, std::size_t positions,
                                                     std::uint32_t wanted, ChannelLimits limits, std::uint64_t* bits,
                                                     bool first) {
  const __m256i want = _mm256_set1_epi32(static_cast<int>(wanted & 0xFFFFFF));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>(limits.bytes));
  const __m256i colour = _mm256_set1_epi32(0xFFFFFF);
  const __m256i zero = _mm256_setzero_si256();
  const bool exact = (limits.bytes & 0xFFFFFF) == 0;
  auto match_run = [&](const std::uint32_t* run, std::size_t count) __attribute__((target("avx2"))) {
    std::uint64_t out = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + i));
      const __m256i within =
          exact
              ? _mm256_cmpeq_epi32(_mm256_and_si256(p, colour), want)
              : _mm256_cmpeq_epi32(
                    _mm256_subs_epu8(_mm256_sub_epi8(_mm256_max_epu8(p, want), _mm256_min_epu8(p, want)), limit), zero);
      out |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(within))))
             << i;
    }
    if (i < count) out |= match_run_plain(run + i, count - i, wanted, limits) << i;
    return out;
  };
  return filter_row_with(match_run, pixels, positions, wanted, limits, bits, first);
}

std::vector<RowFilter> detect_filters() {
  __builtin_cpu_init();
  std::vector<RowFilter> filters{filter_row_plain};
  if (__builtin_cpu_supports("sse2")) filters.push_back(filter_row_sse2);
  if (__builtin_cpu_supports("avx2")) filters.push_back(filter_row_avx2);
  return filters;
}

#else

std::vector<RowFilter> detect_filters() { return {filter_row_plain}; }

#endif

}  // namespace

ChannelLimits channel_limits(int tolerance) {
  const int clamped = std::clamp(tolerance, 0, 255);
  const std::uint32_t per_channel = clamped <= 1 ? 0 : static_cast<std::uint32_t>(clamped - 1);
  return ChannelLimits{0xFF000000 | per_channel << 16 | per_channel << 8 | per_channel};
}

bool pixel_matches(std::uint32_t pixel, std::uint32_t wanted, ChannelLimits limits) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((wanted >> shift) & 0xFF);
    const int difference = a > b ? a - b : b - a;
    if (difference > static_cast<int>((limits.bytes >> shift) & 0xFF)) return false;
  }
  return true;
}

std::span<const RowFilter> available_row_filters() {
  static const std::vector<RowFilter> filters = detect_filters();
  return filters;
}

RowFilter fastest_row_filter() { return available_row_filters().back(); }

}  // namespace dorovev::screen
