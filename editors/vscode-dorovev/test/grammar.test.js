'use strict';
// The grammar against a table of script fragments: each row names a fragment, the line and the token
// to look at, and a scope the token must carry ("!scope" when it must not carry it). Scopes are
// given without the ".dorovev" suffix and match by prefix at a dot.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { tokenize } = require('./tokenize');

// [fragment, line (0-based), token text, scope, occurrence of the token on its line (default 0)]
const cases = [
  // Command lines: the name runs to the first >, control flow stands apart from other commands.
  ['Send>Hello', 0, 'Send', 'support.function.command'],
  ['Send>Hello', 0, '>', 'punctuation.separator.command'],
  ['  WaitWindowOpen>Untitled - Notepad', 0, 'WaitWindowOpen', 'support.function.command'],
  ['Let x=1', 0, 'Let', 'support.function.command'],
  ['If>%x%=1,done', 0, 'If', 'keyword.control.conditional'],
  ['if>%x%=1', 0, 'if', 'keyword.control.conditional'],
  ['IfWindowOpen>Notepad*,up', 0, 'IfWindowOpen', 'keyword.control.conditional'],
  ['IfFileExists>C:\\a.txt,yes,no', 0, 'IfFileExists', 'keyword.control.conditional'],
  ['IfFileExists>C:\\a.txt,yes,no', 0, 'no', 'entity.name.label.reference'],
  ['IfFileChanged>C:\\a.txt,stamp,yes,no', 0, 'stamp', '!entity.name.label'],
  ['IfFileChanged>C:\\a.txt,stamp,yes,no', 0, 'yes', 'entity.name.label.reference'],
  ['Else', 0, 'Else', 'keyword.control.conditional'],
  ['  ENDIF', 0, 'ENDIF', 'keyword.control.conditional'],
  ['Repeat>k', 0, 'Repeat', 'keyword.control.loop'],
  ['Until>k,3', 0, 'Until', 'keyword.control.loop'],
  ['Goto>start', 0, 'Goto', 'keyword.control.flow'],
  ['Exit>0', 0, 'Exit', 'keyword.control.flow'],
  ['Exit', 0, 'Exit', 'keyword.control.flow'],
  ['Include>parts.txt', 0, 'Include', 'keyword.control.import'],
  ['Length>s,n', 0, 'Length', 'support.function.command'],
  ['Message>Gone to lunch', 0, 'Message', '!keyword.control'],

  // Only a name that reaches a command of the command table is a command; any other is marked, as
  // the check reports it. A name is known by its first three letters when they are a command's code
  // (whatever follows), or else by a long name: a prefix (GetDate...) or a whole name before its >.
  ['WaitWindowOpen>x', 0, 'WaitWindowOpen', 'support.function.command'],
  ['GetDate>d', 0, 'GetDate', 'support.function.command'],
  ['GetDateNow>d', 0, 'GetDateNow', 'support.function.command'],
  ['Let>x=1', 0, 'Let', 'support.function.command'],
  ['WaitWindowOpen2>x', 0, 'WaitWindowOpen2', 'support.function.command'],
  ['getwindowtext>a,b', 0, 'getwindowtext', 'support.function.command'],
  ['FTPGetFile>h,a,b', 0, 'FTPGetFile', 'support.function.command'],
  ['Shutdown>', 0, 'Shutdown', 'support.function.command'],
  ['Foo>1', 0, 'Foo', 'invalid.illegal.unknown-command'],
  ['Foo>1', 0, '>', 'punctuation.separator.command'],
  ['Foo>%x%', 0, 'x', 'variable.other'],
  ['GetFoo>1', 0, 'GetFoo', 'invalid.illegal.unknown-command'],
  ['GetFoo>1', 0, 'GetFoo', '!support.function.command'],
  ['IfFileExistsNow>a', 0, 'IfFileExistsNow', 'invalid.illegal.unknown-command'],
  ['foo>1', 0, 'foo', 'invalid.illegal.unknown-command'],
  ['  Go>x', 0, 'Go', 'invalid.illegal.unknown-command'],
  // A line without > takes its first blank as the separator, and a whole name never matches it.
  ['CapsOn', 0, 'CapsOn', 'support.function.command'],
  ['capson', 0, 'capson', 'support.function.command'],
  ['Foo bar', 0, 'Foo', 'invalid.illegal.unknown-command'],
  ['Foo bar', 0, 'bar', '!invalid'],
  ['x=5', 0, 'x=5', 'invalid.illegal.unknown-command'],
  ['IfFileExists a', 0, 'IfFileExists', 'invalid.illegal.unknown-command'],
  ['GetDate d', 0, 'GetDate', 'support.function.command'],

  // Labels and subroutines, defined and referred to.
  ['Label>again', 0, 'Label', 'keyword.control.label'],
  ['Label>again', 0, 'again', 'entity.name.label'],
  ['Goto>again', 0, 'again', 'entity.name.label.reference'],
  ['Goto>%where%', 0, 'where', 'variable.other'],
  ['If>%count%<5,again', 0, 'again', 'entity.name.label.reference'],
  ['If>%a%=1,yes,no', 0, 'no', 'entity.name.label.reference'],
  ['SRT>Multiply', 0, 'SRT', 'keyword.control.subroutine'],
  ['SRT>Multiply', 0, 'Multiply', 'entity.name.function.subroutine'],
  ['END>Multiply', 0, 'Multiply', 'entity.name.function.subroutine'],
  ['GoSub>Tell,Hello,,World', 0, 'Tell', 'entity.name.function.call'],
  ['GoSub>Tell,Hello,,World', 0, 'World', '!entity.name'],
  ['GoSub>Tell,Hello,,World', 0, ',', 'punctuation.separator.parameter', 2],
  // A line that mentions ENDIF is no subroutine end, so its name is no subroutine.
  ['END>SkipEndIf', 0, 'SkipEndIf', '!entity.name.function'],

  // Variables: each % pairs with the next one, and a name with a blank is no variable.
  ['Let>m=%greeting%, %who%!', 0, 'who', 'variable.other'],
  ['Let>m=%greeting%, %who%!', 0, '%', 'punctuation.definition.variable.begin'],
  ['Let>m=a%x%b', 0, 'x', 'variable.other'],
  ['Let>p=50% of %x%', 0, '% of %', '!variable'],
  ['Let>p=50% of %x%', 0, 'x%', '!variable'],
  ['Let>total=100%', 0, '100%', '!variable'],
  ['Let>x=5', 0, 'x', 'variable.other.assignment'],
  ['Let>%v%=1', 0, 'v', 'variable.other'],

  // Comments: only a whole line; // inside a parameter is text.
  ['// a note', 0, '//', 'comment.line.double-slash'],
  ['   // indented note', 0, ' indented note', 'comment.line.double-slash'],
  ['Let>url=http://example.com//x', 0, 'http://example.com//x', '!comment'],
  ['Send>a // not a comment', 0, 'a // not a comment', '!comment'],
  ['Let>x=1 /* not a comment */', 0, '1 /* not a comment */', '!comment'],

  // Block comments: one line, over lines, never closed.
  ['/* one line */\nLet>x=1', 1, 'Let', 'support.function.command'],
  ['/*\nLabel>hidden\nGoto>x\nstill hidden */\nLet>x=1', 1, 'Label>hidden', 'comment.block'],
  ['/*\nLabel>hidden\nGoto>x\nstill hidden */\nLet>x=1', 3, '*/', 'punctuation.definition.comment.end'],
  ['/*\nLabel>hidden\nGoto>x\nstill hidden */\nLet>x=1', 4, 'Let', 'support.function.command'],
  // A */ in the middle of a line does not close the comment; one at its end does.
  ['/*\nhidden */ still\nLet>x=1 */\nLet>y=2', 2, 'Let>x=1 ', 'comment.block'],
  ['/*\nhidden */ still\nLet>x=1 */\nLet>y=2', 3, 'Let', 'support.function.command'],
  ['/*/\nLet>x=1', 1, 'Let', 'support.function.command'],
  ['/* never closed\nLet>x=1\nExit>0', 2, 'Exit>0', 'comment.block'],

  // Braced expressions: strings with doubled quotes, numbers, operators, functions, % inside.
  ['Let>b={%a%*2+1}', 0, '{', 'punctuation.section.expression.begin'],
  ['Let>b={%a%*2+1}', 0, 'a', 'meta.expression'],
  ['Let>b={%a%*2+1}', 0, 'a', 'variable.other'],
  ['Let>b={%a%*2+1}', 0, '*', 'keyword.operator.arithmetic'],
  ['Let>b={%a%*2+1}', 0, '2', 'constant.numeric'],
  ['Let>b={%a%*2+1}', 0, '}', 'punctuation.section.expression.end'],
  ['Let>s={"say ""hi"""}', 0, '""', 'constant.character.escape'],
  ['Let>s={"say ""hi"""}', 0, 'hi', 'string.quoted.double'],
  ['Let>s={"say ""hi"""}', 0, '}', 'punctuation.section.expression.end'],
  ['Let>s={"a,b}"+"c"}', 0, 'a,b}', 'string.quoted.double'],
  ['Let>s={"a,b}"+"c"}', 0, '}', 'punctuation.section.expression.end'],
  ['Let>s={"50%"}', 0, '50%', 'string.quoted.double'],
  ['Let>s={"50%"}', 0, '}', 'punctuation.section.expression.end'],
  ['Let>s={%a% MOD 2}', 0, 'a', 'variable.other'],
  // Substitution pairs the % of the string with the next one, so %x% is no variable here, and
  // the string swallows the closing brace: the line is shown as the broken expression it is.
  ['Let>s={"100%"+%x%}', 0, 'x%}', '!variable'],
  ['Let>s={"100%"+%x%}', 0, 'x%}', 'string.quoted.double'],
  // A % without a variable around it is no operator of the evaluator.
  ['Let>r={7 % 2}', 0, '%', 'invalid.illegal'],
  ['Let>r={7 MOD 2}', 0, 'MOD', 'keyword.operator.word'],
  ['Let>r={$FF+1.5e3}', 0, '$FF', 'constant.numeric.hex'],
  ['Let>r={$FF+1.5e3}', 0, '1.5e3', 'constant.numeric'],
  ['Let>n={COPY("hello",2,3)}', 0, 'COPY', 'support.function.builtin'],
  ['Let>n={COPY("hello",2,3)}', 0, ',', 'punctuation.separator.arguments'],
  ['Let>t={TRUE AND (1<=2)}', 0, 'TRUE', 'constant.language.boolean'],
  ['Let>t={TRUE AND (1<=2)}', 0, '<=', 'keyword.operator.comparison'],
  // Nested braces are no part of the language: they are marked, and the outer pair still closes.
  ['Let>n={{1}+2},x', 0, '{', 'invalid.illegal.brace', 1],
  ['Let>n={{1}+2},x', 0, '}', 'invalid.illegal.brace', 0],
  ['Let>n={{1}+2}', 0, '}', 'punctuation.section.expression.end', 1],
  // Braces that do not make up a whole parameter are text.
  ['Let>db=Driver={SQLite3};Database=:memory:', 0, 'Driver={SQLite3};Database=:memory:', '!meta.expression'],
  ['Let>x={1+2', 0, '{1+2', '!meta.expression'],
  ['Let>x={1+2}\nLet>y=3', 1, 'Let', 'support.function.command'],
  ['Message>{"Total: "+%n%}', 0, 'Total: ', 'string.quoted.double'],
  ['Message>say "hi"', 0, 'say "hi"', '!string'],
  ['If>{%b%<>11},wrong', 0, '<>', 'meta.condition'],
  ['If>{%b%<>11},wrong', 0, 'wrong', 'entity.name.label.reference'],
  ['If>{IF(1<2,"a","b")="a"},yes', 0, 'IF', 'support.function.builtin'],
  ['If>{IF(1<2,"a","b")="a"},yes', 0, 'yes', 'entity.name.label.reference'],
  ['If>%x%={1+2},yes', 0, '+', 'keyword.operator.arithmetic'],
  ['If>%x%<>5', 0, '<>', 'keyword.operator.comparison'],

  // VBScript blocks: embedded, up to a line that reads VBEND alone (the editor's VBScript grammar is
  // missing here, which must not matter).
  ['VBSTART\nDim a\nVBEND\nLet>x=1', 0, 'VBSTART', 'keyword.other.vbscript'],
  ['VBSTART\nDim a\nVBEND\nLet>x=1', 1, 'Dim a', 'meta.embedded.block.vbscript'],
  ['VBSTART\nDim a\nVBEND\nLet>x=1', 2, 'VBEND', 'keyword.other.vbscript'],
  ['VBSTART\nDim a\nVBEND\nLet>x=1', 3, 'Let', 'support.function.command'],
  ['VBSTART\nvbend = 1\nVBEND \nLet>x=1\n  vbEnd\nLet>y=2', 1, 'vbend = 1', 'meta.embedded.block.vbscript'],
  ['VBSTART\nvbend = 1\nVBEND \nLet>x=1\n  vbEnd\nLet>y=2', 3, 'Let>x=1', 'meta.embedded.block.vbscript'],
  ['VBSTART\nvbend = 1\nVBEND \nLet>x=1\n  vbEnd\nLet>y=2', 5, 'Let', 'support.function.command'],
  ['VBSTART\n/*\nVBEND\n*/\nVBEND\nLet>x=1', 2, 'VBEND', 'comment.block'],
  ['VBSTART\n/*\nVBEND\n*/\nVBEND\nLet>x=1', 5, 'Let', 'support.function.command'],

  // Dialog blocks: keys, values and the end line with the dialog's own name.
  ['Dialog>Dlg1\n  Caption=Hello %who%\nEndDialog>Dlg1', 0, 'Dialog', 'keyword.other.dialog'],
  ['Dialog>Dlg1\n  Caption=Hello %who%\nEndDialog>Dlg1', 0, 'Dlg1', 'entity.name.type.dialog'],
  ['Dialog>Dlg1\n  Caption=Hello %who%\nEndDialog>Dlg1', 1, 'Caption', 'support.type.property-name.dialog'],
  ['Dialog>Dlg1\n  Caption=Hello %who%\nEndDialog>Dlg1', 1, 'who', 'variable.other'],
  ['Dialog>Dlg1\n  Button=OK,10,10,75,25,1\nEndDialog>Dlg1', 1, ',', 'punctuation.separator.parameter'],
  ['Dialog>Dlg1\nExit>4\nEndDialog>Dlg1', 1, 'Exit>4', '!keyword.control'],
  ['Dialog>Dlg1\nEndDialog>dlg1\n  Width=10\nEndDialog>Dlg1\nLet>x=1', 1, 'EndDialog>dlg1', 'meta.dialog'],
  ['Dialog>Dlg1\nEndDialog>dlg1\n  Width=10\nEndDialog>Dlg1\nLet>x=1', 2, 'Width', 'support.type.property-name.dialog'],
  ['Dialog>Dlg1\nEndDialog>dlg1\n  Width=10\nEndDialog>Dlg1\nLet>x=1', 3, 'EndDialog', 'keyword.other.dialog'],
  ['Dialog>Dlg1\nEndDialog>dlg1\n  Width=10\nEndDialog>Dlg1\nLet>x=1', 4, 'Let', '!meta.dialog'],
  ['Dialog>%name%\n  Width=10\nEndDialog>Any\nLet>x=1', 3, 'Let', 'support.function.command'],
  ['Dialog>D\n  TabBook=T,0,0,100,100,1\n  EndTabBook\nEndDialog>D', 2, 'EndTabBook', 'keyword.other.dialog'],

  // Embedded data blocks: a name line and lines of hexadecimal digits, ended by any other line.
  ['logo:\n4D5A90\n00ff\n\nLet>x=1', 0, 'logo', 'entity.name.section.data'],
  ['logo:\n4D5A90\n00ff\n\nLet>x=1', 2, '00ff', 'constant.other.data.hex'],
  ['logo:\n4D5A90\n00ff\n\nLet>x=1', 4, 'Let', '!meta.data-block'],
  ['logo:\n4D5A90\nExport>logo,C:\\a.bin', 2, 'Export', 'support.function.command'],
  ['logo:\n4D5A90\nExport>logo,C:\\a.bin', 2, 'Export', '!meta.data-block'],
];

