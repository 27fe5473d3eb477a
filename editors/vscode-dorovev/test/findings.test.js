'use strict';
// The mapping from the check's JSON output to problems per file, without the editor.
const test = require('node:test');
const assert = require('node:assert');
const { localPath, parseFindings, interpretCheck, checkArguments } = require('../findings');

const script = '/work/macros/main.scp';

function run(code, findings, extra = {}) {
  const stdout = typeof findings === 'string' ? findings : JSON.stringify(findings);
  return interpretCheck({ code, stdout, stderr: '', ...extra }, script, 'linux');
}

test('findings go to their files with 0-based lines, in the order of the check', () => {
  const result = run(1, [
    { file: script, line: 3, severity: 'error', message: 'unknown command Sned' },
    { file: 'parts/inc.scp', line: 1, severity: 'warning', message: '%x% is never assigned' },
    { file: 'Z:\\work\\macros\\main.scp', line: 9, severity: 'warning', message: 'label start defined twice' },
    { file: '', line: 12, severity: 'error', message: 'If> without EndIf' },
  ]);
  assert.strictEqual(result.failure, null);
  assert.deepStrictEqual(result.problems, []);
  assert.deepStrictEqual([...result.byFile.keys()], [script, '/work/macros/parts/inc.scp']);
  assert.deepStrictEqual(result.byFile.get(script), [
    { line: 2, severity: 'error', message: 'unknown command Sned' },
    { line: 8, severity: 'warning', message: 'label start defined twice' },
    { line: 11, severity: 'error', message: 'If> without EndIf' },
  ]);
  assert.deepStrictEqual(result.byFile.get('/work/macros/parts/inc.scp'),
    [{ line: 0, severity: 'warning', message: '%x% is never assigned' }]);
});

test('a clean script clears its problems', () => {
  for (const out of ['[]', '', '  \n']) {
    const result = run(0, out);
    assert.strictEqual(result.failure, null);
    assert.deepStrictEqual([...result.byFile], [[script, []]]);
  }
});

test('entries of the wrong shape are left out with a note, the rest still count', () => {
  const result = run(1, [
    { file: script, line: 0, severity: 'error', message: 'line zero' },
    { file: script, line: 2.5, severity: 'error', message: 'fractional line' },
    { file: script, line: '4', severity: 'error', message: 'line as text' },
    { file: script, line: 4, severity: 'info', message: 'unknown severity' },
    { file: script, line: 4, severity: 'error' },
    null,
    [1, 2],
    { file: script, line: 5, severity: 'error', message: 'kept' },
  ]);
  assert.strictEqual(result.problems.length, 7);
  assert.match(result.problems[3], /finding 4 has the severity "info"/);
  assert.deepStrictEqual(result.byFile.get(script), [{ line: 4, severity: 'error', message: 'kept' }]);
  assert.strictEqual(result.failure, null);
});

test('output that is no findings array, an unreadable script and a broken run are failures', () => {
  const cases = [
    [{ code: 1, stdout: 'main.scp:3: error: unknown command' }, /errors but its output could not be read: the check's output is not JSON/],
    [{ code: 1, stdout: '{"file":"a","line":1}' }, /not a JSON array/],
    [{ code: 1, stdout: '[]' }, /reported errors without naming them/],
    [{ code: 2, stdout: '', stderr: 'Error Attempting to Read : main.scp' }, /could not read \/work\/macros\/main.scp: Error Attempting to Read/],
    [{ code: 3, stdout: '', stderr: '' }, /ended with exit code 3\.$/],
    [{ code: null, stdout: '', stderr: 'killed' }, /was stopped: killed/],
  ];
  for (const [outcome, expected] of cases) {
    const result = interpretCheck({ stderr: '', ...outcome }, script, 'linux');
    assert.match(result.failure ?? '', expected, JSON.stringify(outcome));
    assert.deepStrictEqual([...result.byFile], [[script, []]], JSON.stringify(outcome));
  }
  // Unreadable output with exit code 0 has nothing to show, only notes.
  assert.strictEqual(run(0, 'garbage').failure, null);
  assert.strictEqual(run(0, 'garbage').problems.length, 1);
});

test('file names map to this machine', () => {
  const cases = [
    ['Z:\\work\\a b\\x.scp', '/work/macros/main.scp', 'linux', '/work/a b/x.scp'],
    ['z:/tmp/x.scp', '/work/macros/main.scp', 'linux', '/tmp/x.scp'],
    ['sub\\..\\x.scp', 'C:\\m\\main.scp', 'win32', 'C:\\m\\x.scp'],
    ['Z:\\work\\x.scp', 'C:\\m\\main.scp', 'win32', 'Z:\\work\\x.scp'],
    ['../lib/x.scp', '/work/macros/main.scp', 'linux', '/work/lib/x.scp'],
    ['/abs/./x.scp', '/work/macros/main.scp', 'linux', '/abs/x.scp'],
    ['', '/work/macros/main.scp', 'linux', '/work/macros/main.scp'],
    [undefined, '/work/macros/main.scp', 'linux', '/work/macros/main.scp'],
  ];
  for (const [file, checked, platform, expected] of cases) {
    assert.strictEqual(localPath(file, checked, platform), expected, `${file} from ${checked} on ${platform}`);
  }
});

test('the configured arguments name the script', () => {
  assert.deepStrictEqual(checkArguments(undefined, 'a b.scp'), ['-CHECK', '-JSON', 'a b.scp']);
  assert.deepStrictEqual(checkArguments(['-JSON', '--', '${file}', 'x${file}'], '/m.scp'), ['-JSON', '--', '/m.scp', 'x/m.scp']);
});

test('parseFindings keeps the fields the editor shows', () => {
  const { findings } = parseFindings('[{"file":"a.scp","line":7,"severity":"warning","message":"m","extra":1}]');
  assert.deepStrictEqual(findings, [{ file: 'a.scp', line: 7, severity: 'warning', message: 'm' }]);
});
