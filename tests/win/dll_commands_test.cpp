// The DLL commands in-process against a DLL of our own (tests/win/dll_test_library.cpp)
// and against system DLLs, with the real loader, libffi and the guard. Reports are recorded
// in a file instead of shown: each line is kind, buttons and text.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/integration/integration_commands.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "values/ascii.h"
#include "command_test.h"
#include "win_test_support.h"

namespace dorovev {

std::u16string test_library;  // the test DLL, from the command line

namespace {

using namespace codes;
using win32::from_wide;
using win32::wide;

constexpr const char* kCallErrorReport =
    "information\tOK\tLine: 7 Error Calling DLL - Possible wrong number or type of parameters.";

class DllCommandsTest : public wintest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    register_dll_commands(table_);
    set(u"lib", test_library);
  }

  void TearDown() override {
    release_loaded_libraries();
    CommandTest::TearDown();
  }

  static bool loaded(const std::u16string& path) { return ::GetModuleHandleW(wide(path).c_str()) != nullptr; }
};

std::uint64_t as_number(const std::u16string& text) {
  std::uint64_t number = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    number = number * 10 + (c - u'0');
  }
  return number;
}

// --- integers ------------------------------------------------------------------------------

TEST_F(DllCommandsTest, IntegersGoByValueSignExtendedAndComeBackAsTheScriptWroteThem) {
  struct Case {
    std::u16string_view call;
    std::u16string_view result;
    std::u16string_view first_after;
  };
  const Case cases[] = {
      {u"AddNumbers,r,2,3", u"5", u"2"},
      {u"AddNumbers,r,-7, 2", u"-5", u"-7"},
      {u"ReturnMinusOne,r", u"-1", u"<unset>"},
      {u"Identity,r,-1", u"-1", u"-1"},              // a full register of ones shows as -1
      {u"Identity,r,2147483647", u"2147483647", u"2147483647"},
      {u"Identity,r,-2147483648", u"-2147483648", u"-2147483648"},
      {u"Identity,r,$FF", u"255", u"255"},           // hexadecimal is read as such
      {u"Identity,r,0x7fffffff", u"2147483647", u"2147483647"},
      {u"Identity,r,$80000000", u"-2147483648", u"-2147483648"},  // the 32 bits it writes
      {u"Identity,r,-$1", u"-1", u"-1"},
  };
  for (const Case& c : cases) {
    set(u"r_1", u"<unset>");
    line(u"LIB"_code, u"%lib%," + std::u16string(c.call));
    EXPECT_EQ(value(u"r"), c.result) << std::string(c.call.begin(), c.call.end());
    EXPECT_EQ(value(u"r_1"), c.first_after) << std::string(c.call.begin(), c.call.end());
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(DllCommandsTest, AReferenceArgumentGetsTheAddressOfItsCellAndShowsWhatWasWritten) {
  set(u"n", u"5");
  line(u"LIB"_code, u"%lib%,StoreNumber,r,REF:n,7");
  EXPECT_EQ(value(u"r"), u"5");    // the function saw 5 in the cell
  EXPECT_EQ(value(u"r_1"), u"7");  // and wrote 7 there
  EXPECT_EQ(value(u"r_2"), u"7");
  EXPECT_EQ(value(u"n"), u"5");    // the variable itself is not touched

  // A 32-bit write into a cell that held a negative number, and a pointer-sized one: both
  // read as what was written, whatever the width of the cell.
  set(u"m", u"-1");
  line(u"LIB"_code, u"%lib%,StoreNumber,r,ref:m,5");
  EXPECT_EQ(value(u"r_1"), u"5");
  line(u"LIB"_code, u"%lib%,StorePointerSized,r,Ref:m,5");
  EXPECT_EQ(value(u"r_1"), u"5");
  line(u"LIB"_code, u"%lib%,StorePointerSized,r,REF:0,-2");
  EXPECT_EQ(value(u"r_1"), u"-2");
}

// --- strings -------------------------------------------------------------------------------

TEST_F(DllCommandsTest, WhatIsNoIntegerGoesAsTheAddressOfATextBuffer) {
  struct Case {
    std::u16string_view argument;
    std::u16string_view length;
  };
  const Case cases[] = {
      {u"STR:123", u"3"},              // digits forced to be a text
      {u"str:-5", u"2"},
      {u"1.5", u"3"},                  // a decimal
      {u"hello world", u"11"},
      {u"REF:hello", u"5"},            // a reference to a text is its buffer
      {u"REF:STR:42", u"2"},
      {u"", u"0"},
  };
  for (const Case& c : cases) {
    line(u"LIB"_code, u"%lib%,TextLength,r," + std::u16string(c.argument));
    EXPECT_EQ(value(u"r"), c.length) << std::string(c.argument.begin(), c.argument.end());
  }
  // Beyond 32 bits a 32-bit runtime passes a text; a 64-bit one passes the whole number,
  // as handles above 4 GB need, and a function that gives it back shows it whole.
  const Case wide_numbers[] = {{u"6442450944", u"10"}, {u"-2147483649", u"11"}, {u"$100000000", u"10"}};
  const std::u16string_view echoed[] = {u"6442450944", u"-2147483649", u"4294967296"};
  for (std::size_t i = 0; i < std::size(wide_numbers); ++i) {
    const std::u16string argument(wide_numbers[i].argument);
    if (sizeof(void*) == 4) {
      line(u"LIB"_code, u"%lib%,TextLength,r," + argument);
      EXPECT_EQ(value(u"r"), wide_numbers[i].length);
    } else {
      line(u"LIB"_code, u"%lib%,Identity,r," + argument);
      EXPECT_EQ(value(u"r"), echoed[i]);
    }
  }
  // A variable's name stands for its value, and the value is what is passed.
  set(u"word", u"four");
  line(u"LIB"_code, u"%lib%,TextLength,r,word");
  EXPECT_EQ(value(u"r"), u"4");
  EXPECT_EQ(value(u"r_1"), u"four");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DllCommandsTest, ABufferHasItsSizeVariablesCharactersOr255AndALongerTextIsCutToFit) {
  set(u"long", std::u16string(300, u'x'));
  line(u"LIB"_code, u"%lib%,TextLengthWithin,r,long,100000");
  EXPECT_EQ(value(u"r"), u"255");
  EXPECT_EQ(value(u"r_1"), std::u16string(255, u'x'));

  set(u"long_SIZE", u"1024");
  line(u"LIB"_code, u"%lib%,TextLengthWithin,r,long,100000");
  EXPECT_EQ(value(u"r"), u"300");
  EXPECT_EQ(value(u"r_1"), std::u16string(300, u'x'));

  set(u"long_SIZE", u"10");
  line(u"LIB"_code, u"%lib%,TextLengthWithin,r,long,100000");
  EXPECT_EQ(value(u"r"), u"10");
  EXPECT_EQ(value(u"r_1"), std::u16string(10, u'x'));

  for (const std::u16string_view unusable : {u"0", u"-4", u"many"}) {
    set(u"long_SIZE", unusable);
    line(u"LIB"_code, u"%lib%,TextLengthWithin,r,long,100000");
    EXPECT_EQ(value(u"r"), u"255");
  }
  // The size belongs to the field as written, not to the value it resolves to.
  set(u"alias", u"long");
  line(u"LIB"_code, u"%lib%,TextLengthWithin,r,alias,100000");
  EXPECT_EQ(value(u"r"), u"4");
}

TEST_F(DllCommandsTest, AFunctionFillsNarrowAndWideBuffersAndTheTextComesBackToItsNull) {
  set(u"buf_SIZE", u"1024");
  line(u"LIB"_code, u"%lib%,FillText,r,buf,1024");
  EXPECT_EQ(value(u"r"), u"18");
  EXPECT_EQ(value(u"r_1"), u"Hello from the DLL");
  EXPECT_EQ(value(u"r_2"), u"1024");

  line(u"LIB"_code, u"%lib%,FillText,r,buf,6");
  EXPECT_EQ(value(u"r_1"), u"Hello");

  line(u"LIW"_code, u"%lib%,FillTextW,r,buf,255");
  EXPECT_EQ(value(u"r"), u"21");
  EXPECT_EQ(value(u"r_1"), u"Hello from the DLL \u00e9\u4e2d");

  // A buffer is 255 characters without a size, and the function is told so.
  line(u"LIW"_code, u"%lib%,FillTextW,r,other,3");
  EXPECT_EQ(value(u"r_1"), u"He");
}

// A narrow buffer holds the text in the system's ANSI code page, as every other conversion
// of the runtime writes it: a character the code page lacks becomes its default character,
// never a letter that merely looks like it (A with macron is not A).
TEST_F(DllCommandsTest, ANarrowBufferHoldsTheAnsiTextWithoutLookAlikeLetters) {
  if (::GetACP() != 1252) GTEST_SKIP() << "the cases are written for Windows-1252";
  set(u"word", u"caf\u00e9 \u0100\u03a9");
  line(u"LIB"_code, u"%lib%,TextLength,r,word");
  EXPECT_EQ(value(u"r"), u"7");
  EXPECT_EQ(value(u"r_1"), u"caf\u00e9 ??");
  EXPECT_TRUE(reports().empty());
}

// --- system DLLs ---------------------------------------------------------------------------

TEST_F(DllCommandsTest, SystemFunctionsAreCalledByTheirModulesName) {
  line(u"LIB"_code, u"user32,MessageBeep,r,0");
  EXPECT_EQ(value(u"r"), u"1");
  EXPECT_EQ(value(u"r_1"), u"0");

  line(u"LIB"_code, u"kernel32,GetTickCount,r");
  EXPECT_NE(as_number(value(u"r")), 0u) << "the tick count is a positive number";

  set(u"text", u"w\u00e9\u4e2d");
  line(u"LIW"_code, u"kernel32,lstrlenW,r,text");
  EXPECT_EQ(value(u"r"), u"3");
  line(u"LIW"_code, u"kernel32.dll,lstrlenW,r,STR:12345");
  EXPECT_EQ(value(u"r"), u"5");

  // The function's name is resolved like the rest.
  set(u"fn", u"GetCurrentProcessId");
  line(u"LIB"_code, u"kernel32,%fn%,r");
  EXPECT_EQ(value(u"r"), from_wide(std::to_wstring(::GetCurrentProcessId())));
  EXPECT_TRUE(reports().empty());
}

TEST_F(DllCommandsTest, AMissingDllOrFunctionIsUnableToLoadWithoutAReport) {
  // Numbers that are no module's handle: none at all, and an address inside user32.
  const auto inside = reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(L"user32")) + 0x1000;
  set(u"inside", from_wide(std::to_wstring(inside)));
  for (const std::u16string_view call :
       {u"no_such_library_dorovev.dll,Anything,r,1", u"user32,NoSuchFunctionAnywhere,r,1", u",MessageBeep,r,0",
        u"%lib%,,r", u"12345,MessageBeep,r,0", u"%inside%,MessageBeep,r,0"}) {
    set(u"r_1", u"<unset>");
    line(u"LIB"_code, call);
    EXPECT_EQ(value(u"r"), u"Unable to load DLL") << std::string(call.begin(), call.end());
    EXPECT_EQ(value(u"r_1"), u"<unset>");
  }
  EXPECT_FALSE(loaded(u"no_such_library_dorovev.dll"));
  EXPECT_TRUE(reports().empty());
}

// --- modules -------------------------------------------------------------------------------

TEST_F(DllCommandsTest, AHandleFromLibLoadRoundTripsAtFullWidth) {
  line(u"LLD"_code, u"user32,h");
  const std::uint64_t handle = as_number(value(u"h"));
  EXPECT_EQ(handle, reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(L"user32")));
  if (sizeof(void*) == 8) {
    EXPECT_GT(handle, 0xFFFFFFFFull) << "Wine64 loads user32 above 4 GB";
  }

  line(u"LIB"_code, u"%h%,MessageBeep,r,0");
  EXPECT_EQ(value(u"r"), u"1");
  // A function that returns the handle gives the same number back.
  line(u"LIW"_code, u"kernel32,GetModuleHandleW,r,STR:user32.dll");
  EXPECT_EQ(value(u"r"), value(u"h"));
  // And it goes into a call as an argument at its full width.
  line(u"LIW"_code, u"kernel32,GetModuleFileNameW,n,%h%,path,255");
  const std::u16string path = value(u"n_2");
  ASSERT_GE(path.size(), 10u);
  EXPECT_EQ(to_upper_ascii(path.substr(path.size() - 10)), u"USER32.DLL");

  line(u"LLD"_code, u"no_such_library_dorovev.dll,none");
  EXPECT_EQ(value(u"none"), u"0");
}

