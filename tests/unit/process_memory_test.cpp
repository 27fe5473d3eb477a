// The memory manager's block list over a fake process (no other process can be reached
// from these tests), and the own-process manager over this process's memory.
#include "commands/windows/process_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace dorovev::windows {
namespace {

// A fake target process: chunks committed one after another from a base address, so that
// neighbouring chunks touch; reads and writes outside a chunk fail as the system's would.
struct FakeProcessState {
  // The first chunk starts here, and since 16384 is 0x4000, chunks that follow it land at 0x14000,
  // 0x18000 and so on when each before them was a minimal one.
  static constexpr RemoteAddress kBase = 0x10000;
  // Each committed chunk, keyed by its start, with its bytes; commit zero-fills them through
  // resize, and release drops the entry.
  std::map<RemoteAddress, std::vector<std::uint8_t>> chunks;
  // Chunk starts in the order release was called, so a test can check both which chunks went and
  // in what order.
  std::vector<RemoteAddress> released;
  // One (address, size) pair per read call, in call order, so a test can see how read_string
  // splits its reads.
  std::vector<std::pair<RemoteAddress, std::size_t>> reads;
  // Where the next chunk starts; commit adds the chunk's size and never goes back, so consecutive
  // chunks touch and a released address is not handed out again.
  RemoteAddress next = kBase;
  // When set, commit throws before anything changes, as a commit the system refuses would.
  bool refuse_commit = false;

  // Returns a pointer into the one chunk that holds the whole range [address, address + size); a
  // range running from one chunk into the touching next one still throws, since each chunk is
  // checked alone.
  std::uint8_t* at(RemoteAddress address, std::size_t size) {
    for (auto& [start, bytes] : chunks) {
      if (address >= start && address + size <= start + bytes.size()) return bytes.data() + (address - start);
    }
    throw std::runtime_error("fake process: memory not committed");
  }
};

// Forwards the manager's calls to a FakeProcessState that the test keeps, so the test can still
// inspect chunks, reads and releases after the manager has taken ownership of this object.
class FakeProcess final : public ProcessAccess {
 public:
  explicit FakeProcess(FakeProcessState& state) : state_(state) {}
  // Uses size as given; the 20000-byte request below leaves the next chunk 20480 bytes further on,
  // so the manager passes the size already rounded to whole pages.
  RemoteAddress commit(std::size_t size) override {
    if (state_.refuse_commit) throw std::runtime_error("fake process: commit refused");
    const RemoteAddress chunk = state_.next;
    state_.chunks[chunk].resize(size);
    state_.next += size;
    return chunk;
  }
  // Erasing an unknown start leaves the map as it is, but the address is still recorded.
  void release(RemoteAddress chunk) noexcept override {
    state_.released.push_back(chunk);
    state_.chunks.erase(chunk);
  }
  // The call is logged before the copy, so a read that throws is recorded too.
  void read(RemoteAddress address, void* buffer, std::size_t size) override {
    state_.reads.emplace_back(address, size);
    std::memcpy(buffer, state_.at(address, size), size);
  }
  void write(const void* buffer, RemoteAddress address, std::size_t size) override {
    std::memcpy(state_.at(address, size), buffer, size);
  }

 private:
  // Not owned: the state must outlive this object.
  FakeProcessState& state_;
};

// process_ is declared before memory_, so it is built first and destroyed last, and the manager's
// destructor releases its chunks into a state that still exists.
class ForeignMemoryTest : public ::testing::Test {
 protected:
  static constexpr RemoteAddress kBase = FakeProcessState::kBase;
  FakeProcessState process_;
  ForeignProcessMemory memory_{std::make_unique<FakeProcess>(process_)};
};

// Requests round up to whole 4096-byte pages with 16384 as the least: 16385 needs five pages,
// 20480; 65537 needs seventeen, 69632; zero still gets the minimum.
TEST(ChunkSize, IsSixteenKilobytesOrTheRequestInWholePages) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 16384}, {1, 16384}, {16384, 16384}, {16385, 20480}, {20480, 20480}, {65537, 69632}};
  for (const auto& [request, chunk] : cases) EXPECT_EQ(chunk_size_for(request), chunk) << request;
}

