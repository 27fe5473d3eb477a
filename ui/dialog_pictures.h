// Pictures of custom dialogs: images and button glyphs, from a file or from an embedded
// data block of the script.
#pragma once

#include <windows.h>

#include <string_view>

#include "engine/line_list.h"
#include "platform/win32/unique_handle.h"

namespace dorovev::ui {

struct Picture {
  win32::UniqueBitmap bitmap;  // null when nothing could be loaded
  bool unreadable_file = false;  // a file of that name exists but holds no picture we read
};

// A file named `source` that exists is loaded as a picture: bitmaps and icons through the
// system's image loader, JPEG through the JPEG decoder, anything else (metafiles, GIF)
// through the system's picture objects. Without such a file the script's embedded data
// block of that name is loaded as a bitmap.
Picture load_picture(const LineList& lines, std::u16string_view source);

}  // namespace dorovev::ui