TEST_F(DllCommandsTest, LibFreeReleasesOnlyTheReferenceLibLoadTook) {
  ASSERT_FALSE(loaded(test_library));
  line(u"LLD"_code, u"%lib%,h");
  EXPECT_TRUE(loaded(test_library));
  line(u"LIB"_code, u"%h%,AddNumbers,r,1,1");
  EXPECT_EQ(value(u"r"), u"2");
  line(u"LFR"_code, u"%h%");
  EXPECT_FALSE(loaded(test_library));
  line(u"LFR"_code, u"%h%");  // a second release finds nothing to release

  // Loaded before: LibLoad> only looks it up, and LibFree> leaves the owner's reference.
  const HMODULE own = ::LoadLibraryW(wide(test_library).c_str());
  ASSERT_NE(own, nullptr);
  line(u"LLD"_code, u"%lib%,h");
  EXPECT_EQ(as_number(value(u"h")), reinterpret_cast<std::uintptr_t>(own));
  line(u"LFR"_code, u"%h%");
  release_loaded_libraries();
  EXPECT_TRUE(loaded(test_library));
  ::FreeLibrary(own);
  EXPECT_FALSE(loaded(test_library));

  // A stop releases what LibLoad> loaded, once; LibFree> afterwards has nothing left.
  line(u"LLD"_code, u"%lib%,h");
  line(u"LLD"_code, u"%lib%,h2");  // already loaded by the first: no second reference
  EXPECT_EQ(value(u"h"), value(u"h2"));
  release_loaded_libraries();
  EXPECT_FALSE(loaded(test_library));
  const HMODULE again = ::LoadLibraryW(wide(test_library).c_str());
  line(u"LFR"_code, u"%h%");
  EXPECT_TRUE(loaded(test_library));
  ::FreeLibrary(again);
}

