// The client's side of the telnet protocol: a byte-at-a-time state machine over what arrives.
//
// Outside binary mode a carriage return travels as CR LF or CR NUL; the NUL is padding and is
// dropped, so the data holds the CR alone. Subnegotiations are skipped whole: the client takes
// part in no option that has any.
#include "commands/net/telnet_protocol.h"

namespace dorovev::telnet {
namespace {

// The bytes that end a run of plain text: the command escape and the carriage return.
constexpr std::string_view kSpecialBytes("\xFF\r", 2);

bool accepted_locally(unsigned char option) { return option == kOptionSuppressGoAhead; }
bool accepted_remotely(unsigned char option) {
  return option == kOptionEcho || option == kOptionSuppressGoAhead;
}

void answer(std::string& reply, unsigned char verb, unsigned char option) {
  reply.push_back(static_cast<char>(kIac));
  reply.push_back(static_cast<char>(verb));
  reply.push_back(static_cast<char>(option));
}

}  // namespace

void Negotiation::option_request(unsigned char verb, unsigned char option, std::string& reply) {
  switch (verb) {
    case kWill:
      if (remote_[option]) return;
      remote_[option] = accepted_remotely(option);
      answer(reply, remote_[option] ? kDo : kDont, option);
      return;
    case kWont:
      if (!remote_[option]) return;
      remote_[option] = false;
      answer(reply, kDont, option);
      return;
    case kDo:
      if (local_[option]) return;
      local_[option] = accepted_locally(option);
      answer(reply, local_[option] ? kWill : kWont, option);
      return;
    default:  // kDont
      if (!local_[option]) return;
      local_[option] = false;
      answer(reply, kWont, option);
      return;
  }
}

void Negotiation::receive(std::string_view bytes, std::string& data, std::string& reply) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (state_ == State::kData) {
      // Plain text goes over in runs up to the next byte that means something.
      const std::size_t special = bytes.find_first_of(kSpecialBytes, at);
      const std::size_t run_end = special == std::string_view::npos ? bytes.size() : special;
      data.append(bytes.substr(at, run_end - at));
      at = run_end;
      if (at == bytes.size()) break;
    }
    const char character = bytes[at];
    const auto byte = static_cast<unsigned char>(character);
    switch (state_) {
      case State::kCarriageReturn:
        state_ = State::kData;
        if (byte == 0) break;
        [[fallthrough]];
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else {
          data.push_back(character);
          if (byte == '\r') state_ = State::kCarriageReturn;
        }
        break;
      case State::kCommand:
        if (byte == kIac) {
          data.push_back(character);
          state_ = State::kData;
        } else if (byte >= kWill) {
          verb_ = byte;
          state_ = State::kOption;
        } else {
          // Go-ahead, no-operation, data mark and the rest carry nothing for the text.
          state_ = byte == kSb ? State::kSubnegotiation : State::kData;
        }
        break;
      case State::kOption:
        option_request(verb_, byte, reply);
        state_ = State::kData;
        break;
      case State::kSubnegotiation:
        if (byte == kIac) state_ = State::kSubnegotiationIac;
        break;
      case State::kSubnegotiationIac:
        // IAC SE ends it; a doubled IAC is a byte of its parameters.
        state_ = byte == kSe ? State::kData : State::kSubnegotiation;
        break;
    }
  }
}

std::string escape_data(std::string_view bytes) {
  std::string escaped;
  escaped.reserve(bytes.size());
  for (const char character : bytes) {
    escaped.push_back(character);
    if (static_cast<unsigned char>(character) == kIac) escaped.push_back(character);
  }
  return escaped;
}

}  // namespace dorovev::telnet
