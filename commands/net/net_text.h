// What the network commands share about text: the bytes that go on the wire or to a library,
// and the settings variables as the script left them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/code_pages.h"

namespace dorovev {

class RunContext;

// The start of a command's result when the server's certificate failed the check; libcurl's
// account of the failure follows it.
inline constexpr std::u16string_view kCertificateNotVerified =
    u"Error. Certificate not verified (SSL_VERIFY=0 turns the check off): ";

// Text goes to the wire and to libcurl in UTF-8; the file names that OpenSSL opens through
// the C library go in the ANSI code page (win32::to_ansi).
using win32::utf8;

// RunContext::defined_setting as the text the network commands build on.
std::optional<std::u16string> defined_setting(const RunContext& run, std::u16string_view name);

}  // namespace dorovev
