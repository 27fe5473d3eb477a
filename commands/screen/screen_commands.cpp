#include "commands/screen/screen_commands.h"

#include <string>

#include "commands/screen/screen_handlers.h"
#include "engine/command_code.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "values/number_format.h"

namespace dorovev {

void register_screen_commands(CommandTable& table) {
  using namespace screen;
  using namespace codes;
  table.add(u"GPC"_code, get_pixel_color);
  table.add(u"WPC"_code, wait_pixel_color);
  table.add(u"GRC"_code, get_rect_checksum);
  table.add(u"WRC"_code, wait_rect_changed);
  table.add(u"WCC"_code, wait_cursor_changed);
  table.add(u"GSR"_code, get_screen_res);
  table.add(u"SCP"_code, screen_capture);
  table.add(u"FIP"_code, find_image_pos);
  table.add(u"WSI"_code, wait_screen_image);
  table.add(u"CPB"_code, compare_bitmaps);
  table.add(u"GTA"_code, get_text_at_point);
  table.add(u"GTI"_code, get_text_in_rect);
  table.add(u"GWE"_code, get_window_text_ex);
  table.add(u"WST"_code, wait_screen_text);
}
}  // namespace dorovev
