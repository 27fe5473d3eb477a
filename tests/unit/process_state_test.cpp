// The process state's tables: one of each kind per process state, going with it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/process_state.h"

namespace dorovev {
namespace {

struct Counter final : ProcessTable {
  int count = 0;
};

struct Names final : ProcessTable {
  std::vector<int> entries;
};

// Records that it went.
struct Witness final : ProcessTable {
  ~Witness() override {
    if (gone) *gone = true;
  }
  bool* gone = nullptr;
};

TEST(ProcessTables, EachKindIsMadeOnceAndKeptApart) {
  ProcessState process;
  Counter& counter = process.table<Counter>();
  counter.count = 3;
  process.table<Names>().entries.push_back(7);
  EXPECT_EQ(&process.table<Counter>(), &counter);
  EXPECT_EQ(process.table<Counter>().count, 3);
  EXPECT_EQ(process.table<Names>().entries, std::vector<int>{7});

  ProcessState other;
  EXPECT_EQ(other.table<Counter>().count, 0);
  EXPECT_NE(&other.table<Counter>(), &counter);
}

TEST(ProcessTables, GoWithTheProcessState) {
  bool gone = false;
  {
    ProcessState process;
    process.table<Witness>().gone = &gone;
    EXPECT_FALSE(gone);
  }
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace dorovev
