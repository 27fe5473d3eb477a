// The item requests laid out for each pointer width, and which width a target gets.
#include "commands/windows/item_requests.h"

#include <gtest/gtest.h>

namespace dorovev::windows {
namespace {

// The layouts as the system headers define them for each width (the Windows builds check
// their own width against the real structures at compile time).
TEST(ItemRequests, LayoutsFollowThePointerWidth) {
  struct Case {
    PointerWidth width;
    ListItemLayout list;
    TreeItemLayout tree;
  };
  const Case cases[] = {
      {PointerWidth::k32, {60, 0, 4, 8, 20, 24}, {40, 0, 4, 16, 20}},
      {PointerWidth::k64, {88, 0, 4, 8, 24, 32}, {56, 0, 8, 24, 32}},
  };
  for (const Case& c : cases) {
    const ListItemLayout list = list_item_layout(c.width);
    EXPECT_EQ(list.size, c.list.size);
    EXPECT_EQ(list.item, c.list.item);
    EXPECT_EQ(list.sub_item, c.list.sub_item);
    EXPECT_EQ(list.text, c.list.text);
    EXPECT_EQ(list.text_max, c.list.text_max);
    const TreeItemLayout tree = tree_item_layout(c.width);
    EXPECT_EQ(tree.size, c.tree.size);
    EXPECT_EQ(tree.item, c.tree.item);
    EXPECT_EQ(tree.text, c.tree.text);
    EXPECT_EQ(tree.text_max, c.tree.text_max);
  }
}

TEST(ItemRequests, RequestsAreLittleEndianAtTheTargetsOffsets) {
  const std::vector<std::uint8_t> narrow = list_item_request(PointerWidth::k32, 3, 1, 0x00345678, 1024);
  ASSERT_EQ(narrow.size(), 60u);
  const std::vector<std::uint8_t> expected_head = {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0x78, 0x56, 0x34, 0, 0, 4, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(narrow.begin(), narrow.begin() + 28), expected_head);
  EXPECT_EQ(pointer_at(narrow, 20, PointerWidth::k32), 0x00345678u);

  const std::vector<std::uint8_t> wide = list_item_request(PointerWidth::k64, -1, 0, 0x123456789ABCull, 1024);
  ASSERT_EQ(wide.size(), 88u);
  EXPECT_EQ(wide[4], 0xFF);
  EXPECT_EQ(wide[7], 0xFF);
  EXPECT_EQ(pointer_at(wide, 24, PointerWidth::k64), 0x123456789ABCull);
  EXPECT_EQ(wide[32], 0x00);
  EXPECT_EQ(wide[33], 0x04);

  const std::vector<std::uint8_t> tree = tree_item_request(PointerWidth::k64, 0xFFFF800000001234ull, 0x2000, 512);
  ASSERT_EQ(tree.size(), 56u);
  EXPECT_EQ(tree[0], 1);
  EXPECT_EQ(pointer_at(tree, 8, PointerWidth::k64), 0xFFFF800000001234ull);
  EXPECT_EQ(pointer_at(tree, 24, PointerWidth::k64), 0x2000u);
  EXPECT_EQ(pointer_at(tree_item_request(PointerWidth::k32, 0xABCD, 0x2000, 512), 4, PointerWidth::k32), 0xABCDu);
  // Everything the request does not set is zero.
  for (std::size_t i = 36; i < tree.size(); ++i) EXPECT_EQ(tree[i], 0) << i;
}

TEST(ItemRequests, ATargetGetsItsOwnWidthWhenBothSidesReachTheBlocks) {
  constexpr std::uint64_t k4G = std::uint64_t{1} << 32;
  constexpr auto k32 = PointerWidth::k32;
  constexpr auto k64 = PointerWidth::k64;
  struct Case {
    PointerWidth runtime;
    PointerWidth target;
    std::uint64_t remote_end;
    bool tree;
    std::optional<PointerWidth> width;
  };
  const Case cases[] = {
      {k64, k64, 0x7FF000000000ull, false, k64},  // 64-bit on both sides: anywhere
      {k64, k64, 0x7FF000000000ull, true, k64},
      {k64, k32, 0x00400000, false, k32},         // a 32-bit program from the 64-bit runtime
      {k64, k32, k4G, true, k32},                  // a block that ends at exactly 4 GB
      {k64, k32, k4G + 1, false, std::nullopt},    // past what the target's pointers reach
      {k32, k64, 0x00400000, false, k64},          // a 64-bit program from the 32-bit runtime
      {k32, k64, k4G + 16, false, std::nullopt},   // past what the runtime reaches
      {k32, k64, 0x00400000, true, std::nullopt},  // tree handles would reach it cut
      {k32, k32, 0x00400000, true, k32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(request_width(c.runtime, c.target, c.remote_end, c.tree), c.width)
        << static_cast<int>(c.runtime) << " " << static_cast<int>(c.target) << " " << c.remote_end << " " << c.tree;
  }
}

}  // namespace
}  // namespace dorovev::windows
