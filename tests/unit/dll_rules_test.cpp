// The portable rules of DLL calls: the split of a LibFunc> parameter, argument prefixes and
// the integer test, buffer sizes, pointer-sized values at both widths, and the rule that
// turns a line into a call of an imported function.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commands/integration/dll_fields.h"
#include "commands/integration/dll_import_rule.h"

namespace dorovev::dll {
namespace {

// Keeps each UTF-16 unit as one char, enough to label failures of these ASCII cases.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(DllFields, TheRestSplitsIntoFunctionResultAndArguments) {
  struct Case {
    std::u16string_view rest;
    std::u16string_view function;
    std::u16string_view result;
    std::vector<std::u16string_view> arguments;
  };
  // Text before the first comma is the function and text up to the second is the result;
  // everything after the second comma splits at each comma into arguments, so a trailing comma
  // adds an empty argument and ,, yields one empty argument.
  const Case cases[] = {
      {u"MessageBeep,r,0", u"MessageBeep", u"r", {u"0"}},
      {u"F,r,a,,b,", u"F", u"r", {u"a", u"", u"b", u""}},  // empty fields are arguments too
      {u"F,r,", u"F", u"r", {u""}},
      {u"F,result name", u"F", u"result name", {}},      // no second comma: no arguments
      {u"F", u"F", u"", {}},
      {u"", u"", u"", {}},
      {u",,", u"", u"", {u""}},
  };
  for (const Case& c : cases) {
    const CallFields fields = split_call_fields(c.rest);
    EXPECT_EQ(fields.function, c.function) << narrow(c.rest);
    EXPECT_EQ(fields.result, c.result) << narrow(c.rest);
    EXPECT_EQ(fields.arguments, c.arguments) << narrow(c.rest);
  }
}

TEST(DllFields, ReferenceComesBeforeStringInAnyCase) {
  struct Case {
    std::u16string_view field;
    bool by_reference;
    bool as_string;
    std::u16string_view name;
  };
  // REF: is recognised only at the very start and STR: only right after it, each once and in any
  // case; a leading blank or a missing colon leaves the whole text as the name.
  const Case cases[] = {
      {u"REF:n", true, false, u"n"},       {u"ref:n", true, false, u"n"},
      {u"STR:12", false, true, u"12"},     {u"sTr:12", false, true, u"12"},
      {u"REF:STR:x", true, true, u"x"},    {u"STR:REF:x", false, true, u"REF:x"},  // the order is fixed
      {u"REF:REF:x", true, false, u"REF:x"}, {u"REF", false, false, u"REF"},
      {u" REF:x", false, false, u" REF:x"}, {u"", false, false, u""},
  };
  for (const Case& c : cases) {
    const ArgumentField field = read_argument_field(c.field);
    EXPECT_EQ(field.by_reference, c.by_reference) << narrow(c.field);
    EXPECT_EQ(field.as_string, c.as_string) << narrow(c.field);
    EXPECT_EQ(field.name, c.name) << narrow(c.field);
  }
}

TEST(DllFields, AnIntegerIsA32BitDecimalOrTheBitsOfA32BitHexadecimal) {
  struct Case {
    std::u16string_view text;
    std::optional<std::int64_t> integer;
  };
  // Decimal must fit in 32 signed bits and may carry a sign and leading blanks but nothing after;
  // $, 0x or 0X hex of up to 32 bits is a bit pattern, so $FFFFFFFF is -1, and a minus before hex
  // negates it down to INT32_MIN but not past it.
  const Case cases[] = {
      {u"0", 0},
      {u"-5", -5},
      {u"+5", 5},
      {u"  12", 12},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"1.5", std::nullopt},
      {u"12 ", std::nullopt},
      {u"", std::nullopt},
      {u"-", std::nullopt},
      {u"abc", std::nullopt},
      {u"$FF", 255},
      {u"0x10", 16},
      {u"0XfF", 255},
      {u"$80000000", INT32_MIN},  // GENERIC_READ, as the flag it is
      {u"$FFFFFFFF", -1},
      {u"-$1", -1},
      {u"-$80000000", INT32_MIN},
      {u"-$80000001", std::nullopt},
      {u"$100000000", std::nullopt},
      {u"$", std::nullopt},
      {u"0x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(argument_integer(c.text, 32), c.integer) << narrow(c.text);
    // Each value accepted at 32 bits is accepted unchanged at 64, so hex bit patterns stay
    // negative there too.
    if (c.integer) {
      EXPECT_EQ(argument_integer(c.text, 64), c.integer) << narrow(c.text);
    }
  }
}

// A 64-bit process prints handles above 4 GB; they come back as whole numbers of 64 bits.
TEST(DllFields, A64BitProcessAlsoTakesWholeNumbersOf64Bits) {
  struct Case {
    std::u16string_view text;
    std::optional<std::int64_t> on64;
  };
  // At 64 bits any decimal that fits a signed 64-bit integer is taken.
  const Case cases[] = {
      {u"2147483648", 2147483648LL},
      {u"6442450944", 6442450944LL},  // a module handle at 6 GB
      {u"-2147483649", -2147483649LL},
      {u"9223372036854775807", INT64_MAX},
      {u"99999999999999999999", std::nullopt},
      {u"1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(argument_integer(c.text, 64), c.on64) << narrow(c.text);
    // Every one of these is refused at 32 bits, being outside int32 or not an integer.
    EXPECT_EQ(argument_integer(c.text, 32), std::nullopt) << narrow(c.text);
  }
}

TEST(DllFields, ABufferIsItsSizeOr255) {
  // No size, zero or a negative size gives 255 characters; any positive size is kept.
  EXPECT_EQ(buffer_characters(std::nullopt), 255u);
  EXPECT_EQ(buffer_characters(0), 255u);
  EXPECT_EQ(buffer_characters(-1), 255u);
  EXPECT_EQ(buffer_characters(1), 1u);
  EXPECT_EQ(buffer_characters(1024), 1024u);
  // The size variable's name is the buffer's name with _SIZE appended.
  EXPECT_EQ(size_variable_name(u"buf"), u"buf_SIZE");
  // A buffer's text ends at its first NUL, or at its end when it has none.
  EXPECT_EQ(text_length_in_buffer(std::u16string_view(u"ab\0cd", 5)), 2u);
  EXPECT_EQ(text_length_in_buffer(u"abc"), 3u);
  EXPECT_EQ(text_length_in_buffer(std::u16string_view(u"\0", 1)), 0u);
}

TEST(DllFields, HandlesReadAtTheProcesssWidth) {
  struct Case {
    std::u16string_view text;
    std::uint64_t on32;
    std::uint64_t on64;
  };
  // Text that is not an integer gives 0, and a value above 32 bits gives 0 at 32 but is kept at
  // 64; negative decimals become 32-bit patterns at both widths, so -1 is 0xFFFFFFFF and
  // -2147483648 is 0x80000000.
  const Case cases[] = {
      {u"0", 0, 0},
      {u"user32", 0, 0},
      {u"1234", 1234, 1234},
      {u"140737488355328", 0, 140737488355328ull},  // above 4 GB: only 64-bit has it
      {u"4294967295", 0xFFFFFFFF, 0xFFFFFFFF},
      {u"-1", 0xFFFFFFFF, 0xFFFFFFFF},                // a 32-bit handle printed signed
      {u"-2147483648", 0x80000000, 0x80000000},
      {u"$7FFE00000000", 0, 0x7FFE00000000ull},
      {u"1.5", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(handle_value(c.text, 32), c.on32) << narrow(c.text);
    EXPECT_EQ(handle_value(c.text, 64), c.on64) << narrow(c.text);
  }
}

TEST(DllFields, AResultShowsA32BitValueSignedAndAWiderOneWhole) {
  struct Case {
    std::uint64_t raw;
    std::int64_t on32;
    std::int64_t on64;
  };
  // The cases fit one reading: at 32 bits the low half is read signed; at 64 bits a raw value
  // whose upper half is zero is read the same way and any other is taken whole, so
  // 0xFFFFFFFE00000001 stays -8589934591.
  const Case cases[] = {
      {0, 0, 0},
      {5, 5, 5},
      {0xFFFFFFFF, -1, -1},                          // an int -1 in EAX, upper half cleared
      {0xFFFFFFFFFFFFFFFF, -1, -1},                  // a pointer-sized -1
      {0x80000000, INT32_MIN, INT32_MIN},
      {0xFFFFFFFF80000000, INT32_MIN, INT32_MIN},
      {0x7FFE12340000, 0x12340000, 0x7FFE12340000},  // a handle above 4 GB
      {0x100000000, 0, 0x100000000},
      {0xFFFFFFFE00000001, 1, -8589934591},          // a wide negative number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(result_value(c.raw, 32), c.on32) << c.raw;
    EXPECT_EQ(result_value(c.raw, 64), c.on64) << c.raw;
  }
}

TEST(DllFields, AReferenceCellReadsAtTheWidthItWasWritten) {
  struct Case {
    std::int32_t before;
    std::uint64_t cell;
    std::int64_t on64;
  };
  // At 64 bits the cases fit one reading: if the upper half still matches the sign extension of
  // before, only 32 bits were written and the low half is read signed, as -1 with
  // 0xFFFFFFFF00000005 gives 5; otherwise the cell is read whole.
  const Case cases[] = {
      {5, 5, 5},                                  // untouched
      {5, 7, 7},                                  // 32 bits written
      {-1, 0xFFFFFFFF00000005, 5},                // 32 bits written over a negative number
      {-1, 5, 5},                                 // 64 bits written
      {0, 0xFFFFFFFFFFFFFFFE, -2},                // a pointer-sized -2
      {0, 0xFFFFFFFF, -1},                        // 32 bits of ones: a 32-bit -1
      {0, 0x7FFE00001000, 0x7FFE00001000},        // a pointer
      {-1, 0xFFFFFFFFFFFFFFFF, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reference_value(c.before, c.cell, 64), c.on64) << c.before << " " << c.cell;
    // At 32 bits the low half of the cell is the result, whatever came before.
    EXPECT_EQ(reference_value(c.before, c.cell, 32), static_cast<std::int32_t>(c.cell));
  }
}

// --- imported functions --------------------------------------------------------------------

TEST(DllImportRule, TheCommandNameIsTheTrimmedTextBeforeTheFirstMark) {
  // Blanks around the name are dropped, and every > after the first stays in the parameters.
  const auto split = split_imported_line(u"  GetTextLen >a,b>c,res");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->command, u"GetTextLen");
  EXPECT_EQ(split->parameters, u"a,b>c,res");
  // Without any > the line is not a call.
  EXPECT_FALSE(split_imported_line(u"GetTextLen a,b"));
  const auto empty = split_imported_line(u">");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->command, u"");
  EXPECT_EQ(empty->parameters, u"");
}

TEST(DllImportRule, ALineFitsWhenItHasItsFieldsAndOneResultName) {
  struct Case {
    std::u16string_view parameters;
    std::int32_t parms;
    bool fits;
    std::vector<std::u16string_view> arguments;
    std::u16string_view result;
  };
  // Exactly parms fields are taken as arguments and the remainder, which may be empty but must
  // hold no comma, is the result name; a count of zero or below never fits, and a huge count fails
  // as soon as the commas run out.
  const Case cases[] = {
      {u"a,b,res", 2, true, {u"a", u"b"}, u"res"},
      {u"a,res", 2, false, {}, {}},           // too few fields
      {u"a,b,res,more", 2, false, {}, {}},    // a comma left in the result's name
      {u"a,b,", 2, true, {u"a", u"b"}, u""},  // an empty result name is still a name
      {u",,res", 2, true, {u"", u""}, u"res"},
      {u"res", 0, false, {}, {}},             // a declaration without arguments
      {u"x,res", -3, false, {}, {}},
      {u"", 1, false, {}, {}},
      {u"a,b,c", 2147483647, false, {}, {}},  // a huge count runs out of commas at once
  };
  for (const Case& c : cases) {
    const auto fields = take_imported_fields(c.parameters, c.parms);
    ASSERT_EQ(fields.has_value(), c.fits) << narrow(c.parameters);
    if (!fields) continue;
    EXPECT_EQ(fields->arguments, c.arguments);
    EXPECT_EQ(fields->result, c.result);
  }
}

TEST(DllImportRule, TheCallTextIsHandleFunctionResultAndFields) {
  const auto fields = take_imported_fields(u"a,%b%,res", 2);
  ASSERT_TRUE(fields);
  // The handle is written in decimal at its full 64-bit value, followed by the function, the
  // result and the arguments, which are left unexpanded.
  EXPECT_EQ(imported_call_text(140737488355328ull, u"FillFirstWord", *fields), u"140737488355328,FillFirstWord,res,a,%b%");
  const auto none = take_imported_fields(u",res", 1);
  ASSERT_TRUE(none);
  // A single empty argument still leaves its comma at the end.
  EXPECT_EQ(imported_call_text(0, u"F", *none), u"0,F,res,");
}

TEST(DllImportRule, ABufferIsCutToTheLengthTheFunctionGave) {
  // Keeps the first n characters; n at or beyond the length keeps all, zero or negative keeps
  // none, and INT64_MAX keeps all.
  EXPECT_EQ(cut_to_result_length(u"Hello world", 5), u"Hello");
  EXPECT_EQ(cut_to_result_length(u"Hello", 5), u"Hello");
  EXPECT_EQ(cut_to_result_length(u"Hello", 50), u"Hello");
  EXPECT_EQ(cut_to_result_length(u"Hello", 0), u"");
  EXPECT_EQ(cut_to_result_length(u"Hello", -1), u"");
  EXPECT_EQ(cut_to_result_length(u"Hello", INT64_MAX), u"Hello");
}

}  // namespace
}  // namespace dorovev::dll
