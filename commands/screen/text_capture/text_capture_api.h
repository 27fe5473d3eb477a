// The entry points of the text-capture library ICall.dll, as the runtime looks them up.
//
// ICall.dll reads the text that programs draw on the screen. It works together with
// GetWordNT.dll beside it, which it places into the programs that own the windows being
// read; a 64-bit library reaches 64-bit programs only (and a 32-bit one 32-bit programs),
// because the system keeps window hooks apart by bitness. Windows it cannot reach are read
// through their own text where their class allows it (edit, static, button controls).
//
// Capturing is active only between GetWordEnableCap(1) and GetWordEnableCap(0); a capture
// call outside that returns false with an empty buffer. Loading the library does nothing
// else: hooks exist only while capturing is on, and every program that was read is
// restored before its request returns.
//
// Buffers hold NUL-terminated UTF-16 text; their size is given in bytes, never more than
// that is written, and the text is always terminated (cut at a character boundary when it
// does not fit). Coordinates are screen pixels. Every call is bounded: a program that does
// not answer within a few seconds is skipped, never waited for.
#pragma once

#include <windows.h>

namespace dorovev::text_capture {

// The size of the buffer the runtime passes, in bytes.
inline constexpr int kBufferBytes = 81920;

// enable: 1 switches capturing on, 0 off (and removes every hook).
using GetWordEnableCapFunction = void(WINAPI*)(int enable);

// Captures the word under the point (x, y); x2 and y2 are the same point again. Writes the
// word to `buffer` (empty when there is none) and to `*position` the offset, in UTF-16 code
// units, of the character under the point within that word, or -1 when there is no word.
// Returns a token for GetWord: non-zero for a capture that found a word, 0 otherwise.
using GetRealWindowFunction = LONG_PTR(WINAPI*)(int x, int y, int x2, int y2, wchar_t* buffer, int buffer_size,
                                                int* position);

// TRUE when `token`, as the latest GetRealWindow returned it, found a word, so its buffer
// holds the word.
using GetWordFunction = BOOL(WINAPI*)(LONG_PTR token);

// Captures the text inside the rectangle [left, right) x [top, bottom) in reading order:
// lines top to bottom separated by CRLF, the pieces of a line left to right with a space
// where they stand apart. Mode must be 0. TRUE when the buffer holds a non-empty text;
// FALSE, with an empty buffer, when there is no text there or the arguments are wrong.
using GetRectWordFunction = BOOL(WINAPI*)(int mode, int left, int top, int right, int bottom, wchar_t* buffer,
                                          int buffer_size);

inline constexpr char kGetWordEnableCapName[] = "GetWordEnableCap";
inline constexpr char kGetRealWindowName[] = "GetRealWindow";
inline constexpr char kGetWordName[] = "GetWord";
inline constexpr char kGetRectWordName[] = "GetRectWord";

inline constexpr wchar_t kLibraryFileName[] = L"ICall.dll";
inline constexpr wchar_t kCompanionFileName[] = L"GetWordNT.dll";

}  // namespace dorovev::text_capture
