'use strict';
// Runs the runtime's check on a saved macro and shows its findings as problems. The check itself is
// the runtime (`dorovev.exe -CHECK -JSON <file>`) or a command configured in its place; reading its
// output is findings.js.
const vscode = require('vscode');
const path = require('node:path');
const { execFile } = require('node:child_process');
const { interpretCheck, checkArguments } = require('./findings');

const CHECK_TIMEOUT_MS = 60000;

let diagnostics;
let output;
// For each checked script: the files its last check set problems on, and the number of the latest
// check, so that an older check finishing late does not overwrite a newer one.
const shown = new Map();
const latest = new Map();
let runtimeMissingShown = false;

function runtimeCommand(config) {
  const configured = config.get('runtimePath') || 'dorovev.exe';
  if (!configured.includes('/') && !configured.includes('\\')) return configured;
  if (path.isAbsolute(configured)) return configured;
  const folder = vscode.workspace.workspaceFolders?.[0];
  return folder ? path.join(folder.uri.fsPath, configured) : configured;
}

function range(line, file) {
  const doc = vscode.workspace.textDocuments.find((d) => d.uri.fsPath === file);
  if (!doc) return new vscode.Range(line, 0, line, 0);
  const textLine = doc.lineAt(Math.min(line, doc.lineCount - 1));
  return new vscode.Range(textLine.lineNumber, textLine.firstNonWhitespaceCharacterIndex,
    textLine.lineNumber, textLine.text.length);
}

function show(checkedFile, byFile) {
  for (const file of shown.get(checkedFile) ?? []) diagnostics.delete(vscode.Uri.file(file));
  for (const [file, items] of byFile) {
    diagnostics.set(vscode.Uri.file(file), items.map((item) => {
      const d = new vscode.Diagnostic(range(item.line, file), item.message,
        item.severity === 'error' ? vscode.DiagnosticSeverity.Error : vscode.DiagnosticSeverity.Warning);
      d.source = 'dorovev';
      return d;
    }));
  }
  shown.set(checkedFile, [...byFile.keys()]);
}

function check(document) {
  if (document.uri.scheme !== 'file') return;
  const file = document.uri.fsPath;
  const config = vscode.workspace.getConfiguration('dorovev', document.uri);
  const command = runtimeCommand(config);
  const args = checkArguments(config.get('checkArguments'), file);
  const number = (latest.get(file) ?? 0) + 1;
  latest.set(file, number);
  output.appendLine(`${command} ${args.join(' ')}`);
  execFile(command, args, { cwd: path.dirname(file), timeout: CHECK_TIMEOUT_MS, windowsHide: true,
    maxBuffer: 16 * 1024 * 1024 }, (error, stdout, stderr) => {
    if (latest.get(file) !== number) return;
    if (error && typeof error.code === 'string' && error.code.startsWith('ERR_')) {
      // Node stopped the run itself (for example output beyond maxBuffer).
      output.appendLine(`  ${error.message}`);
      vscode.window.showWarningMessage(`Dorovev: the check failed: ${error.message}`);
      return;
    }
    if (error && typeof error.code === 'string') {
      // The program could not be started at all (ENOENT, EACCES ...).
      output.appendLine(`  could not start: ${error.message}`);
      if (!runtimeMissingShown) {
        runtimeMissingShown = true;
        vscode.window.showWarningMessage(`Dorovev: could not run the check "${command}" (${error.code}). ` +
          'Set dorovev.runtimePath to the runtime or to a command that runs it.');
      }
      return;
    }
    const code = error ? (typeof error.code === 'number' ? error.code : null) : 0;
    const result = interpretCheck({ code, stdout, stderr }, file);
    for (const note of result.problems) output.appendLine(`  ${note}`);
    if (result.failure) {
      output.appendLine(`  ${result.failure}`);
      vscode.window.showWarningMessage(`Dorovev: ${result.failure}`);
    }
    show(file, result.byFile);
  });
}

function activate(context) {
  diagnostics = vscode.languages.createDiagnosticCollection('dorovev');
  output = vscode.window.createOutputChannel('Dorovev');
  context.subscriptions.push(diagnostics, output,
    vscode.workspace.onDidSaveTextDocument((document) => {
      if (document.languageId !== 'dorovev') return;
      if (!vscode.workspace.getConfiguration('dorovev', document.uri).get('checkOnSave')) return;
      check(document);
    }),
    vscode.commands.registerCommand('dorovev.check', () => {
      const editor = vscode.window.activeTextEditor;
      if (editor && editor.document.languageId === 'dorovev') check(editor.document);
    }),
    vscode.workspace.onDidCloseTextDocument((document) => {
      const file = document.uri.fsPath;
      for (const f of shown.get(file) ?? []) diagnostics.delete(vscode.Uri.file(f));
      shown.delete(file);
    }));
}

function deactivate() {}

module.exports = { activate, deactivate };
