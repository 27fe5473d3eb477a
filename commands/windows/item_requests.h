// The list-view and tree-view item requests as they are placed in the memory of the
// process that owns the control, laid out for that process's pointer width.
//
// A control reads the request with its own layout: a 64-bit program takes 8-byte pointers
// and handles, aligned to 8, a 32-bit one 4-byte ones. So the request is written as bytes
// at the offsets of the target's layout, never as the runtime's own structure. Both sides
// must reach the remote blocks: a 32-bit target reads only the low 4 GB through the
// request's pointer fields, and a 32-bit runtime reaches only the low 4 GB of another
// process. A 32-bit runtime cannot take tree items from a 64-bit target at all: item
// handles come back as message results, which reach it cut to 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dorovev::windows {

enum class PointerWidth : std::uint8_t { k32 = 4, k64 = 8 };

// The offsets of the fields the commands use, and the whole size, of LVITEMW.
struct ListItemLayout {
  std::size_t size;
  std::size_t mask;
  std::size_t item;
  std::size_t sub_item;
  std::size_t text;       // pszText, a pointer
  std::size_t text_max;   // cchTextMax
};

// The same of TVITEMW.
struct TreeItemLayout {
  std::size_t size;
  std::size_t mask;
  std::size_t item;       // hItem, a handle
  std::size_t text;
  std::size_t text_max;
};

constexpr ListItemLayout list_item_layout(PointerWidth width) noexcept {
  // Both end with three pointers and an int (puColumns, piColFmt, iGroup) after cColumns.
  return width == PointerWidth::k64 ? ListItemLayout{88, 0, 4, 8, 24, 32} : ListItemLayout{60, 0, 4, 8, 20, 24};
}

constexpr TreeItemLayout tree_item_layout(PointerWidth width) noexcept {
  return width == PointerWidth::k64 ? TreeItemLayout{56, 0, 8, 24, 32} : TreeItemLayout{40, 0, 4, 16, 20};
}

// The mask bit that asks for the item's text, the same in both requests.
inline constexpr std::uint32_t kTextMask = 1;

// A request for the text of item `item`, column `sub_item`, into `text_max` characters at
// `text` in the target.
std::vector<std::uint8_t> list_item_request(PointerWidth width, std::int32_t item, std::int32_t sub_item,
                                            std::uint64_t text, std::int32_t text_max);
// A request for the text of tree item `item`.
std::vector<std::uint8_t> tree_item_request(PointerWidth width, std::uint64_t item, std::uint64_t text,
                                            std::int32_t text_max);

// The pointer at `offset` of a request read back: the control may point pszText at its
// own copy of the text instead of filling the buffer.
std::uint64_t pointer_at(const std::vector<std::uint8_t>& request, std::size_t offset, PointerWidth width);

// The layout a target gets, or nothing when it cannot be served: the target's own width,
// provided that every remote block ends at or below `remote_end` can be reached by both
// sides. `tree` asks for tree items, whose handles a 32-bit runtime cannot hold for a
// 64-bit target.
std::optional<PointerWidth> request_width(PointerWidth runtime, PointerWidth target, std::uint64_t remote_end,
                                          bool tree) noexcept;

}  // namespace dorovev::windows
