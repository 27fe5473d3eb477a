// Icon replacement through the resource update functions.
#include "host/icon_replacement.h"

#include <windows.h>

#include <string>

#include "container/compile_options.h"
#include "platform/win32/wide.h"
#include "values/number_format.h"

namespace dorovev::host {

namespace {

// Every icon number is written under this one language.
constexpr WORD kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);  // 2057

}  // namespace

IconReplacement replace_icon_images(std::u16string_view executable, std::string_view icon_file,
                                    std::u16string_view icon_path) {
  IconReplacement outcome;
  const std::optional<IconPlan> plan = plan_icon_images(icon_file);
  // Without a 16x16 image nothing is written, and the executable is never opened.
  if (!plan || !plan->sixteen) {
    outcome.message = u"No 16x16 icon found in " + std::u16string(icon_path);
    return outcome;
  }
  // FALSE keeps the executable's other resources, so only the icon numbers written below change.
  const HANDLE update = ::BeginUpdateResourceW(win32::wide(executable).c_str(), FALSE);
  if (!update) {
    outcome.message = u"Error updating icon: 1";
    return outcome;
  }
  const auto write = [&](int number, const IconImage& image) {
    // The data pointer points into `icon_file`, at the image's offset.
    void* data = const_cast<char*>(icon_file.data() + image.offset);
    return ::UpdateResourceW(update, RT_ICON, MAKEINTRESOURCEW(number), kLanguage, data, image.size) != FALSE;
  };
  // First every number 1 to 10 gets the 16x16 image, so a slot with no image of its own still
  // holds it. The second pass then overwrites the slots that have one.
  for (int number = 1; number <= 10; ++number) {
    if (!write(number, *plan->sixteen)) {
      ::EndUpdateResourceW(update, TRUE);
      outcome.message = u"Error updating icon: " + decimal(number);
      return outcome;
    }
  }
  for (int number = 1; number <= 10; ++number) {
    const std::optional<IconImage>& image = plan->slots[static_cast<std::size_t>(number - 1)];
    if (image && !write(number, *image)) {
      ::EndUpdateResourceW(update, TRUE);
      outcome.message = u"Error updating icon: " + decimal(number);
      return outcome;
    }
  }
  outcome.replaced = ::EndUpdateResourceW(update, FALSE) != FALSE;
  // A failed commit is reported as number 10.
  if (!outcome.replaced) outcome.message = u"Error updating icon: 10";
  return outcome;
}

}  // namespace dorovev::host
