// Requests for list-view and tree-view items, written byte by byte in the target's layout.
#include "commands/windows/item_requests.h"

namespace dorovev::windows {
namespace {

// Little-endian, as every Windows process stores its numbers.
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t pointer_size(PointerWidth width) noexcept { return static_cast<std::size_t>(width); }

constexpr std::uint64_t kLowFourGigabytes = std::uint64_t{1} << 32;

}  // namespace

std::vector<std::uint8_t> list_item_request(PointerWidth width, std::int32_t item, std::int32_t sub_item,
                                            std::uint64_t text, std::int32_t text_max) {
  const ListItemLayout layout = list_item_layout(width);
  std::vector<std::uint8_t> bytes(layout.size, 0);
  put(bytes, layout.mask, kTextMask, 4);
  put(bytes, layout.item, static_cast<std::uint32_t>(item), 4);
  put(bytes, layout.sub_item, static_cast<std::uint32_t>(sub_item), 4);
  put(bytes, layout.text, text, pointer_size(width));
  put(bytes, layout.text_max, static_cast<std::uint32_t>(text_max), 4);
  return bytes;
}

std::vector<std::uint8_t> tree_item_request(PointerWidth width, std::uint64_t item, std::uint64_t text,
                                            std::int32_t text_max) {
  const TreeItemLayout layout = tree_item_layout(width);
  std::vector<std::uint8_t> bytes(layout.size, 0);
  put(bytes, layout.mask, kTextMask, 4);
  put(bytes, layout.item, item, pointer_size(width));
  put(bytes, layout.text, text, pointer_size(width));
  put(bytes, layout.text_max, static_cast<std::uint32_t>(text_max), 4);
  return bytes;
}

std::uint64_t pointer_at(const std::vector<std::uint8_t>& request, std::size_t offset, PointerWidth width) {
  std::uint64_t value = 0;
  const std::size_t size = pointer_size(width);
  for (std::size_t i = 0; i < size && offset + i < request.size(); ++i) {
    value |= std::uint64_t{request[offset + i]} << (8 * i);
  }
  return value;
}

std::optional<PointerWidth> request_width(PointerWidth runtime, PointerWidth target, std::uint64_t remote_end,
                                          bool tree) noexcept {
  const bool narrow_side = runtime == PointerWidth::k32 || target == PointerWidth::k32;
  if (narrow_side && remote_end > kLowFourGigabytes) return std::nullopt;
  if (tree && runtime == PointerWidth::k32 && target == PointerWidth::k64) return std::nullopt;
  return target;
}

}  // namespace dorovev::windows
