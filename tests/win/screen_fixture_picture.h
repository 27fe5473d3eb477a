// What screen_fixture paints, shared with the tests that look at it: a window of one colour
// at a known place on the screen, a red square, and a picture whose pixels follow a formula
// that no other place on the screen repeats.
#pragma once

#include <windows.h>

#include <cstdint>

namespace dorovev::wintest::screen_fixture {

// The window, borderless and topmost, in screen pixels.
inline constexpr int kLeft = 100;
inline constexpr int kTop = 100;
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

inline constexpr COLORREF kBackground = RGB(40, 80, 120);
inline constexpr COLORREF kRed = RGB(255, 0, 0);

// The red square, relative to the window.
inline constexpr int kSquareX = 10;
inline constexpr int kSquareY = 10;
inline constexpr int kSquareSize = 20;

// The picture, relative to the window.
inline constexpr int kPictureX = 200;
inline constexpr int kPictureY = 40;
inline constexpr int kPictureWidth = 48;
inline constexpr int kPictureHeight = 32;

// The picture's pixel at (x, y), as a COLORREF.
inline COLORREF picture_pixel(int x, int y) {
  return RGB((x * 5 + y * 3 + 17) & 0xFF, (x * y + 3 * y + 40) & 0xFF, (200 - x * 2 + y * 7) & 0xFF);
}

// The window's colour at (x, y) of the window once everything is shown.
inline COLORREF painted_pixel(int x, int y) {
  if (x >= kSquareX && x < kSquareX + kSquareSize && y >= kSquareY && y < kSquareY + kSquareSize) return kRed;
  if (x >= kPictureX && x < kPictureX + kPictureWidth && y >= kPictureY && y < kPictureY + kPictureHeight) {
    return picture_pixel(x - kPictureX, y - kPictureY);
  }
  return kBackground;
}

}  // namespace dorovev::wintest::screen_fixture
