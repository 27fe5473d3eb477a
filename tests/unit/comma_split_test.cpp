// The shapes in which commands cut their parameter text at commas, and the walk that resolves
// the rest of the text as a whole before each cut.
#include "values/comma_split.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"
#include "values/resolving_fields.h"

namespace dorovev {
namespace {

using Pieces = std::vector<std::u16string_view>;

std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// One table for the shapes that need no count: what each makes of the same text.
TEST(CommaSplit, EachShapeCutsTheSameTextItsOwnWay) {
  struct Case {
    std::u16string_view text;
    std::u16string_view first, rest;   // at the first comma
    std::u16string_view front, last;   // at the last comma
    Pieces every;                      // at every comma
  };
  const Case cases[] = {
      {u"a,b,c", u"a", u"b,c", u"a,b", u"c", {u"a", u"b", u"c"}},
      {u"a", u"a", u"", u"a", u"", {u"a"}},  // no comma: the whole text is in front
      {u"", u"", u"", u"", u"", {u""}},
      {u",", u"", u"", u"", u"", {u"", u""}},
      {u"a,", u"a", u"", u"a", u"", {u"a", u""}},
      {u",b", u"", u"b", u"", u"b", {u"", u"b"}},
      {u",,", u"", u",", u",", u"", {u"", u"", u""}},
      {u" a , b ", u" a ", u" b ", u" a ", u" b ", {u" a ", u" b "}},  // nothing is trimmed
      {u"\"a,b\",c", u"\"a", u"b\",c", u"\"a,b\"", u"c", {u"\"a", u"b\"", u"c"}},  // nor quoted
      {u"C:\\a,b.txt,D:\\x", u"C:\\a", u"b.txt,D:\\x", u"C:\\a,b.txt", u"D:\\x", {u"C:\\a", u"b.txt", u"D:\\x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    const CommaSplit at_first = split_at_first_comma(c.text);
    EXPECT_EQ(at_first.first, c.first);
    EXPECT_EQ(at_first.rest, c.rest);
    const LastCommaSplit at_last = split_at_last_comma(c.text);
    EXPECT_EQ(at_last.front, c.front);
    EXPECT_EQ(at_last.last, c.last);
    const ParameterPieces pieces(c.text);
    ASSERT_EQ(pieces.size(), c.every.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i], c.every[i]) << i;
    EXPECT_EQ(contains_comma(c.text), c.every.size() > 1);
  }
}

TEST(CommaSplit, PiecesPastTheLastAreEmptyAndTheRestKeepsItsCommas) {
  const ParameterPieces pieces(u"w,,x,y z");
  EXPECT_EQ(pieces[1], u"");
  EXPECT_EQ(pieces[4], u"");
  EXPECT_EQ(pieces[100], u"");
  EXPECT_EQ(pieces.rest_from(0), u"w,,x,y z");
  EXPECT_EQ(pieces.rest_from(1), u",x,y z");
  EXPECT_EQ(pieces.rest_from(2), u"x,y z");
  EXPECT_EQ(pieces.rest_from(3), u"y z");
  EXPECT_EQ(pieces.rest_from(4), u"");
  // An empty last piece is there, and its rest is empty, not missing.
  const ParameterPieces trailing(u"a,");
  EXPECT_EQ(trailing.size(), 2u);
  EXPECT_EQ(trailing.rest_from(1), u"");
}

TEST(CommaSplit, FieldsKeepTheRestInTheLastAndLeaveUnreachedOnesEmpty) {
  struct Case {
    std::u16string_view text;
    std::array<std::u16string_view, 3> fields;
  };
  const Case cases[] = {
      {u"a,b,c", {u"a", u"b", u"c"}},
      {u"a,b,c,d,e", {u"a", u"b", u"c,d,e"}},  // the last field keeps its commas
      {u"a,b,", {u"a", u"b", u""}},
      {u"a,b", {u"a", u"b", u""}},
      {u"a", {u"a", u"", u""}},
      {u"", {u"", u"", u""}},
      {u",,,", {u"", u"", u","}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    EXPECT_EQ(split_fields<3>(c.text), c.fields);
    EXPECT_EQ(split_fields(c.text, 3), Pieces(c.fields.begin(), c.fields.end()));
  }
  // A single field is the whole text, commas and all.
  EXPECT_EQ(split_fields<1>(u"a,b")[0], u"a,b");
  EXPECT_EQ(split_fields(u"a,b", 1), Pieces{u"a,b"});
  EXPECT_EQ(split_fields(u"a,b", 0), Pieces{});
  static_assert(split_fields<2>(u"x,y,z")[1] == u"y,z");
}

TEST(CommaSplit, AroundTheMiddleTheMiddleKeepsItsCommas) {
  struct Case {
    std::u16string_view text;
    std::size_t front;
    std::size_t back;
    Pieces front_pieces;
    std::u16string_view middle;
    Pieces back_pieces;
  };
  const Case cases[] = {
      {u"w,Edit,1,a, b,c", 3, 0, {u"w", u"Edit", u"1"}, u"a, b,c", {}},
      {u"w,Edit,1,", 3, 0, {u"w", u"Edit", u"1"}, u"", {}},
      {u"w,Edit", 3, 0, {u"w", u"Edit", u""}, u"", {}},
      {u"w,L,0,x,y,0,1,0,i,h", 3, 5, {u"w", u"L", u"0"}, u"x,y", {u"0", u"1", u"0", u"i", u"h"}},
      {u"w,L,0,x,0,1,0,i,h", 3, 5, {u"w", u"L", u"0"}, u"x", {u"0", u"1", u"0", u"i", u"h"}},
      // One piece short: filled in order, the last one empty.
      {u"w,L,0,x,0,1,0,i", 3, 5, {u"w", u"L", u"0"}, u"x", {u"0", u"1", u"0", u"i", u""}},
      // Far too short: the middle takes its own piece and the back what comes after it.
      {u"w,L,0,x,0", 3, 5, {u"w", u"L", u"0"}, u"x", {u"0", u"", u"", u"", u""}},
      {u"", 3, 5, {u"", u"", u""}, u"", {u"", u"", u"", u"", u""}},
      {u",,,", 1, 1, {u""}, u",", {u""}},
      {u"a,b,c", 0, 1, {}, u"a,b", {u"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    const MiddleSplit split = split_around_middle(c.text, c.front, c.back);
    EXPECT_EQ(split.front, c.front_pieces);
    EXPECT_EQ(split.middle, c.middle);
    EXPECT_EQ(split.back, c.back_pieces);
  }
}

// The walk over a rest resolved as a whole: a comma that a value brings separates the
// fields after it, a name is cut as it stands in the resolved text, and what is left can be
// taken as it stands or resolved once more.
class ResolvingFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    variables_.create_fixed_slots();
    AssignVariable(variables_, u"pair", u"3,r");
    AssignVariable(variables_, u"x", u"X");
  }
  testing::FakePlatform platform_;
  tVarArray variables_{&platform_, nullptr};
};

TEST_F(ResolvingFieldsTest, CommasFromValuesSeparateTheFieldsAfterThem) {
  ResolvingFields reader(variables_, u"%pair%,tail");
  EXPECT_EQ(reader.next().view(), u"3");
  EXPECT_EQ(reader.rest(), u"r,tail");
  EXPECT_EQ(reader.next_name(), u"r");
  EXPECT_EQ(reader.rest(), u"tail");
}

TEST_F(ResolvingFieldsTest, NamesAreCutAsWrittenInTheResolvedText) {
  ResolvingFields reader(variables_, u"x,%x%,x");
  EXPECT_EQ(reader.next_name(), u"x");         // a name is not resolved itself
  EXPECT_EQ(reader.rest(), u"X,x");            // but the rest was resolved as a whole
  EXPECT_EQ(reader.cut(), u"X");               // cut from that text without resolving again
  EXPECT_EQ(reader.rest(), u"x");              // what is left as it stands
  EXPECT_EQ(reader.remainder().view(), u"X");  // and resolved: a whole field naming a variable
  EXPECT_EQ(reader.next().view(), u"X");
  EXPECT_EQ(reader.next().view(), u"");        // nothing left: empty fields
  EXPECT_EQ(reader.rest(), u"");
}

}  // namespace
}  // namespace dorovev