TEST_F(DllCommandsTest, ACallThatLoadsItsDllReleasesItAfterwards) {
  line(u"LIB"_code, u"%lib%,AddNumbers,r,20,22");
  EXPECT_EQ(value(u"r"), u"42");
  EXPECT_FALSE(loaded(test_library));
}

// --- faults --------------------------------------------------------------------------------

TEST_F(DllCommandsTest, ACrashingFunctionIsReportedAndTheRunGoesOn) {
  for (int time = 0; time < 2; ++time) {
    set(u"r_1", u"<unset>");
    line(u"LIB"_code, u"%lib%,Crash,r,5");
    EXPECT_EQ(value(u"r"), u"Error Calling DLL");
    EXPECT_EQ(value(u"r_1"), u"<unset>");
    EXPECT_EQ(reports(), std::vector<std::string>{kCallErrorReport});
    line(u"LIB"_code, u"%lib%,AddNumbers,r,1,2");
    EXPECT_EQ(value(u"r"), u"3");
  }
  // A stack overflow, twice: the stack gets its guard page back after the first.
  for (int time = 0; time < 2; ++time) {
    line(u"LIB"_code, u"%lib%,Overflow,r,0");
    EXPECT_EQ(value(u"r"), u"Error Calling DLL");
    EXPECT_EQ(reports(), std::vector<std::string>{kCallErrorReport});
  }
  // An integer where the function reads a text: the address 123 is no text.
  line(u"LIB"_code, u"%lib%,TextLength,r,123");
  EXPECT_EQ(value(u"r"), u"Error Calling DLL");
  EXPECT_EQ(reports(), std::vector<std::string>{kCallErrorReport});
  // More arguments than any function takes are refused before the call.
  std::u16string many = u"%lib%,AddNumbers,r";
  for (int i = 0; i < 2000; ++i) many += u",1";
  line(u"LIB"_code, many);
  EXPECT_EQ(value(u"r"), u"Error Calling DLL");
  EXPECT_EQ(reports(), std::vector<std::string>{kCallErrorReport});

  // A function that writes past the end of a buffer faults at its end, however far it
  // would have gone, and leaves the runtime's memory as it was.
  set(u"buf_SIZE", u"16");
  set(u"buf", u"");
  for (const auto& [call, width] : {std::pair{u"%lib%,FillBytes,r,buf,", u"LIB"_code},
                                    std::pair{u"%lib%,FillCharsW,r,buf,", u"LIW"_code}}) {
    const char16_t filler = width == u"LIB"_code ? u'x' : u'w';
    line(width, call + std::u16string(u"17"));  // the declared size and the null after it
    EXPECT_EQ(value(u"r"), u"17");
    EXPECT_EQ(value(u"r_1"), std::u16string(16, filler));
    for (const char16_t* count : {u"18", u"1000000"}) {
      line(width, call + std::u16string(count));
      EXPECT_EQ(value(u"r"), u"Error Calling DLL");
      EXPECT_EQ(reports(), std::vector<std::string>{kCallErrorReport});
    }
    line(u"LIB"_code, u"%lib%,AddNumbers,r,1,2");
    EXPECT_EQ(value(u"r"), u"3");
  }

  set(u"IGNOREERRORS", u"1");
  line(u"LIB"_code, u"%lib%,Crash,r,5");
  EXPECT_EQ(value(u"r"), u"Error Calling DLL");
  EXPECT_TRUE(reports().empty());
}

