// How much a peer (a server, another program) may send into the runtime's memory. A peer
// that sends without end, or more than any honest answer holds, is cut off at these bounds
// instead of filling the memory (the 32-bit program has 2 GB of address space in all); the
// README lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dorovev {

// Text that becomes a variable's value or is kept whole in memory: an HTTP body read into a
// variable, an FTP listing, a POP3 listing, a DDE item.
inline constexpr std::size_t kPeerTextLimitBytes = std::size_t{64} << 20;
// One e-mail message, held whole while its parts are saved.
inline constexpr std::size_t kMessageLimitBytes = std::size_t{128} << 20;
// An HTTP body saved to a file (through a temporary file, so nothing half-written remains).
inline constexpr std::uint64_t kSavedBodyLimitBytes = std::uint64_t{4} << 30;
// The header lines of an HTTP exchange, redirects included.
inline constexpr std::size_t kHeaderLimitBytes = std::size_t{256} << 10;
// One line of a server's reply (FTP, SMTP, POP3): the rest of a longer one is dropped.
inline constexpr std::size_t kReplyLineLimitBytes = std::size_t{64} << 10;
// Adds to a reply line being read what still fits in kReplyLineLimitBytes.
inline void append_within_line_limit(std::string& line, std::string_view piece) {
  if (line.size() < kReplyLineLimitBytes) line.append(piece.substr(0, kReplyLineLimitBytes - line.size()));
}
// The lines of one multi-line reply that are kept: later ones are dropped.
inline constexpr std::size_t kReplyLinesLimit = 1000;
// The names of one FTP listing that a pattern is matched against (libcurl keeps every match,
// a few hundred bytes each, until the listing has ended).
inline constexpr std::size_t kListingEntriesLimit = 200'000;

}  // namespace dorovev