function hasScope(scopes, wanted) {
  return scopes.some((s) => s === `${wanted}.dorovev` || s === wanted || s.startsWith(`${wanted}.`));
}

function describeLine(tokens) {
  return tokens.map((t) => `${JSON.stringify(t.text)} [${t.scopes.join(' ')}]`).join('\n    ');
}

test('each fragment of the table gets its scopes', async () => {
  const failures = [];
  for (const [fragment, line, token, scope, occurrence = 0] of cases) {
    const lines = await tokenize(fragment);
    const tokens = lines[line].filter((t) => t.text === token);
    const found = tokens[occurrence];
    const negative = scope.startsWith('!');
    const wanted = negative ? scope.slice(1) : scope;
    let problem = null;
    if (!found) problem = `no token ${JSON.stringify(token)} (occurrence ${occurrence})`;
    else if (negative && hasScope(found.scopes, wanted)) problem = `token ${JSON.stringify(token)} has ${wanted}`;
    else if (!negative && !hasScope(found.scopes, wanted)) problem = `token ${JSON.stringify(token)} lacks ${wanted}`;
    if (problem) {
      failures.push(`${JSON.stringify(fragment)} line ${line}: ${problem}\n    ${describeLine(lines[line])}`);
    }
  }
  assert.deepStrictEqual(failures, [], `\n${failures.join('\n')}`);
});

