// One DDE conversation of a client, opened for a single exchange and closed after it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dorovev {

class RunContext;

// How long one transaction may wait for the server's answer. A server that never answers
// then costs this long, and no more; the stop key ends the wait sooner.
inline constexpr std::chrono::milliseconds kDdeTransactionBound{10'000};

// What a server answered for an item.
struct DdeAnswer {
  std::string text;        // its bytes in CF_TEXT, up to their terminating null
  bool too_large = false;  // that text ran past kPeerTextLimitBytes, and `text` is empty
};

// The answer for `item`: nothing when no server answers for `service` and `topic`, empty
// text when the server does not supply the item (or does not answer in time, or the run is
// stopped meanwhile). Throws std::bad_alloc when the answer found no memory.
std::optional<DdeAnswer> dde_request(RunContext& run, std::u16string_view service, std::u16string_view topic,
                                     std::u16string_view item);

// Gives `data` (CF_TEXT, a terminating null added) to `item`. Whether the server took it is
// not told: a missing server or a refused poke leave things as they were.
void dde_poke(RunContext& run, std::u16string_view service, std::u16string_view topic, std::u16string_view item,
              std::string_view data);

}  // namespace dorovev
