// A DDE server for the tests of the DDE commands: `dde_server SERVICE TOPIC [SECONDS]`.
//
// It answers requests in CF_TEXT for these items of its one topic:
//   plain     "Plain text, with a comma"
//   greeting  "Grüße aus Köln", in the system's ANSI code page
//   last      the data of the last poke it accepted (empty before the first)
//   lastitem  the item name of that poke
//   never     no answer at all: the request stays blocked until the client gives up
//   early     "early", a null, and then 512 KiB of bytes that are no part of the text
//   hang      the server sleeps in its callback for 15 seconds first, so that its
//             windows stop answering messages meanwhile (a hung server)
// Any other item is not supplied. It accepts pokes of text to any item; a poke to "quit"
// ends it. It also ends by itself after SECONDS (60 unless given), so a failed test leaves
// nothing running.
#include <windows.h>

#include <ddeml.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

DWORD instance = 0;
HSZ topic_handle = nullptr;
std::string last_poke;
std::wstring last_poke_item;

std::wstring text_of(HSZ handle) {
  wchar_t text[256] = {};
  const DWORD length = ::DdeQueryStringW(instance, handle, text, 256, CP_WINUNICODE);
  return std::wstring(text, length);
}

std::string ansi(const std::wstring& text) {
  const int size =
      ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

HDDEDATA text_data(HSZ item, const std::string& text) {
  return ::DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(const_cast<char*>(text.c_str())),
                               static_cast<DWORD>(text.size() + 1), 0, item, CF_TEXT, 0);
}

HDDEDATA answer_request(HSZ item) {
  const std::wstring name = text_of(item);
  if (name == L"plain") return text_data(item, "Plain text, with a comma");
  if (name == L"greeting") return text_data(item, ansi(L"Gr\u00FC\u00DFe aus K\u00F6ln"));
  if (name == L"last") return text_data(item, last_poke);
  if (name == L"lastitem") return text_data(item, ansi(last_poke_item));
  if (name == L"early") {
    std::string bytes = "early";
    bytes.push_back('\0');
    bytes.append(std::size_t{512} << 10, 'e');
    return ::DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                 0, item, CF_TEXT, 0);
  }
  if (name == L"never") return CBR_BLOCK;
  if (name == L"hang") {
    ::Sleep(15000);
    return text_data(item, "late");
  }
  return nullptr;
}

HDDEDATA take_poke(HSZ item, HDDEDATA data) {
  const std::wstring name = text_of(item);
  const DWORD size = ::DdeGetData(data, nullptr, 0, 0);
  std::string bytes(size, '\0');
  ::DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), size, 0);
  if (const std::size_t end = bytes.find('\0'); end != std::string::npos) bytes.resize(end);
  last_poke = bytes;
  last_poke_item = name;
  if (name == L"quit") ::PostQuitMessage(0);
  return reinterpret_cast<HDDEDATA>(DDE_FACK);
}

HDDEDATA CALLBACK server_callback(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR,
                                  ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(::DdeCmpStringHandles(topic, topic_handle) == 0));
    case XTYP_REQUEST:
      return format == CF_TEXT ? answer_request(item) : nullptr;
    case XTYP_POKE:
      return format == CF_TEXT ? take_poke(item, data) : reinterpret_cast<HDDEDATA>(DDE_FNOTPROCESSED);
    default:
      return nullptr;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 2;
  const UINT seconds = argc > 3 ? static_cast<UINT>(std::wcstoul(argv[3], nullptr, 10)) : 60;
  if (::DdeInitializeW(&instance, server_callback,
                       APPCLASS_STANDARD | CBF_FAIL_ADVISES | CBF_FAIL_EXECUTES | CBF_SKIP_ALLNOTIFICATIONS,
                       0) != DMLERR_NO_ERROR) {
    return 3;
  }
  const HSZ service_handle = ::DdeCreateStringHandleW(instance, argv[1], CP_WINUNICODE);
  topic_handle = ::DdeCreateStringHandleW(instance, argv[2], CP_WINUNICODE);
  if (!::DdeNameService(instance, service_handle, nullptr, DNS_REGISTER)) return 4;
  ::SetTimer(nullptr, 0, seconds * 1000, nullptr);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr) break;
    ::DispatchMessageW(&message);
  }
  ::DdeNameService(instance, service_handle, nullptr, DNS_UNREGISTER);
  ::DdeFreeStringHandle(instance, service_handle);
  ::DdeFreeStringHandle(instance, topic_handle);
  ::DdeUninitialize(instance);
  return 0;
}
