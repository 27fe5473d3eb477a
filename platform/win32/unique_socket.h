// Ownership of Winsock resources, on the model of unique_handle.h. Winsock 2's headers
// must come before windows.h, so this header is included before any that brings it.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/unique_handle.h"

namespace dorovev::win32 {

struct SocketTraits {
  using Value = SOCKET;
  static Value invalid() noexcept { return INVALID_SOCKET; }
  static void close(Value value) noexcept { ::closesocket(value); }
};

// The address list of GetAddrInfoW.
struct AddressInfoTraits {
  using Value = ADDRINFOW*;
  static Value invalid() noexcept { return nullptr; }
  static void close(Value value) noexcept { ::FreeAddrInfoW(value); }
};

using UniqueSocket = UniqueResource<SocketTraits>;
using UniqueAddressInfo = UniqueResource<AddressInfoTraits>;

}  // namespace dorovev::win32