// Expected blocks read as start, size, chunk index and whether the block is in use.
TEST_F(ForeignMemoryTest, FirstFitSplitsABlockAndReusesAFreedOne) {
  const RemoteAddress text = memory_.allocate(2048);
  const RemoteAddress request = memory_.allocate(60);  // rounded to the block alignment
  EXPECT_EQ(text, kBase);
  EXPECT_EQ(request, kBase + 2048);
  // 2048 + 64 = 2112, and the rest of the 16384-byte chunk, 14272 bytes, stays one free block.
  EXPECT_EQ(memory_.blocks(), (std::vector<Block>{{kBase, 2048, 0, true},
                                                  {kBase + 2048, 64, 0, true},
                                                  {kBase + 2112, 16384 - 2112, 0, false}}));
  memory_.free(text);
  // The freed block is the first that fits, and its rest stays free.
  EXPECT_EQ(memory_.allocate(1000), kBase);
  // 1000 rounds to 1008, as 60 did to 64, and the hole's remaining 2048 - 1008 = 1040 bytes become
  // a separate free block.
  EXPECT_EQ(memory_.blocks(), (std::vector<Block>{{kBase, 1008, 0, true},
                                                  {kBase + 1008, 1040, 0, false},
                                                  {kBase + 2048, 64, 0, true},
                                                  {kBase + 2112, 16384 - 2112, 0, false}}));
  // A request too large for the hole goes past it.
  EXPECT_EQ(memory_.allocate(1100), kBase + 2112);
  // 1100 rounds to 1104, more than the 1040-byte hole, so first fit takes the large free block at
  // 2112 and no second chunk is committed.
  EXPECT_EQ(process_.chunks.size(), 1u);
}

// Each 100-byte request rounds to 112, putting a, b and c at 0, 112 and 224 from the base.
TEST_F(ForeignMemoryTest, FreedBlocksMergeWithFreeNeighboursInTheirChunk) {
  const RemoteAddress a = memory_.allocate(100);
  const RemoteAddress b = memory_.allocate(100);
  const RemoteAddress c = memory_.allocate(100);
  memory_.free(b);
  memory_.free(a);  // joins b after it
  EXPECT_EQ(memory_.blocks(), (std::vector<Block>{{kBase, 224, 0, false},
                                                  {kBase + 224, 112, 0, true},
                                                  {kBase + 336, 16384 - 336, 0, false}}));
  // c, at 224 with 112 bytes, joins 0..224 before it and the free rest from 336 after it, leaving
  // one block of the whole 16384.
  memory_.free(c);  // joins the free blocks on both sides
  EXPECT_EQ(memory_.blocks(), (std::vector<Block>{{kBase, 16384, 0, false}}));
  // A request of the full chunk size fits only if the merges left a single block.
  EXPECT_EQ(memory_.allocate(16384), kBase) << "the whole chunk is one block again";
}

// The first request fills chunk 0 exactly, so the 16-byte one opens chunk 1; 20000 needs 20480
// bytes in whole pages, so chunk 2 holds a 20000-byte block with 480 free behind it.
TEST_F(ForeignMemoryTest, AFullChunkAddsAnotherAndBlocksNeverMergeAcrossChunks) {
  const RemoteAddress whole = memory_.allocate(16384);
  const RemoteAddress next = memory_.allocate(16);
  EXPECT_EQ(whole, kBase);
  EXPECT_EQ(next, kBase + 16384);  // the fake puts the second chunk right after the first
  const RemoteAddress large = memory_.allocate(20000);
  EXPECT_EQ(large, kBase + 32768);
  EXPECT_EQ(process_.chunks.size(), 3u);
  memory_.free(whole);
  memory_.free(next);
  // Chunks 0 and 1 are free and touch in address, yet stay two blocks because their chunk indexes
  // differ.
  EXPECT_EQ(memory_.blocks(), (std::vector<Block>{{kBase, 16384, 0, false},
                                                  {kBase + 16384, 16384, 1, false},
                                                  {kBase + 32768, 20000 + 0, 2, true},
                                                  {kBase + 32768 + 20000, 480, 2, false}}));
  // 16400 exceeds every free block (16384, 16384, 480), so a fourth chunk of 20480 is committed at
  // the fake's next address, right after chunk 2's 20480 bytes.
  EXPECT_EQ(memory_.allocate(16400), kBase + 32768 + 20480) << "no free block of one chunk is large enough";
}