// The project's own scripts are valid macros: nothing in them may come out as invalid, and no
// block may swallow the lines after it (each script's last command line is still a command).
test('the project scripts tokenize without invalid scopes', async () => {
  const root = path.join(__dirname, '..', '..', '..');
  const dirs = ['tests/scripts', 'examples'].map((d) => path.join(root, d)).filter((d) => fs.existsSync(d));
  const files = dirs.flatMap((d) => fs.readdirSync(d).filter((f) => f.endsWith('.scp')).map((f) => path.join(d, f)));
  assert.ok(files.length > 0, 'no .scp files found under tests/scripts or examples');
  const failures = [];
  for (const file of files) {
    // The editor drops a byte order mark before the grammar sees the text.
    const text = fs.readFileSync(file, 'utf8').replace(/^\uFEFF/, '').replace(/\r\n?/g, '\n');
    const lines = await tokenize(text);
    lines.forEach((tokens, i) => {
      const bad = tokens.find((t) => t.scopes.some((s) => s.startsWith('invalid.')));
      if (bad) failures.push(`${path.relative(root, file)}:${i + 1}: ${JSON.stringify(bad.text)} is ${bad.scopes.join(' ')}`);
    });
    const last = lines.map((tokens) => tokens.find((t) => t.text.trim() !== '')).filter(Boolean).pop();
    if (last && last.scopes.some((s) => s.startsWith('meta.') || s.startsWith('comment.block'))) {
      failures.push(`${path.relative(root, file)}: the last line is still inside ${last.scopes.join(' ')}`);
    }
  }
  assert.deepStrictEqual(failures, [], `\n${failures.join('\n')}`);
});
