// The telnet protocol between the socket and a session: option negotiation, the command
// sequences taken out of what arrives, and the byte 255 doubled in what is sent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dorovev::telnet {

constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kOptionEcho = 1;
constexpr unsigned char kOptionSuppressGoAhead = 3;

// The client's side of one connection. Bytes from the server go through receive() in any
// pieces the socket delivers them; a command sequence split across two pieces is finished
// with the next one. The client asks for nothing itself: it agrees to the server echoing
// and to going without go-aheads, both ways, and refuses every other option. An answer is
// sent only when an option's state changes, so two parties that both answer every request
// cannot talk each other into a loop.
class Negotiation {
 public:
  // Appends the plain data in `bytes` to `data` and the answers owed to the server to `reply`.
  void receive(std::string_view bytes, std::string& data, std::string& reply);

  // Whether the server echoes (it agreed to WILL ECHO) and whether this side suppresses
  // go-aheads.
  bool server_echoes() const noexcept { return remote_[kOptionEcho]; }
  bool client_suppresses_go_ahead() const noexcept { return local_[kOptionSuppressGoAhead]; }

 private:
  enum class State : std::uint8_t { kData, kCarriageReturn, kCommand, kOption, kSubnegotiation, kSubnegotiationIac };

  void option_request(unsigned char verb, unsigned char option, std::string& reply);

  State state_ = State::kData;
  unsigned char verb_ = 0;
  std::array<bool, 256> local_{};   // options this side performs
  std::array<bool, 256> remote_{};  // options the server performs
};

// Text to send with every byte 255 doubled, so that none of it reads as a command.
std::string escape_data(std::string_view bytes);

}  // namespace dorovev::telnet
