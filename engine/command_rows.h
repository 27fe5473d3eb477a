// The language's command table: one row for every command code, as data.
//
// A row gives the code, the name by which messages and editors call the command (empty
// for commands known by their code alone), the long name that leads to the code, what
// the run does with a line of the code, and the layout of its parameters as the static
// check reads it. Line analysis derives its long-name rules from this table, the check
// its known codes, the dispatcher the codes a family may bind, the main loop the codes
// it acts on itself, and the editor grammar its command names (a test holds the grammar
// to the table). Adding a command is one row here and its handler bound in its family.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/command_code.h"

namespace dorovev {

// What the run does with a line of the code.
enum class CommandKind : std::uint8_t {
  kDispatched,  // the dispatcher calls the handler a family bound to the code
  kLoop,        // the main loop acts on the line itself (jumps, calls, blocks, loops)
  kEnd,         // ends the run with an exit code
  kInclude,     // replaced by a file's lines while the script is prepared
  kShape,       // a line the searches look for, which does nothing when run
};

// How a long name reaches its code. Rules belong to the group of their first three
// letters and are tested only on lines of that group; the longest matching name wins.
enum class NameTest : std::uint8_t {
  kNone,       // no long name: the code is reached by its own three letters
  kPrefix,     // a line whose first letters are the long name
  kWholeName,  // a line whose name before its `>` is the long name (a line without `>` never)
  kEveryName,  // every name of the group (`long_name` holds the group's three letters)
};

// The parameter layout in `fields`: one letter a field, fields separated by `,`, the
// last field listed taking the rest of the text, commas included, unless the layout
// ends with `...`: then any number of further fields of the last kind follow, each cut
// at the next comma. Letters: `v` a value (resolved), `w` a variable the command writes,
// `r` a variable read and written by name, `l` a label, `s` a subroutine the line calls,
// `j` a label or a subroutine, `d` the subroutine that the line starts or ends, `c` an
// If> condition with its labels, `a` a Let> assignment, `-` text used as written. A
// command without parameters has an empty layout. One value may be `V`: a value that keeps
// its commas (an expression, a text to look for) among fields cut at the commas before it
// and, from the end of the line, the commas after it.
inline constexpr char16_t kKeepsCommas = u'V';

struct CommandRow {
  CommandCode code;
  std::u16string_view name;
  std::u16string_view long_name;  // upper case
  NameTest test;
  CommandKind kind;
  std::u16string_view fields;
  std::u16string_view does;
};

// In the order of the language's reference, control-flow lines first.
inline constexpr CommandRow kCommandRows[] = {
    {CommandCode(u"INC"), u"", u"", NameTest::kNone, CommandKind::kInclude, u"v", u"include a file"},
    {CommandCode(u"EXI"), u"", u"", NameTest::kNone, CommandKind::kEnd, u"v", u"end the macro with an exit code"},
    {CommandCode(u"GOT"), u"", u"", NameTest::kNone, CommandKind::kLoop, u"l", u"jump to a label"},
    {CommandCode(u"IF>"), u"If", u"", NameTest::kNone, CommandKind::kLoop, u"c", u"condition, one-line jump or block"},
    {CommandCode(u"IFW"), u"IfWindowOpen", u"", NameTest::kNone, CommandKind::kLoop, u"v,j,j", u"window-exists condition"},
    {CommandCode(u"IFE"), u"IfFileExists", u"IFFILEEXISTS", NameTest::kWholeName, CommandKind::kLoop, u"v,j,j", u"file-exists condition"},
    {CommandCode(u"IFC"), u"IfFileChanged", u"IFFILECHANGED", NameTest::kWholeName, CommandKind::kLoop, u"v,v,j,j", u"file-changed condition"},
    {CommandCode(u"IFD"), u"", u"", NameTest::kNone, CommandKind::kLoop, u"v,j,j", u"directory-exists condition"},
    {CommandCode(u"ELS"), u"", u"", NameTest::kNone, CommandKind::kLoop, u"", u"else branch"},
    {CommandCode(u"END"), u"END", u"", NameTest::kNone, CommandKind::kLoop, u"d", u"subroutine end"},
    {CommandCode(u"SRT"), u"SRT", u"", NameTest::kNone, CommandKind::kLoop, u"d", u"subroutine start"},
    {CommandCode(u"GOS"), u"Gosub", u"", NameTest::kNone, CommandKind::kLoop, u"s,v...", u"call a subroutine"},
    {CommandCode(u"UNT"), u"", u"", NameTest::kNone, CommandKind::kLoop, u"v,v", u"end of a Repeat> loop"},
    {CommandCode(u"DIA"), u"Dialog", u"", NameTest::kNone, CommandKind::kLoop, u"w", u"custom dialog definition"},
    {CommandCode(u"VBS"), u"VBSTART", u"", NameTest::kNone, CommandKind::kLoop, u"", u"VBScript block"},
    {CommandCode(u"EXP"), u"", u"", NameTest::kNone, CommandKind::kLoop, u"v,v", u"write an embedded data block to a file"},
    {CommandCode(u"CAS"), u"", u"", NameTest::kNone, CommandKind::kLoop, u"", u"nothing"},
    {CommandCode(u"PRE"), u"Press", u"", NameTest::kNone, CommandKind::kDispatched, u"-", u"press keys down"},
    {CommandCode(u"REL"), u"Release", u"", NameTest::kNone, CommandKind::kDispatched, u"-", u"release keys"},
    {CommandCode(u"SET"), u"SetFocus", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"bring a window to the foreground"},
    {CommandCode(u"SEN"), u"Send", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"send keystrokes"},
    {CommandCode(u"RUN"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"run a program"},
    {CommandCode(u"WAI"), u"Wait", u"WAIT", NameTest::kWholeName, CommandKind::kDispatched, u"v", u"wait a number of seconds"},
    {CommandCode(u"CHA"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"change the current directory"},
    {CommandCode(u"WWO"), u"WaitWindowOpen", u"WAITWINDOWOPEN", NameTest::kWholeName, CommandKind::kDispatched, u"v", u"wait for a window to open"},
    {CommandCode(u"WWC"), u"WaitWindowClosed", u"WAITWINDOWCLOSED", NameTest::kWholeName, CommandKind::kDispatched, u"v", u"wait for a window to close"},
    {CommandCode(u"WWX"), u"WaitWindowChanged", u"WAITWINDOWCHANGED", NameTest::kWholeName, CommandKind::kDispatched, u"v", u"wait for the active window to change"},
    {CommandCode(u"MVW"), u"MoveWindow", u"MOVEWINDOW", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v", u"move a window"},
    {CommandCode(u"RSW"), u"ResizeWindow", u"RESIZEWINDOW", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v", u"resize a window"},
    {CommandCode(u"MOU"), u"MouseMove", u"", NameTest::kNone, CommandKind::kDispatched, u"V,v", u"move the mouse"},
    {CommandCode(u"MMR"), u"MouseMoveRel", u"MOUSEMOVEREL", NameTest::kPrefix, CommandKind::kDispatched, u"V,v", u"move the mouse relatively"},
    {CommandCode(u"CAP"), u"CapsOn", u"CAPSON", NameTest::kPrefix, CommandKind::kDispatched, u"", u"caps lock on"},
    {CommandCode(u"COF"), u"CapsOff", u"CAPSOFF", NameTest::kPrefix, CommandKind::kDispatched, u"", u"caps lock off"},
    {CommandCode(u"LDB"), u"LDblClick", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"double-click left, right, middle"},
    {CommandCode(u"RDB"), u"RDblClick", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"double-click left, right, middle"},
    {CommandCode(u"MDB"), u"MDblClick", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"double-click left, right, middle"},
    {CommandCode(u"LCL"), u"LClick", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"click left, right, middle"},
    {CommandCode(u"RCL"), u"RClick", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"click left, right, middle"},
    {CommandCode(u"MCL"), u"MClick", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"click left, right, middle"},
    {CommandCode(u"LUP"), u"LUp", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"button up or down"},
    {CommandCode(u"LDO"), u"LDown", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"button up or down"},
    {CommandCode(u"RUP"), u"RUp", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"button up or down"},
    {CommandCode(u"RDO"), u"RDown", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"button up or down"},
    {CommandCode(u"MUP"), u"MUp", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"button up or down"},
    {CommandCode(u"MDO"), u"MDown", u"", NameTest::kNone, CommandKind::kDispatched, u"", u"button up or down"},
    {CommandCode(u"EDI"), u"EditIniFile", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,v", u"write an INI file entry"},
    {CommandCode(u"EXE"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"V,v", u"open a file or program through the shell"},
    {CommandCode(u"MAC"), u"Macro", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"run another macro file"},
    {CommandCode(u"WKD"), u"WaitKeyDown", u"WAITKEYDOWN", NameTest::kWholeName, CommandKind::kDispatched, u"v", u"wait for a key"},
    {CommandCode(u"WCC"), u"WaitCursorChanged", u"WAITCURSORCHANGED", NameTest::kWholeName, CommandKind::kDispatched, u"v", u"wait for the mouse cursor to change"},
    {CommandCode(u"WPC"), u"WaitPixelColor", u"WAITPIXELCOLOR", NameTest::kWholeName, CommandKind::kDispatched, u"v,v,v,v", u"wait for a pixel colour"},
    {CommandCode(u"WRC"), u"WaitRectChanged", u"WAITRECTCHANGED", NameTest::kWholeName, CommandKind::kDispatched, u"v,v,v,v,v", u"wait for a screen rectangle to change"},
    {CommandCode(u"WRD"), u"WaitReady", u"WAITREADY", NameTest::kWholeName, CommandKind::kDispatched, u"v", u"wait until the system is idle"},
    {CommandCode(u"GRC"), u"GetRectCheckSum", u"GETRECTCHECKSUM", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,w", u"checksum of a screen rectangle"},
    {CommandCode(u"COP"), u"CopyFile", u"", NameTest::kNone, CommandKind::kDispatched, u"V,v", u"copy files"},
    {CommandCode(u"MOV"), u"MoveFile", u"", NameTest::kNone, CommandKind::kDispatched, u"V,v", u"move files"},
    {CommandCode(u"REN"), u"RenameFile", u"", NameTest::kNone, CommandKind::kDispatched, u"V,v", u"rename files"},
    {CommandCode(u"APP"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,w", u"join two files into a third"},
    {CommandCode(u"DEL"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"delete files"},
    {CommandCode(u"MSG"), u"Message", u"MESSAGE", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"message window"},
    {CommandCode(u"MDL"), u"MessageModal", u"MESSAGEMODAL", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"modal message window"},
    {CommandCode(u"GTP"), u"GetCaretPos", u"GETCARETPOS", NameTest::kPrefix, CommandKind::kDispatched, u"w,w,v", u"caret position"},
    {CommandCode(u"GPW"), u"GetWindowProcess", u"GETWINDOWPROCESS", NameTest::kPrefix, CommandKind::kDispatched, u"v,w,w", u"process of a window"},
    {CommandCode(u"SON"), u"ScrollOn", u"SCROLLON", NameTest::kPrefix, CommandKind::kDispatched, u"", u"scroll lock on, off"},
    {CommandCode(u"SOF"), u"ScrollOff", u"SCROLLOFF", NameTest::kPrefix, CommandKind::kDispatched, u"", u"scroll lock on, off"},
    {CommandCode(u"NON"), u"NumOn", u"NUMON", NameTest::kPrefix, CommandKind::kDispatched, u"", u"num lock on, off"},
    {CommandCode(u"NOF"), u"NumOff", u"NUMOFF", NameTest::kPrefix, CommandKind::kDispatched, u"", u"num lock on, off"},
    {CommandCode(u"LET"), u"Let", u"", NameTest::kNone, CommandKind::kDispatched, u"a", u"assignment"},
    {CommandCode(u"CON"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"r,v", u"append text to a variable"},
    {CommandCode(u"INP"), u"Input", u"", NameTest::kNone, CommandKind::kDispatched, u"w,v,v", u"input box"},
    {CommandCode(u"CRE"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"create a directory"},
    {CommandCode(u"ADD"), u"Add", u"", NameTest::kNone, CommandKind::kDispatched, u"r,v", u"add to a variable"},
    {CommandCode(u"SUB"), u"Sub", u"", NameTest::kNone, CommandKind::kDispatched, u"r,v", u"subtract from a variable"},
    {CommandCode(u"REA"), u"ReadIniFile", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,w", u"read an INI file entry"},
    {CommandCode(u"GDT"), u"GetDate", u"GETDATE", NameTest::kPrefix, CommandKind::kDispatched, u"w", u"current date, time"},
    {CommandCode(u"GTM"), u"GetTime", u"GETTIME", NameTest::kPrefix, CommandKind::kDispatched, u"w", u"current date, time"},
    {CommandCode(u"GCB"), u"GetClipboard", u"GETCLIPBOARD", NameTest::kPrefix, CommandKind::kDispatched, u"w", u"clipboard text"},
    {CommandCode(u"GWP"), u"GetWindowPos", u"GETWINDOWPOS", NameTest::kPrefix, CommandKind::kDispatched, u"v,w,w", u"window position, size"},
    {CommandCode(u"GWS"), u"GetWindowSize", u"GETWINDOWSIZE", NameTest::kPrefix, CommandKind::kDispatched, u"v,w,w", u"window position, size"},
    {CommandCode(u"GAW"), u"GetActiveWindow", u"GETACTIVEWINDOW", NameTest::kPrefix, CommandKind::kDispatched, u"w,w,w,w,w", u"active window (by GAW_TYPE)"},
    {CommandCode(u"GAC"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"w,w,w,w,w", u"active window"},
    {CommandCode(u"GFL"), u"GetFileList", u"GETFILELIST", NameTest::kPrefix, CommandKind::kDispatched, u"v,w,v", u"list of files"},
    {CommandCode(u"SEP"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,w", u"split a text into variables"},
    {CommandCode(u"PUT"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"put text on the clipboard"},
    {CommandCode(u"WCB"), u"WaitClipboard", u"WAITCLIPBOARD", NameTest::kPrefix, CommandKind::kDispatched, u"", u"wait until no window holds the clipboard open"},
    {CommandCode(u"MID"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,w", u"part of a text"},
    {CommandCode(u"POS"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,w,v", u"position of a text in a text"},
    {CommandCode(u"FIN"), u"FindWindowByText", u"", NameTest::kNone, CommandKind::kDispatched, u"v,-,w", u"find a top-level window by the text of one of its child windows"},
    {CommandCode(u"GWL"), u"GetWindowList", u"GETWINDOWLIST", NameTest::kPrefix, CommandKind::kDispatched, u"w", u"list of windows"},
    {CommandCode(u"GTA"), u"GetTextAtPoint", u"GETTEXTATPOINT", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,w,w", u"text capture"},
    {CommandCode(u"GTI"), u"GetTextInRect", u"GETTEXTINRECT", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,w", u"text capture"},
    {CommandCode(u"GWE"), u"GetWindowTextEx", u"GETWINDOWTEXTEX", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"text capture"},
    {CommandCode(u"WST"), u"WaitScreenText", u"WAITSCREENTEXT", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"text capture"},
    {CommandCode(u"GWT"), u"GetWindowText", u"GETWINDOWTEXT", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"text of a window"},
    {CommandCode(u"YEA"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"w", u"parts of the current date and time"},
    {CommandCode(u"DAY"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"w", u"parts of the current date and time"},
    {CommandCode(u"DOW"), u"DayOfWeek", u"DAYOFWEEK", NameTest::kPrefix, CommandKind::kDispatched, u"w", u"parts of the current date and time"},
    {CommandCode(u"MON"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"w", u"parts of the current date and time"},
    {CommandCode(u"HOU"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"w", u"parts of the current date and time"},
    {CommandCode(u"MIN"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"w", u"parts of the current date and time"},
    {CommandCode(u"SEC"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"w", u"parts of the current date and time"},
    {CommandCode(u"CLO"), u"CloseWindow", u"CLOSEWINDOW", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"close a window"},
    {CommandCode(u"FGF"), u"FTPGetFile", u"FTPGETFILE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v,v,v,v", u"FTP operations"},
    {CommandCode(u"FPF"), u"FTPPutFile", u"FTPPUTFILE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v,v,v,v", u"FTP operations"},
    {CommandCode(u"FGD"), u"FTPGetDirList", u"FTPGETDIRLIST", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v,v,v,v", u"FTP operations"},
    {CommandCode(u"FDF"), u"FTPDelFile", u"FTPDELFILE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v", u"FTP operations"},
    {CommandCode(u"FRD"), u"FTPRemoveDir", u"FTPREMOVEDIR", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v", u"FTP operations"},
    {CommandCode(u"FMD"), u"FTPMakeDir", u"FTPMAKEDIR", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v", u"FTP operations"},
    {CommandCode(u"FRF"), u"FTPRenameFile", u"FTPRENAMEFILE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v,v", u"FTP operations"},
    {CommandCode(u"PLA"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"play a sound file"},
    {CommandCode(u"COU"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,w,v", u"count files"},
    {CommandCode(u"FSZ"), u"FileSize", u"FILESIZE", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"file size, date, time"},
    {CommandCode(u"FDT"), u"FileDate", u"FILEDATE", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"file size, date, time"},
    {CommandCode(u"FTM"), u"FileTime", u"FILETIME", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"file size, date, time"},
    {CommandCode(u"LEN"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,w", u"length of a text"},
    {CommandCode(u"ASK"), u"Ask", u"", NameTest::kNone, CommandKind::kDispatched, u"v,w", u"yes/no question"},
    {CommandCode(u"GCP"), u"GetCursorPos", u"GETCURSORPOS", NameTest::kPrefix, CommandKind::kDispatched, u"w,w", u"mouse position"},
    {CommandCode(u"PUS"), u"PushButton", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v", u"click a button of a window by its caption"},
    {CommandCode(u"MVR"), u"MouseOver", u"MOUSEOVER", NameTest::kPrefix, CommandKind::kDispatched, u"v,v", u"move the mouse onto a control found by its text"},
    {CommandCode(u"CBX"), u"GetCheckBox", u"GETCHECKBOX", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,w", u"read, set a check box"},
    {CommandCode(u"SBX"), u"SetCheckBox", u"SETCHECKBOX", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v", u"read, set a check box"},
    {CommandCode(u"RLN"), u"ReadLn", u"READLN", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,w", u"read a line, a whole file"},
    {CommandCode(u"RFL"), u"ReadFile", u"READFILE", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"read a line, a whole file"},
    {CommandCode(u"LIB"), u"LibFunc", u"LIBFUNC", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,w,v...", u"DLL calls"},
    {CommandCode(u"LIW"), u"LibFuncW", u"LIBFUNCW", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,w,v...", u"DLL calls"},
    {CommandCode(u"LLD"), u"LibLoad", u"LIBLOAD", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"DLL calls"},
    {CommandCode(u"LFR"), u"LibFree", u"LIBFREE", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"DLL calls"},
    {CommandCode(u"CRY"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,w", u"encipher or decipher a text"},
    {CommandCode(u"GTN"), u"GetTreeNode", u"GETTREENODE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,V,v,v,w,w", u"tree and list items of another program"},
    {CommandCode(u"GLI"), u"GetListItem", u"GETLISTITEM", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,V,v,v,v,w,w", u"tree and list items of another program"},
    {CommandCode(u"WLN"), u"", u"WRI", NameTest::kEveryName, CommandKind::kDispatched, u"v,w,v", u"write a line to a file"},
    {CommandCode(u"DRQ"), u"DDERequest", u"DDEREQUEST", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,w,v", u"DDE"},
    {CommandCode(u"DPK"), u"DDEPoke", u"DDEPOKE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v", u"DDE"},
    {CommandCode(u"GEV"), u"GetEnvVar", u"GETENVVAR", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"environment variables"},
    {CommandCode(u"SEV"), u"SetEnvVar", u"SETENVVAR", NameTest::kPrefix, CommandKind::kDispatched, u"v,v", u"environment variables"},
    {CommandCode(u"RAN"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,w", u"random number"},
    {CommandCode(u"TIM"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v", u"append a time-stamped or date-stamped line to a file"},
    {CommandCode(u"DAT"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v", u"append a time-stamped or date-stamped line to a file"},
    {CommandCode(u"VBR"), u"VBRun", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v...", u"run VBScript code, evaluate a VBScript expression"},
    {CommandCode(u"VBE"), u"VBEval", u"", NameTest::kNone, CommandKind::kDispatched, u"V,w", u"run VBScript code, evaluate a VBScript expression"},
    {CommandCode(u"GPC"), u"GetPixelColor", u"GETPIXELCOLOR", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,w", u"colour of a pixel"},
    {CommandCode(u"ASC"), u"AsciiKeys", u"", NameTest::kNone, CommandKind::kDispatched, u"v...", u"type characters by their codes with Alt and the numeric keypad"},
    {CommandCode(u"WIN"), u"WindowAction", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v", u"restore, maximise, minimise or close a window"},
    {CommandCode(u"RRK"), u"RegistryReadKey", u"REGISTRYREADKEY", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,w", u"registry"},
    {CommandCode(u"RWK"), u"RegistryWriteKey", u"REGISTRYWRITEKEY", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v", u"registry"},
    {CommandCode(u"RDK"), u"RegistryDelKey", u"REGISTRYDELKEY", NameTest::kPrefix, CommandKind::kDispatched, u"v,v", u"registry"},
    {CommandCode(u"RDV"), u"RegistryDelVal", u"REGISTRYDELVAL", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v", u"registry"},
    {CommandCode(u"SMT"), u"SMTPSendMail", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,v,v,v,v", u"send mail, retrieve mail"},
    {CommandCode(u"RET"), u"RetrievePOP3", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,v", u"send mail, retrieve mail"},
    {CommandCode(u"SDW"), u"", u"SHU", NameTest::kEveryName, CommandKind::kDispatched, u"v", u"shut down or restart Windows"},
    {CommandCode(u"HTT"), u"HTTPRequest", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,v,w,v,v,v,v", u"HTTP request"},
    {CommandCode(u"ICO"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v", u"change the program's icon"},
    {CommandCode(u"ASS"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"-,w", u"does a variable exist"},
    {CommandCode(u"SHO"), u"Show", u"", NameTest::kNone, CommandKind::kDispatched, u"w,w", u"show a custom dialog"},
    {CommandCode(u"RPL"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,w", u"replace text in a text"},
    {CommandCode(u"STR"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,w", u"replace text in a text"},
    {CommandCode(u"MNU"), u"SelectMenu", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v...", u"choose a menu item of a window by positions"},
    {CommandCode(u"SEL"), u"SelectMenu", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v...", u"choose a menu item of a window by positions"},
    {CommandCode(u"TBR"), u"ToolBar", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v", u"move the mouse onto a toolbar button of a window"},
    {CommandCode(u"TOO"), u"ToolBar", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v", u"move the mouse onto a toolbar button of a window"},
    {CommandCode(u"GCT"), u"GetControlText", u"GETCONTROLTEXT", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,w", u"read, set the text of a control"},
    {CommandCode(u"SCT"), u"SetControlText", u"SETCONTROLTEXT", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,V", u"read, set the text of a control"},
    {CommandCode(u"SCP"), u"ScreenCapture", u"SCREENCAP", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v", u"save a screen image"},
    {CommandCode(u"BLO"), u"BlockInput", u"", NameTest::kNone, CommandKind::kDispatched, u"v", u"block or unblock user input"},
    {CommandCode(u"GDA"), u"GetDialogAction", u"GETDIALOGACTION", NameTest::kPrefix, CommandKind::kDispatched, u"w,w", u"dialog actions"},
    {CommandCode(u"CDG"), u"CloseDialog", u"CLOSEDIALOG", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"dialog actions"},
    {CommandCode(u"RDA"), u"ResetDialogAction", u"RESETDIALOGACTION", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"dialog actions"},
    {CommandCode(u"GWH"), u"GetWindowHandle", u"GETWINDOWHANDLE", NameTest::kPrefix, CommandKind::kDispatched, u"v,w", u"handle of a window"},
    {CommandCode(u"ONE"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,s", u"register an event handler"},
    {CommandCode(u"CPB"), u"CompareBitmaps", u"COM", NameTest::kEveryName, CommandKind::kDispatched, u"v,v,w", u"compare two image files"},
    {CommandCode(u"GSR"), u"GetScreenRes", u"GETSCREENRES", NameTest::kPrefix, CommandKind::kDispatched, u"w,w", u"screen resolution"},
    {CommandCode(u"FIP"), u"FindImagePos", u"FINDIMAGEPOS", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,w,w,w", u"image search"},
    {CommandCode(u"WSI"), u"WaitScreenImage", u"WAITSCREENIMAGE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v", u"image search"},
    {CommandCode(u"TNC"), u"TelnetConnect", u"TELNETCONNECT", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,w", u"telnet"},
    {CommandCode(u"TNQ"), u"TelnetClose", u"TELNETCLOSE", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"telnet"},
    {CommandCode(u"TNS"), u"TelnetSend", u"TELNETSEND", NameTest::kPrefix, CommandKind::kDispatched, u"v,v", u"telnet"},
    {CommandCode(u"TNW"), u"TelnetWaitFor", u"TELNETWAITFOR", NameTest::kPrefix, CommandKind::kDispatched, u"v,V,v,w", u"telnet"},
    {CommandCode(u"BAS"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,w", u"base64 encode or decode"},
    {CommandCode(u"SDF"), u"SetDialogObjectFont", u"SETDIALOGOBJECTFONT", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v,v,v,v", u"dialog object properties"},
    {CommandCode(u"SDC"), u"SetDialogObjectColor", u"SETDIALOGOBJECTCOLOR", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v", u"dialog object properties"},
    {CommandCode(u"SDV"), u"SetDialogObjectVisible", u"SETDIALOGOBJECTVISIBLE", NameTest::kPrefix, CommandKind::kDispatched, u"v,v,v", u"dialog object properties"},
    {CommandCode(u"DSF"), u"SetDialogObjectFocus", u"SETDIALOGOBJECTFOCUS", NameTest::kPrefix, CommandKind::kDispatched, u"v,v", u"dialog object properties"},
    {CommandCode(u"RGB"), u"", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,v,w", u"colour number from red, green and blue"},
    {CommandCode(u"DBC"), u"DBConnect", u"", NameTest::kNone, CommandKind::kDispatched, u"V,w", u"database connect, close, query, execute"},
    {CommandCode(u"DBX"), u"DBClose", u"DBCLOSE", NameTest::kPrefix, CommandKind::kDispatched, u"v", u"database connect, close, query, execute"},
    {CommandCode(u"DBQ"), u"DBQuery", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,w,w,w,v", u"database connect, close, query, execute"},
    {CommandCode(u"DBE"), u"DBExec", u"", NameTest::kNone, CommandKind::kDispatched, u"v,v,w", u"database connect, close, query, execute"},
    {CommandCode(u"LAB"), u"Label", u"", NameTest::kNone, CommandKind::kShape, u"-", u"a label line"},
    {CommandCode(u"REP"), u"Repeat", u"", NameTest::kNone, CommandKind::kShape, u"-", u"the start of a loop"},
};

// The row of a code, or null for a code that no row has (such a line does nothing).
const CommandRow* find_command_row(CommandCode code) noexcept;

// One field of a line's parameters, cut as its command's layout says: the layout's
// letter for it and its text as written.
struct CommandField {
  char16_t role;
  std::u16string_view text;
};

// The fields of `parameters` under `layout`, each cut at the next comma and the last
// taking the rest (fields the text does not reach are empty); with `...`, one field for
// every piece of the text. An empty layout has no fields.
std::vector<CommandField> cut_fields(std::u16string_view layout, std::u16string_view parameters);

}  // namespace dorovev
