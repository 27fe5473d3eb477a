// The variable names of the runtime, as data.
#include "engine/known_names.h"

#include <algorithm>
#include <array>

#include "engine/command_rows.h"

namespace dorovev {
namespace {

// The variables every run sets before its first line, the fixed slots, and the settings
// and results that commands read or write by name. Upper case, sorted.
constexpr std::u16string_view kRuntimeVariables[] = {
    u"APP_TITLE", u"ASK_TIMEOUT", u"CF_OVERWRITE", u"COMMAND_LINE", u"COMPUTER_NAME", u"CR", u"CRLF",
    u"CRYPT_LEVEL", u"CWD", u"DESKTOP_DIR", u"DOROVEV_VER", u"FIP_SCANPIXELS", u"FTP_NUMFILES", u"FTP_PASSIVE",
    u"FTP_RESULT", u"FTP_STATUS", u"FTP_TIMEOUT", u"FTP_USETLS", u"GAW_TYPE", u"GFL_TYPE", u"GRC_YIELD",
    u"HTTP_POSTFILES", u"HTTP_REDIRECTS", u"HTTP_SSL", u"HTTP_TIMEOUT", u"IGNOREERRORS", u"IGNORESPACES",
    u"INPUT_BROWSE", u"INPUT_PASSWORD", u"INPUT_TIMEOUT", u"LF", u"LOGFILE", u"MACRO_PARMS", u"MACRO_RESULT",
    u"MF_RENAME", u"MSG_CENTERED", u"MSG_HEIGHT", u"MSG_MEMPOS", u"MSG_MULTI", u"MSG_STAYONTOP", u"MSG_WIDTH",
    u"MSG_XPOS", u"MSG_YPOS", u"NO_CARET", u"OS_VER", u"POP3_DELETE", u"POP3_MSGFILES", u"POP3_MSGSIZELIMIT",
    u"POP3_PORT", u"POP3_RESULT", u"POP3_STATUS", u"POP3_TIMEOUT", u"PRESS_ALLOWVARS", u"REG_INTASSTR",
    u"RND_SEED", u"RP_ADMIN", u"RP_DISPLAYERROR", u"RP_RESULT", u"RP_WAIT", u"RP_WINDOWMODE", u"SCREENCAP_RESULT",
    u"SCRIPT_DIR", u"SCRIPT_FILE", u"SENDMAIL_STATUS", u"SK_DELAY", u"SK_IGNORECAPS", u"SK_LEGACY",
    u"SMTP_AUTH", u"SMTP_BCCLIST", u"SMTP_CCLIST", u"SMTP_PASSWORD", u"SMTP_PORT", u"SMTP_RECEIPT",
    u"SMTP_RESULT", u"SMTP_TIMEOUT", u"SMTP_USERID", u"SPACE", u"SSL_CERT", u"SSL_KEY", u"SSL_ROOT_CERT",
    u"SSL_VERIFY", u"STEP_DELAY", u"SYS_DIR", u"TAB", u"TELNET_SESSIONLOG", u"TEMP_DIR", u"USERDOCUMENTS_DIR",
    u"USER_NAME", u"VAREXPLICIT", u"VBS_TIMEOUT", u"WCC_RESULT", u"WF_TYPE", u"WIN_DIR", u"WIN_USEHANDLE",
    u"WLN_NOCRLF", u"WPC_RESULT", u"WRC_RESULT", u"WSI_RESULT", u"WSI_TIMEDOUT", u"WSI_TIMEOUT", u"WST_RESULT",
    u"WST_TIMEOUT", u"WWC_RESULT", u"WW_RESULT", u"WW_TIMEOUT", u"_LINE_NUM",
};

// This checks that the names are in strictly ascending order, which also rules out duplicates. The
// order is that of std::u16string_view comparison, by code unit. '_' sorts after every capital
// letter, so USERDOCUMENTS_DIR precedes USER_NAME, WWC_RESULT precedes WW_RESULT, and _LINE_NUM
// comes last.
constexpr bool sorted_names() {
  for (std::size_t i = 1; i < std::size(kRuntimeVariables); ++i) {
    if (!(kRuntimeVariables[i - 1] < kRuntimeVariables[i])) return false;
  }
  return true;
}
// The build fails if a name is added out of order or twice. This matters because
// is_runtime_variable relies on a binary search, which gives wrong answers on an unsorted array.
static_assert(sorted_names());

}  // namespace

// A code counts as known exactly when the command rows hold a row for it.
bool is_known_command_code(CommandCode code) noexcept { return find_command_row(code) != nullptr; }

// The comparison is exact by code unit, so the caller must upper-case the name first. "CRLF" is
// found, but "crlf" is not. Binary search keeps each lookup logarithmic in the table size.
bool is_runtime_variable(std::u16string_view upper_name) noexcept {
  return std::binary_search(std::begin(kRuntimeVariables), std::end(kRuntimeVariables), upper_name);
}

}  // namespace dorovev
