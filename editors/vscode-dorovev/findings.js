'use strict';
// Turns the output of the runtime's check (`-CHECK -JSON <file>`) into problems per file. Plain
// functions without the editor, so that they can be tested on their own.
//
// The check prints a JSON array of {"file", "line", "severity", "message"} on standard output, with
// 1-based lines and "error" or "warning" as severity. It exits with 0 when there is no error, 1 when
// there is one, and 2 when the script could not be read.

const path = require('node:path');

// Maps a file name from the check to a path of this machine. Under Wine the runtime sees the Unix
// file system as drive Z:, so on a Unix editor `Z:\work\a.scp` is `/work/a.scp`. A relative name is
// taken from the checked script's folder; an empty one is the checked script itself.
function localPath(file, checkedFile, platform = process.platform) {
  if (typeof file !== 'string' || file === '') return checkedFile;
  const pathApi = platform === 'win32' ? path.win32 : path.posix;
  if (platform !== 'win32') {
    const wine = /^[Zz]:[\\/](.*)$/.exec(file);
    if (wine) return `/${wine[1].replace(/\\/g, '/')}`;
  }
  if (pathApi.isAbsolute(file)) return pathApi.normalize(file);
  return pathApi.join(pathApi.dirname(checkedFile), file);
}

// Reads the findings array. Entries that do not have the documented shape are left out, each
// with a note in `problems`; text that is no JSON array gives an empty list and one problem.
function parseFindings(stdout) {
  const text = String(stdout ?? '').trim();
  if (text === '') return { findings: [], problems: [] };
  let data;
  try {
    data = JSON.parse(text);
  } catch (e) {
    return { findings: [], problems: [`the check's output is not JSON: ${e.message}`] };
  }
  if (!Array.isArray(data)) return { findings: [], problems: ["the check's output is not a JSON array"] };
  const findings = [];
  const problems = [];
  data.forEach((entry, i) => {
    const where = `finding ${i + 1}`;
    if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) {
      problems.push(`${where} is not an object`);
    } else if (!Number.isInteger(entry.line) || entry.line < 1) {
      problems.push(`${where} has no line number of 1 or more`);
    } else if (entry.severity !== 'error' && entry.severity !== 'warning') {
      problems.push(`${where} has the severity ${JSON.stringify(entry.severity)}, not "error" or "warning"`);
    } else if (typeof entry.message !== 'string') {
      problems.push(`${where} has no message`);
    } else {
      findings.push({
        file: typeof entry.file === 'string' ? entry.file : '',
        line: entry.line,
        severity: entry.severity,
        message: entry.message,
      });
    }
  });
  return { findings, problems };
}

// Interprets one run of the check: its exit code (null when it was ended by a signal), standard
// output and standard error. Returns
//   byFile:  Map of local path -> [{ line (0-based), severity, message }] in the check's order;
//            the checked script is always a key, so that its old problems are cleared;
//   failure: null, or a sentence for the user when the check did not run to a result;
//   problems: notes about findings that were left out.
function interpretCheck({ code, stdout, stderr }, checkedFile, platform = process.platform) {
  const byFile = new Map([[checkedFile, []]]);
  const detail = String(stderr ?? '').trim() || String(stdout ?? '').trim();
  if (code === 2) {
    return { byFile, failure: `The check could not read ${checkedFile}${detail ? `: ${detail}` : '.'}`, problems: [] };
  }
  if (code !== 0 && code !== 1) {
    const how = code === null ? 'was stopped' : `ended with exit code ${code}`;
    return { byFile, failure: `The check ${how}${detail ? `: ${detail}` : '.'}`, problems: [] };
  }
  const { findings, problems } = parseFindings(stdout);
  for (const f of findings) {
    const file = localPath(f.file, checkedFile, platform);
    if (!byFile.has(file)) byFile.set(file, []);
    byFile.get(file).push({ line: f.line - 1, severity: f.severity, message: f.message });
  }
  let failure = null;
  if (code === 1 && !findings.some((f) => f.severity === 'error')) {
    failure = problems.length
      ? `The check found errors but its output could not be read: ${problems.join('; ')}`
      : 'The check reported errors without naming them.';
  }
  return { byFile, failure, problems };
}

// The arguments for one check: `${file}` in each configured argument stands for the script.
function checkArguments(configured, file) {
  const args = Array.isArray(configured) && configured.length ? configured : ['-CHECK', '-JSON', '${file}'];
  return args.map((a) => String(a).split('${file}').join(file));
}

module.exports = { localPath, parseFindings, interpretCheck, checkArguments };