// An oversized request fails before any commit, and a refused commit leaves the block list empty,
// so the next allocation starts again at the base.
TEST_F(ForeignMemoryTest, RequestsBeyondAnyChunkAndRefusedCommitsRaiseErrors) {
  try {
    memory_.allocate(kLargestRequest + 1);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "ProcessMemMgr.AllocMem: not enough memory");
  }
  EXPECT_TRUE(process_.chunks.empty());
  process_.refuse_commit = true;
  EXPECT_THROW(memory_.allocate(16), std::runtime_error);
  EXPECT_TRUE(memory_.blocks().empty());
  process_.refuse_commit = false;
  EXPECT_EQ(memory_.allocate(16), kBase);
  // free takes only an address where a used block starts: one inside a block, or one freed
  // already, raises invalid_argument.
  EXPECT_THROW(memory_.free(kBase + 16), std::invalid_argument) << "no block starts there";
  memory_.free(kBase);
  EXPECT_THROW(memory_.free(kBase), std::invalid_argument) << "freed twice";
}

// Destroying the manager releases every chunk in the order committed: 16384 at 0x10000, 16384 at
// 0x14000, then 40000 rounded to 40960 at 0x18000.
TEST(ForeignMemory, EveryChunkIsReleasedWhenTheManagerGoes) {
  FakeProcessState process;
  {
    ForeignProcessMemory memory(std::make_unique<FakeProcess>(process));
    memory.allocate(16384);
    memory.allocate(100);
    memory.allocate(40000);
  }
  EXPECT_EQ(process.released, (std::vector<RemoteAddress>{0x10000, 0x14000, 0x18000}));
  EXPECT_TRUE(process.chunks.empty());
}

// read_string reads no further than the next page boundary at a time: 6 bytes up to kBase + 4096,
// where no NUL appears, then one full page, which holds the rest of the text and its NUL.
TEST_F(ForeignMemoryTest, ReadStringReadsPageByPageUpToTheNul) {
  memory_.allocate(16384);
  const RemoteAddress near_end = kBase + 4096 - 6;  // three units before the page ends
  memory_.write_string(u"hello, pages", near_end);
  process_.reads.clear();
  EXPECT_EQ(memory_.read_string(near_end), u"hello, pages");
  ASSERT_EQ(process_.reads.size(), 2u);
  EXPECT_EQ(process_.reads[0], std::make_pair(near_end, std::size_t{6}));
  EXPECT_EQ(process_.reads[1], std::make_pair(kBase + 4096, std::size_t{4096}));

  // A text whose NUL is the chunk's last unit never reads past the chunk.
  const RemoteAddress last = kBase + 16384 - 4;
  // last lies 4 bytes before the chunk's end at kBase + 16384, itself a page boundary, so the
  // first read is just those 4 bytes and the NUL ends the text before any read past the chunk,
  // which the fake would refuse.
  memory_.write_string(u"z", last);
  EXPECT_EQ(memory_.read_string(last), u"z");
  // An empty text, and a text that runs into memory that is not there: the system's error.
  memory_.write_string(u"", kBase);
  EXPECT_EQ(memory_.read_string(kBase), u"");
  const std::u16string unterminated(2, u'x');
  // Two units with no NUL fill the chunk to its end; the next read falls on the following page,
  // where nothing is committed, and the fake's runtime_error comes out of read_string.
  memory_.write(unterminated.data(), last, 4);
  EXPECT_THROW(memory_.read_string(last), std::runtime_error);
}

// Addresses here are this process's own pointers, so text written through the manager can be read
// straight through a cast, and the double-free and oversized-request errors hold as in the foreign
// manager.
TEST(OwnMemory, BlocksAreThisProcesssMemoryCopiedPlainly) {
  OwnProcessMemory memory;
  const RemoteAddress text = memory.allocate(2048);
  const RemoteAddress other = memory.allocate(60);
  EXPECT_NE(text, other);
  memory.write_string(u"own text", text);
  EXPECT_EQ(memory.read_string(text), u"own text");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(text))), u"own text");
  std::uint32_t value = 0x01020304;
  memory.write(&value, other, sizeof(value));
  std::uint32_t back = 0;
  memory.read(other, &back, sizeof(back));
  EXPECT_EQ(back, value);
  memory.free(text);
  EXPECT_THROW(memory.free(text), std::invalid_argument);
  EXPECT_THROW(memory.allocate(kLargestRequest + 1), std::runtime_error);
}

}  // namespace
}  // namespace dorovev::windows