// --- the imports folder --------------------------------------------------------------------

class ImportsFolderTest : public DllCommandsTest {
 protected:
  void SetUp() override {
    DllCommandsTest::SetUp();
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program);
    folder_ = folder.substr(0, folder.find_last_of(L'\\') + 1) + L"imports\\";
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    dll_ = folder_ + L"dorovev_imports_test.dll";
    ini_ = folder_ + L"dorovev_imports_test.ini";
    ASSERT_TRUE(::CopyFileW(wide(test_library).c_str(), dll_.c_str(), FALSE)) << wintest::error_text(::GetLastError());
    wintest::write_file(ini_,
                        "[GetTextLen]\r\nFunctionName=FillFirstWord\r\nParms=2\r\nParm1=BUFFER\r\nParm1_EOL=RESULT\r\n"
                        "[AddTwo]\r\nFunctionName=AddNumbers\r\nParms=2\r\n"
                        "[NoFunction]\r\nParms=1\r\n"
                        "[NoParms]\r\nFunctionName=AddNumbers\r\n");
  }
  void TearDown() override {
    release_run_imports(run_);
    DllCommandsTest::TearDown();
    ::DeleteFileW(ini_.c_str());
    ::DeleteFileW(dll_.c_str());
    ::RemoveDirectoryW(folder_.c_str());  // only when nothing else is in it
  }
  bool imports_loaded() const { return ::GetModuleHandleW(dll_.c_str()) != nullptr; }

  std::wstring folder_, dll_, ini_;
};

