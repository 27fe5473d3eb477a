// The repeated-expansion floors of the fuzzers' variable tables (tVarArray::
// set_repeated_expansion_floor). A growing cycle of references stops as it does in a
// script, by the depth bound or by the output bound, but the output bound is reached
// after a few thousand code units instead of the runtime's hundreds of thousands, which
// any input that doubles a reference would otherwise produce on every expansion.
#pragma once

#include <cstddef>

namespace dorovev::fuzzing {

inline constexpr std::size_t kRepeatedExpansionFloor = std::size_t{2} << 10;
// Enough for a repetition to produce texts longer than the 4096 code units beyond which
// the repeat test searches in linear time, for the inputs that ask for it.
inline constexpr std::size_t kLongRepeatedExpansionFloor = std::size_t{16} << 10;

}  // namespace dorovev::fuzzing
