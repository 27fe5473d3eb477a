// The image search's working state: a row of candidate positions as bits, and cached
// match masks of whole haystack rows for needle colours that many samples share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands/screen/image/image.h"
#include "commands/screen/image/pixel_match.h"

namespace dorovev::screen {

// Which pixels of each haystack row match one colour, one bit per pixel, computed the
// first time a row is asked for. A sample with that colour at offset dx then reads its
// answer for a whole row of candidates from the mask shifted by dx, without looking at
// a pixel: worth it when the colour comes back in many samples (flat areas, few-colour
// needles), as every row is computed once and read by every sample of the colour.
class RowMasks {
 public:
  RowMasks(const Image& haystack, std::uint32_t colour, ChannelLimits limits);
  bool has(std::int32_t row) const { return done_[static_cast<std::size_t>(row)] != 0; }
  const std::uint64_t* row(std::int32_t row);
  std::uint32_t colour() const { return colour_; }

 private:
  const Image& haystack_;
  std::uint32_t colour_;
  ChannelLimits limits_;
  RowFilter filter_;
  std::size_t stride_;  // one word more than the row needs, so that shifted reads stay inside
  std::vector<std::uint64_t> masks_;
  std::vector<char> done_;
};

// The positions of one row of candidates, as bits: bit b of word i is position 64 i + b.
class CandidateRow {
 public:
  CandidateRow(std::size_t positions, ChannelLimits limits);

  // Starts the row: the positions whose pixel in `pixels` matches `colour`.
  bool start(const std::uint32_t* pixels, std::uint32_t colour);
  // Keeps the positions whose pixel in `pixels` matches `colour`; false when none is left.
  bool keep(const std::uint32_t* pixels, std::uint32_t colour);
  // Keeps the positions p whose bit p + shift is set in `mask`.
  bool keep_masked(const std::uint64_t* mask, std::size_t shift);
  // How many positions are left.
  std::size_t count() const;
  std::size_t words() const { return bits_.size(); }
  void append(std::int32_t y, std::vector<Match>& out) const;

 private:
  std::size_t positions_;
  std::vector<std::uint64_t> bits_;
  RowFilter filter_;
  ChannelLimits limits_;
};

}  // namespace dorovev::screen