TEST_F(ImportsFolderTest, ADeclaredNameIsCalledWithItsFieldsAndABufferIsCutToTheResult) {
  read_imports_folder(run_);
  EXPECT_TRUE(imports_loaded());
  set(u"b", u"100");
  offer_imported_function_call(run_, u"GetTextLen>a,b,res");
  EXPECT_EQ(value(u"res"), u"5");
  EXPECT_EQ(value(u"res_1"), u"Hello from the DLL");
  EXPECT_EQ(value(u"a"), u"Hello");

  offer_imported_function_call(run_, u"  AddTwo > 2,40,sum");
  EXPECT_EQ(value(u"sum"), u"42");
  EXPECT_EQ(value(u"sum_2"), u"40");

  // Lines that do not fit their declaration, or name none, are not called.
  for (const std::u16string_view line :
       {u"GetTextLen>a,res2", u"AddTwo>1,2,res2,more", u"addtwo>1,2,res2", u"NoFunction>1,res2", u"NoParms>res2",
        u"NoParms>1,res2", u"Unknown>1,2,res2", u"AddTwo 1,2,res2"}) {
    offer_imported_function_call(run_, line);
    EXPECT_EQ(value(u"res2"), u"<unset>") << std::string(line.begin(), line.end());
  }
  EXPECT_TRUE(reports().empty());

  release_run_imports(run_);
  EXPECT_FALSE(imports_loaded());
}

TEST_F(ImportsFolderTest, TheLoadersModulesAreReleasedOnceWhateverReleasesThemFirst) {
  read_imports_folder(run_);
  ASSERT_TRUE(imports_loaded());
  release_loaded_libraries();  // a stop
  EXPECT_FALSE(imports_loaded());
  const HMODULE own = ::LoadLibraryW(dll_.c_str());
  release_run_imports(run_);  // the end of the run finds nothing left to release
  EXPECT_TRUE(imports_loaded());

  // A module that was loaded before the run is only looked up.
  read_imports_folder(run_);
  release_run_imports(run_);
  release_loaded_libraries();
  EXPECT_TRUE(imports_loaded());
  ::FreeLibrary(own);
  EXPECT_FALSE(imports_loaded());
}

}  // namespace
}  // namespace dorovev

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: dll_commands_test DLL_TEST_LIBRARY\n");
    return 2;
  }
  dorovev::test_library = dorovev::win32::from_wide(
      dorovev::wintest::windows_path(std::wstring(argv[1], argv[1] + std::strlen(argv[1]))));
  return RUN_ALL_TESTS();
}
