// The DLL that the tests of the DLL commands call: functions with every kind of argument
// the commands pass, and one that crashes. Exported with the Windows API convention and
// without decoration, as system DLLs export theirs.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

constexpr char kText[] = "Hello from the DLL";
constexpr wchar_t kWideText[] = L"Hello from the DLL \u00e9\u4e2d";

}  // namespace

extern "C" {

__declspec(dllexport) int __stdcall AddNumbers(int a, int b) { return a + b; }

// Whatever it is given, back at full width: shows how arguments are widened.
__declspec(dllexport) std::intptr_t __stdcall Identity(std::intptr_t value) { return value; }

__declspec(dllexport) int __stdcall ReturnMinusOne() { return -1; }

// Writes through a by-reference argument, 32 bits.
__declspec(dllexport) int __stdcall StoreNumber(int* target, int value) {
  const int before = *target;
  *target = value;
  return before;
}

// Writes through a by-reference argument at pointer width.
__declspec(dllexport) int __stdcall StorePointerSized(std::intptr_t* target, std::intptr_t value) {
  *target = value;
  return 0;
}

// Fills the buffer with up to size - 1 characters of its text and a null; returns how many.
__declspec(dllexport) int __stdcall FillText(char* buffer, int size) {
  if (size <= 0) return 0;
  const int length = static_cast<int>(std::strlen(kText)) < size - 1 ? static_cast<int>(std::strlen(kText)) : size - 1;
  std::memcpy(buffer, kText, static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return length;
}

__declspec(dllexport) int __stdcall FillTextW(wchar_t* buffer, int size) {
  if (size <= 0) return 0;
  const int full = static_cast<int>(std::wcslen(kWideText));
  const int length = full < size - 1 ? full : size - 1;
  std::wmemcpy(buffer, kWideText, static_cast<std::size_t>(length));
  buffer[length] = L'\0';
  return length;
}

// Fills the whole text but gives the length of its first word only.
__declspec(dllexport) int __stdcall FillFirstWord(char* buffer, int size) {
  FillText(buffer, size);
  const char* space = std::strchr(buffer, ' ');
  return space ? static_cast<int>(space - buffer) : static_cast<int>(std::strlen(buffer));
}

__declspec(dllexport) int __stdcall TextLength(const char* text) { return static_cast<int>(std::strlen(text)); }

// The text's length up to its first null, counting no further than `limit` characters:
// says how much a buffer held without reading past the end the caller gave.
__declspec(dllexport) int __stdcall TextLengthWithin(const char* text, int limit) {
  int length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

// Writes `count` characters into the buffer, however long it is.
__declspec(dllexport) int __stdcall FillBytes(char* buffer, int count) {
  for (int i = 0; i < count; ++i) buffer[i] = 'x';
  return count;
}

__declspec(dllexport) int __stdcall FillCharsW(wchar_t* buffer, int count) {
  for (int i = 0; i < count; ++i) buffer[i] = L'w';
  return count;
}

// Writes through a null pointer.
__declspec(dllexport) int __stdcall Crash(int value) {
  volatile int* nowhere = nullptr;
  *nowhere = value;
  return value;
}

// Recurses until the stack runs out.
__declspec(dllexport) int __stdcall Overflow(int depth) {
  if (depth < 0) return 0;  // never: the stack runs out long before the count does
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return Overflow(depth + 1) + frame[0];
}

}  // extern "C"
