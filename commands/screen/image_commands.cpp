// FindImagePos>, WaitScreenImage> and CompareBitmaps>: bitmap files and copies of the
// screen compared pixel by pixel. A file that is missing gives -1; a file that is there but
// cannot be read as a bitmap fails the command with the reader's message.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/screen/image/bmp_reader.h"
#include "commands/screen/image/image_search.h"
#include "commands/screen/screen_capture.h"
#include "commands/screen/screen_handlers.h"
#include "engine/dispatch.h"
#include "engine/poll_wait.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "values/number_readers.h"

namespace dorovev::screen {
namespace {

constexpr std::int32_t kDefaultSamples = 100;
constexpr std::uint64_t kShortestLookGap = 5;
constexpr std::uint64_t kLookShare = 50;

Image load_bitmap(RunContext& run, std::u16string_view path) {
  const std::optional<std::string> bytes = run.platform.read_file(path);
  if (!bytes) throw std::runtime_error("Cannot read the bitmap file");
  BmpResult read = read_bmp(*bytes);
  if (!read.image) throw std::runtime_error(read.error);
  return std::move(*read.image);
}

// A search seeded from the clock, as every search is.
std::uint64_t clock_seed() {
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  return static_cast<std::uint64_t>(counter.QuadPart) ^ (::GetTickCount64() << 20);
}

// The matches of the needle file in the haystack: the screen as it is now, a copy the
// caller made, or a bitmap file. Nothing (the count -1) when a file is missing.
std::optional<std::vector<Match>> search(RunContext& run, std::u16string_view needle_file,
                                         std::u16string_view haystack_name, const Image* haystack_copy,
                                         const SearchRequest& request) {
  if (!run.platform.file_exists(needle_file)) return std::nullopt;
  const bool screen = haystack_name == u"SCREEN";
  if (!haystack_copy && !screen && !run.platform.file_exists(haystack_name)) return std::nullopt;
  const Image needle = load_bitmap(run, needle_file);
  std::optional<Image> haystack;
  if (!haystack_copy) {
    haystack = screen ? copy_display() : load_bitmap(run, haystack_name);
    if (!haystack) return std::vector<Match>{};
    haystack_copy = &*haystack;
  }
  return find_image(needle, *haystack_copy, request);
}

std::int32_t sample_count(RunContext& run) {
  const std::optional<Text> samples = run.variables.value_of(u"FIP_SCANPIXELS");
  return samples ? read_integer_or_zero(samples->view()) : kDefaultSamples;
}

void find_image_pos(RunContext& run, std::u16string_view parameters) {
  const auto [needle, haystack, tolerance, centre, x_array, y_array, count_variable] = split_fields<7>(parameters);
  SearchRequest request;
  request.tolerance = read_integer_or_zero(run.resolve(tolerance).view());
  request.centre = read_integer_or_zero(run.resolve(centre).view()) == 1;
  request.samples = sample_count(run);
  request.seed = clock_seed();
  const std::optional<std::vector<Match>> matches =
      search(run, run.resolve(needle).view(), run.resolve(haystack).view(), nullptr, request);
  const std::int64_t count = matches ? static_cast<std::int64_t>(matches->size()) : -1;
  AssignVariable(run.variables, count_variable, decimal(count));
  if (!matches || x_array.empty() || y_array.empty()) return;
  for (std::size_t i = 0; i < matches->size(); ++i) {
    const std::u16string suffix = u"_" + decimal(static_cast<std::int64_t>(i));
    AssignVariable(run.variables, std::u16string(x_array) + suffix, decimal((*matches)[i].x));
    AssignVariable(run.variables, std::u16string(y_array) + suffix, decimal((*matches)[i].y));
  }
}

// Each pass captures the whole screen as ScreenCapture> does (so each capture is left on
// the clipboard) and searches that capture where it lies in memory: no file is written.
// The passes come on a timer (engine/poll_wait.h), 5 milliseconds apart at the least and so
// that capturing and searching take at most a fiftieth of the time. The time-out is tested
// before each pass, so a pass never begins after it.
void wait_screen_image(RunContext& run, std::u16string_view parameters) {
  const CommaSplit split = split_at_first_comma(parameters);
  const Text needle = run.resolve(split.first);
  const Text tolerance = run.resolve(contains_comma(parameters) ? split.rest : u"0");
  SearchRequest request;
  request.tolerance = read_integer_or_zero(tolerance.view());
  AssignVariable(run.variables, u"WSI_TIMEDOUT", u"FALSE");
  PollOptions options;
  options.timeout = real_seconds_setting(run, u"WSI_TIMEOUT");
  options.shortest_gap = kShortestLookGap;
  options.look_share = kLookShare;
  options.deadline = DeadlineTest::kBeforeLook;
  // A count of -1 (the needle file is missing) ends the wait as a match does.
  const auto found = [&] {
    Image screen;
    capture_screen(run.platform, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), u"",
                   &screen);
    request.samples = sample_count(run);
    request.seed = clock_seed();
    const std::optional<std::vector<Match>> matches = search(run, needle.view(), u"", &screen, request);
    const std::int64_t count = matches ? static_cast<std::int64_t>(matches->size()) : -1;
    AssignVariable(run.variables, u"WSI_RESULT", decimal(count));
    return count != 0;
  };
  if (poll_until(run, options, found) == PollEnd::kTimedOut) AssignVariable(run.variables, u"WSI_TIMEDOUT", u"TRUE");
}

void compare_bitmaps(RunContext& run, std::u16string_view parameters) {
  const auto [first_file, second_file, variable] = split_fields<3>(parameters);
  const Text first = run.resolve(first_file);
  const Text second = run.resolve(second_file);
  std::int32_t result = -1;
  if (run.platform.file_exists(first.view()) && run.platform.file_exists(second.view())) {
    result = compare_images(load_bitmap(run, first.view()), load_bitmap(run, second.view()));
  }
  AssignVariable(run.variables, variable, decimal(result));
}

}  // namespace

void bind_image_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"FIP"_code, find_image_pos);
  table.add(u"WSI"_code, wait_screen_image);
  table.add(u"CPB"_code, compare_bitmaps);
}

}  // namespace dorovev::screen
