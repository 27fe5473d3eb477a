// The command codes and variable names of the runtime, as data.
#include "engine/known_names.h"

#include <algorithm>
#include <array>

namespace dorovev {
namespace {

using namespace codes;

constexpr CommandCode kDispatched[] = {
    u"ADD"_code, u"APP"_code, u"ASC"_code, u"ASK"_code, u"ASS"_code, u"BAS"_code, u"BLO"_code, u"CAP"_code,
    u"CBX"_code, u"CDG"_code, u"CHA"_code, u"CLO"_code, u"COF"_code, u"CON"_code, u"COP"_code, u"COU"_code,
    u"CPB"_code, u"CRE"_code, u"CRY"_code, u"DAT"_code, u"DAY"_code, u"DBC"_code, u"DBE"_code, u"DBQ"_code,
    u"DBX"_code, u"DEL"_code, u"DOW"_code, u"DPK"_code, u"DRQ"_code, u"DSF"_code, u"EDI"_code, u"EXE"_code,
    u"FDF"_code, u"FDT"_code, u"FGD"_code, u"FGF"_code, u"FIN"_code, u"FIP"_code, u"FMD"_code, u"FPF"_code,
    u"FRD"_code, u"FRF"_code, u"FSZ"_code, u"FTM"_code, u"GAC"_code, u"GAW"_code, u"GCB"_code, u"GCP"_code,
    u"GCT"_code, u"GDA"_code, u"GDT"_code, u"GEV"_code, u"GFL"_code, u"GLI"_code, u"GPC"_code, u"GPW"_code,
    u"GRC"_code, u"GSR"_code, u"GTA"_code, u"GTI"_code, u"GTM"_code, u"GTN"_code, u"GTP"_code, u"GWE"_code,
    u"GWH"_code, u"GWL"_code, u"GWP"_code, u"GWS"_code, u"GWT"_code, u"HOU"_code, u"HTT"_code, u"ICO"_code,
    u"INP"_code, u"LCL"_code, u"LDB"_code, u"LDO"_code, u"LEN"_code, u"LET"_code, u"LFR"_code, u"LIB"_code,
    u"LIW"_code, u"LLD"_code, u"LUP"_code, u"MAC"_code, u"MCL"_code, u"MDB"_code, u"MDL"_code, u"MDO"_code,
    u"MID"_code, u"MIN"_code, u"MMR"_code, u"MNU"_code, u"MON"_code, u"MOU"_code, u"MOV"_code, u"MSG"_code,
    u"MUP"_code, u"MVR"_code, u"MVW"_code, u"NOF"_code, u"NON"_code, u"ONE"_code, u"PLA"_code, u"POS"_code,
    u"PRE"_code, u"PUS"_code, u"PUT"_code, u"RAN"_code, u"RCL"_code, u"RDA"_code, u"RDB"_code, u"RDK"_code,
    u"RDO"_code, u"RDV"_code, u"REA"_code, u"REL"_code, u"REN"_code, u"RET"_code, u"RFL"_code, u"RGB"_code,
    u"RLN"_code, u"RPL"_code, u"RRK"_code, u"RSW"_code, u"RUN"_code, u"RUP"_code, u"RWK"_code, u"SBX"_code,
    u"SCP"_code, u"SCT"_code, u"SDC"_code, u"SDF"_code, u"SDV"_code, u"SDW"_code, u"SEC"_code, u"SEL"_code,
    u"SEN"_code, u"SEP"_code, u"SET"_code, u"SEV"_code, u"SHO"_code, u"SMT"_code, u"SOF"_code, u"SON"_code,
    u"STR"_code, u"SUB"_code, u"TBR"_code, u"TIM"_code, u"TNC"_code, u"TNQ"_code, u"TNS"_code, u"TNW"_code,
    u"TOO"_code, u"VBE"_code, u"VBR"_code, u"WAI"_code, u"WCB"_code, u"WCC"_code, u"WIN"_code, u"WKD"_code,
    u"WLN"_code, u"WPC"_code, u"WRC"_code, u"WRD"_code, u"WSI"_code, u"WST"_code, u"WWC"_code, u"WWO"_code,
    u"WWX"_code, u"YEA"_code,
};

// The main loop's own codes, EXI, include, and the lines the searches look for (a label
// line, a Repeat line), which do nothing when run.
constexpr CommandCode kLoopAndShapes[] = {
    u"GOT"_code, u"UNT"_code, u"IF>"_code, u"IFW"_code, u"IFE"_code, u"IFC"_code, u"IFD"_code, u"ELS"_code,
    u"GOS"_code, u"SRT"_code, u"END"_code, u"DIA"_code, u"CAS"_code, u"EXP"_code, u"VBS"_code, u"EXI"_code,
    u"INC"_code, u"LAB"_code, u"REP"_code,
};

constexpr bool sorted_by_key(std::span<const CommandCode> list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i - 1].key() >= list[i].key()) return false;
  }
  return true;
}
static_assert(sorted_by_key(kDispatched));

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

constexpr bool sorted_names() {
  for (std::size_t i = 1; i < std::size(kRuntimeVariables); ++i) {
    if (!(kRuntimeVariables[i - 1] < kRuntimeVariables[i])) return false;
  }
  return true;
}
static_assert(sorted_names());

}  // namespace

std::span<const CommandCode> dispatched_command_codes() noexcept { return kDispatched; }

bool is_known_command_code(CommandCode code) noexcept {
  const auto found = std::lower_bound(std::begin(kDispatched), std::end(kDispatched), code,
                                      [](CommandCode a, CommandCode b) { return a.key() < b.key(); });
  if (found != std::end(kDispatched) && *found == code) return true;
  return std::find(std::begin(kLoopAndShapes), std::end(kLoopAndShapes), code) != std::end(kLoopAndShapes);
}

bool is_runtime_variable(std::u16string_view upper_name) noexcept {
  return std::binary_search(std::begin(kRuntimeVariables), std::end(kRuntimeVariables), upper_name);
}

}  // namespace dorovev
