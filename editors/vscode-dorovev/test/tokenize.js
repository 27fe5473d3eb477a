'use strict';
// Loads the grammar with vscode-textmate and the Oniguruma engine it runs on in the editor, and
// tokenizes script text line by line, carrying the rule stack from line to line as the editor does.
const fs = require('node:fs');
const path = require('node:path');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const grammarPath = path.join(__dirname, '..', 'syntaxes', 'dorovev.tmLanguage.json');

let registryPromise;

function registry() {
  if (!registryPromise) {
    const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
    const onigLib = oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength))
      .then(() => ({
        createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
        createOnigString: (text) => new oniguruma.OnigString(text),
      }));
    registryPromise = Promise.resolve(new vsctm.Registry({
      onigLib,
      // Only this grammar is known: the embedded VBScript grammars the editor may supply are
      // missing here, which the grammar must survive.
      loadGrammar: async (scopeName) => {
        if (scopeName !== 'source.dorovev') return null;
        return vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath);
      },
    }));
  }
  return registryPromise;
}

async function loadGrammar() {
  const grammar = await (await registry()).loadGrammar('source.dorovev');
  if (!grammar) throw new Error(`the grammar in ${grammarPath} did not load`);
  return grammar;
}

// Returns one array per line of tokens { text, scopes } (scopes without the root scope).
async function tokenize(text) {
  const grammar = await loadGrammar();
  let stack = vsctm.INITIAL;
  return text.split('\n').map((line) => {
    const result = grammar.tokenizeLine(line, stack, 5000);
    if (result.stoppedEarly) throw new Error(`tokenizing stopped early on line: ${line}`);
    stack = result.ruleStack;
    return result.tokens.map((t) => ({
      text: line.slice(t.startIndex, t.endIndex),
      scopes: t.scopes.filter((s) => s !== 'source.dorovev'),
    }));
  });
}

module.exports = { tokenize, loadGrammar };
