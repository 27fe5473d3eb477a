// Rows of candidate positions and cached row masks for the image search.
#include "commands/screen/image/candidate_row.h"

#include <bit>


namespace dorovev::screen {

// Each row gets one word more than its width needs, so keep_masked can read the word after a row's
// last one; done_ marks the rows whose mask is filled.
RowMasks::RowMasks(const Image& haystack, std::uint32_t colour, ChannelLimits limits)
    : haystack_(haystack),
      colour_(colour),
      limits_(limits),
      filter_(fastest_row_filter()),
      stride_((static_cast<std::size_t>(haystack.width) + 63) / 64 + 1),
      done_(static_cast<std::size_t>(haystack.height), 0) {}

const std::uint64_t* RowMasks::row(std::int32_t row) {
  // Allocated on first use: a colour that never meets a full row of candidates costs nothing.
  if (masks_.empty()) masks_.assign(stride_ * done_.size(), 0);
  std::uint64_t* mask = masks_.data() + static_cast<std::size_t>(row) * stride_;
  if (!has(row)) {
    const std::size_t width = static_cast<std::size_t>(haystack_.width);
    // The last argument true builds the mask anew, as start does, instead of narrowing bits
    // already set, as keep does.
    filter_(haystack_.pixels.data() + static_cast<std::size_t>(row) * width, width, colour_, limits_, mask, true);
    done_[static_cast<std::size_t>(row)] = 1;
  }
  return mask;
}

CandidateRow::CandidateRow(std::size_t positions, ChannelLimits limits)
    : positions_(positions), bits_((positions + 63) / 64), filter_(fastest_row_filter()), limits_(limits) {}

bool CandidateRow::start(const std::uint32_t* pixels, std::uint32_t colour) {
  return filter_(pixels, positions_, colour, limits_, bits_.data(), true);
}

bool CandidateRow::keep(const std::uint32_t* pixels, std::uint32_t colour) {
  return filter_(pixels, positions_, colour, limits_, bits_.data(), false);
}

// Ands each candidate word with the mask read shift bits further along, so bit j survives only
// when mask bit j + shift is set. For example, shift 70 gives skip 1 and within 6: the low 58 bits
// come from the high bits of mask word i+1 and the top 6 from the low bits of word i+2.
bool CandidateRow::keep_masked(const std::uint64_t* mask, std::size_t shift) {
  const std::size_t skip = shift / 64;
  const unsigned within = static_cast<unsigned>(shift % 64);
  std::uint64_t any = 0;
  for (std::size_t i = 0; i < bits_.size(); ++i) {
    // Words with no candidates left are skipped and their mask words are not read.
    if (bits_[i] == 0) continue;
    const std::uint64_t* from = mask + i + skip;
    // A within of 0 is handled alone, since shifting a 64-bit word by 64 is undefined.
    const std::uint64_t shifted = within == 0 ? from[0] : from[0] >> within | from[1] << (64 - within);
    bits_[i] &= shifted;
    any |= bits_[i];
  }
  return any != 0;
}

std::size_t CandidateRow::count() const {
  std::size_t total = 0;
  for (std::uint64_t word : bits_) total += static_cast<std::size_t>(std::popcount(word));
  return total;
}

void CandidateRow::append(std::int32_t y, std::vector<Match>& out) const {
  for (std::size_t i = 0; i < bits_.size(); ++i) {
    // rest &= rest - 1 clears the lowest set bit, so each candidate is appended once, in
    // increasing x.
    for (std::uint64_t rest = bits_[i]; rest != 0; rest &= rest - 1) {
      out.push_back(Match{static_cast<std::int32_t>(64 * i + static_cast<std::size_t>(std::countr_zero(rest))), y});
    }
  }
}

}  // namespace dorovev::screen
