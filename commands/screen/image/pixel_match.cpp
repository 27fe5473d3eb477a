// Colour matching of runs of pixels: a plain loop, and SSE2 and AVX2 forms on x86.
//
// A pixel matches when every byte's absolute difference from the wanted pixel is within
// that byte's limit. The vector forms compute it bytewise as (max - min) minus the limit
// with unsigned saturation, which is zero exactly when the byte is within its limit, and
// then ask which 32-bit lanes are zero throughout. They are compiled for their own
// instruction sets with target attributes and chosen at run time, so the 32-bit build
// (whose baseline has no SSE2) and the 64-bit build share one source.
#include "commands/screen/image/pixel_match.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DOROVEV_X86_MATCHERS 1
#endif

namespace dorovev::screen {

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

std::uint64_t match_run_plain(const std::uint32_t* pixels, int count, std::uint32_t wanted, ChannelLimits limits) {
  std::uint64_t bits = 0;
  for (int i = 0; i < count; ++i) {
    if (pixel_matches(pixels[i], wanted, limits)) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

#ifdef DOROVEV_X86_MATCHERS
namespace {

__attribute__((target("sse2"))) std::uint64_t match_run_sse2(const std::uint32_t* pixels, int count,
                                                             std::uint32_t wanted, ChannelLimits limits) {
  const __m128i want = _mm_set1_epi32(static_cast<int>(wanted));
  const __m128i limit = _mm_set1_epi32(static_cast<int>(limits.bytes));
  const __m128i zero = _mm_setzero_si128();
  std::uint64_t bits = 0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    const __m128i difference = _mm_sub_epi8(_mm_max_epu8(p, want), _mm_min_epu8(p, want));
    const __m128i within = _mm_cmpeq_epi32(_mm_subs_epu8(difference, limit), zero);
    bits |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(within))) << i;
  }
  if (i < count) bits |= match_run_plain(pixels + i, count - i, wanted, limits) << i;
  return bits;
}

__attribute__((target("avx2"))) std::uint64_t match_run_avx2(const std::uint32_t* pixels, int count,
                                                             std::uint32_t wanted, ChannelLimits limits) {
  const __m256i want = _mm256_set1_epi32(static_cast<int>(wanted));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>(limits.bytes));
  const __m256i zero = _mm256_setzero_si256();
  std::uint64_t bits = 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
    const __m256i difference = _mm256_sub_epi8(_mm256_max_epu8(p, want), _mm256_min_epu8(p, want));
    const __m256i within = _mm256_cmpeq_epi32(_mm256_subs_epu8(difference, limit), zero);
    bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(within))))
            << i;
  }
  if (i < count) bits |= match_run_plain(pixels + i, count - i, wanted, limits) << i;
  return bits;
}

std::vector<RunMatcher> detect_matchers() {
  __builtin_cpu_init();
  std::vector<RunMatcher> matchers{match_run_plain};
  if (__builtin_cpu_supports("sse2")) matchers.push_back(match_run_sse2);
  if (__builtin_cpu_supports("avx2")) matchers.push_back(match_run_avx2);
  return matchers;
}

}  // namespace
#else
namespace {
std::vector<RunMatcher> detect_matchers() { return {match_run_plain}; }
}  // namespace
#endif

std::span<const RunMatcher> available_run_matchers() {
  static const std::vector<RunMatcher> matchers = detect_matchers();
  return matchers;
}

RunMatcher fastest_run_matcher() { return available_run_matchers().back(); }

}  // namespace dorovev::screen
