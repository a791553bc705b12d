// The core in WebAssembly, as the page loads it, against the native batch scorer: the same
// input lines must give the same output lines, byte for byte, at every precision and with
// several separators; every formula, unit, event, equipment and age, and the table's rows, by
// the core with every formula (core_formulas.mjs).
//
//   node core_test.mjs SITE/wilks-core.js NATIVE/wilks-batch [CORPUS_FOLDER]
//
// CORPUS_FOLDER holds the MPFR oracle test's inputs as batch lines, one file per separator
// ("corpus-46.txt" for "."), as `WILKS_ORACLE_CORPUS=folder calc_oracle_test` writes them:
// every text, value and score the oracle checks is then also scored here, both ways.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { compareFormulas, compareTableRows } from './core_formulas.mjs';
import { compareDecoding, compareSliceReading, loadTable } from './core_slices.mjs';

const [corePath, batchPath, corpusFolder] = process.argv.slice(2);
if (!corePath || !batchPath) {
  console.error('usage: node core_test.mjs SITE/wilks-core.js NATIVE/wilks-batch');
  process.exit(2);
}
const WilksCore = createRequire(import.meta.url)(path.resolve(corePath));
const core = await WilksCore();

// The hand-picked table: the reader's edge texts as body weight and as total, the model's
// scores, the range bounds and one step either side, the overflow boundary.
const table = readFileSync(new URL('cases.tsv', import.meta.url), 'utf8').trimEnd().split('\n');

// Long texts: too long to keep in the table.
const long = [
  '1' + '0'.repeat(4932) + 'E-4932', '.' + '0'.repeat(4932) + '1E4933', '0.' + '0'.repeat(5000) + '1E4999',
  '0.' + '0'.repeat(9000) + '1', '1.' + '0'.repeat(5000), '0'.repeat(100000) + '700', '7'.repeat(6000),
  '1E' + '0'.repeat(1000) + '1', '426.' + '0123503346556327'.repeat(40),
].map((t) => `0\t100\t${t}`);

// Random texts from a fixed seed: digits, separators, exponents, signs, blanks and the odd
// stray character, so that numbers, near-numbers and complaints all come up.
function randomLines(count, seed) {
  let state = seed >>> 0;
  const next = (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
  const digits = (n) => Array.from({ length: n }, () => String(next(10))).join('');
  const text = () => {
    const kind = next(10);
    if (kind === 0) return ' +-.Ee0123456789x,'.split('').filter(() => next(3) === 0).join('');
    let t = (next(8) === 0 ? '-' : '') + digits(1 + next(4));
    if (next(3) > 0) t += '.' + digits(next(22));
    if (next(6) === 0) t += 'E' + (next(2) ? '-' : '') + String(next(kind === 1 ? 5000 : 40));
    if (next(20) === 0) t = ' ' + t + ' ';
    return t;
  };
  const lines = [];
  for (let i = 0; i < count; i++) {
    const sex = next(2);
    const weight = next(4) === 0 ? text() : String((sex ? 30 : 35) + next(180)) + '.' + digits(next(8));
    lines.push(`${sex}\t${weight}\t${text()}`);
  }
  return lines;
}

const inputs = [...table, ...long, ...randomLines(3000, 20261213)];

function wasmOutput(lines, precision, separator) {
  return lines.map((line) => {
    const [sex, weight, total] = line.split('\t');
    const r = core.recalculate(Number(sex), weight, total, precision, separator);
    // The page shows the score and the status as they are, an overflow's too; its error box
    // says the same.
    if (r.overflow) assert.equal(r.message, r.status);
    return `${r.score}\t${r.status}`;
  });
}

function nativeOutput(lines, precision, separator, file) {
  const run = spawnSync(batchPath, ['--precision', String(precision), '--separator', separator, ...(file ? [file] : [])], {
    input: file ? '' : lines.join('\n') + '\n',
    maxBuffer: 1 << 28,
    env: { LC_ALL: 'C' },
  });
  // Status 1 with every line answered: numbers that would be read with the other separator
  // (the texts written with "." under another one).
  if (run.error || (run.status !== 0 && run.status !== 1)) {
    throw new Error(`wilks-batch: ${run.error ?? `status ${run.status}`}: ${run.stderr}`);
  }
  return run.stdout.toString('utf8').replace(/\n$/, '').split('\n');
}

let failures = 0;
let compared = 0;

function compare(lines, precision, separator, file) {
  const want = nativeOutput(lines, precision, separator, file);
  const got = wasmOutput(lines, precision, separator);
  compared += lines.length;
  const where = `${file ? path.basename(file) + ' ' : ''}separator ${separator} precision ${precision}`;
  if (want.length !== got.length) {
    console.error(`FAIL ${where}: ${got.length} lines, native ${want.length}`);
    failures++;
    return;
  }
  for (let i = 0; i < want.length; i++) {
    if (want[i] !== got[i]) {
      failures++;
      if (failures <= 20) {
        console.error(`FAIL ${where} line ${i + 1}: ${JSON.stringify(lines[i].slice(0, 80))}\n` +
                      `  native ${JSON.stringify(want[i])}\n  wasm   ${JSON.stringify(got[i])}`);
      }
    }
  }
}

for (const separator of ['.', ',', '#']) {
  // The texts written with "." and the same texts with the separator in its place: the
  // first set turns into complaints where "." is not the separator.
  const swapped = inputs.map((line) => line.replaceAll('.', separator));
  for (const lines of separator === '.' ? [inputs] : [inputs, swapped]) {
    for (let precision = 0; precision <= 10; precision++) compare(lines, precision, separator);
  }
}

// Every formula by the page's core with every formula (wilks-core-fast.js: the page's other
// formulas, its workers and its table) against the native scorer: the calculator's score in
// every unit, event, equipment and age, and the table's rows (core_formulas.mjs).
const fullCore = await createRequire(import.meta.url)(path.resolve(corePath.replace(/wilks-core\.js$/, 'wilks-core-fast.js')))();
const fail = (message) => {
  if (++failures <= 20) console.error(`FAIL ${message}`);
};
// Its Wilks is the page's own: the same texts at every precision.
for (const precision of [0, 4, 10]) {
  for (const separator of ['.', ',']) {
    const want = wasmOutput(inputs, precision, separator);
    inputs.forEach((line, i) => {
      const [sex, weight, total] = line.split('\t');
      const r = fullCore.recalculate(Number(sex), weight, total, precision, separator);
      if (`${r.score}\t${r.status}` !== want[i]) fail(`wilks-core-fast.recalculate line ${i + 1}: ${JSON.stringify(r)}`);
    });
  }
}
const formulaLines = compareFormulas(fullCore, batchPath, inputs, fail);
const tableLines = compareTableRows(fullCore, batchPath, inputs, fail);
const pageTable = loadTable(path.dirname(path.resolve(corePath)));
const sliceRecords = await compareSliceReading(fullCore, pageTable, fail);
const decodings = compareDecoding(pageTable.S, fail);

let corpusLines = 0;
if (corpusFolder) {
  const files = readdirSync(corpusFolder).filter((f) => /^corpus-\d+\.txt$/.test(f));
  if (files.length === 0) {
    console.error(`FAIL no corpus-*.txt in ${corpusFolder}`);
    failures++;
  }
  for (const name of files) {
    const file = path.join(corpusFolder, name);
    const separator = String.fromCharCode(Number(name.match(/\d+/)[0]));
    const lines = readFileSync(file, 'utf8').replace(/\n$/, '').split('\n');
    corpusLines += lines.length;
    compare(lines, 10, separator, file); // ten decimals: the longest texts the score can have
  }
}

// The separator the browser reports: one byte serves; longer ones and those that would make
// a number of something else give ".".
const separators = [
  ['.', '426.0124'], [',', '426,0124'], ['#', '426#0124'], ['٫', '426.0124'], ['', '426.0124'],
  [',,', '426.0124'], ['0', '426.0124'], ['e', '426.0124'], ['-', '426.0124'], [' ', '426.0124'],
];
for (const [separator, want] of separators) {
  const got = core.recalculate(0, '100', '700', 4, separator).score;
  if (got !== want) {
    console.error(`FAIL separator ${JSON.stringify(separator)}: ${JSON.stringify(got)}, want ${want}`);
    failures++;
  }
}

// The precision box's rules: the bounds on leaving, the arrows, "OK", and the integer read out
// as its value by assistive technology (bounds or not; none when the text holds no integer).
const precisionRows = [
  // text, on leaving, up, down, confirmed, read out
  ['4', '4', '5', '3', 4, '4'], ['15', '10', '10', '10', 10, '15'], ['-3', '0', '0', '0', 0, '-3'],
  ['', '', '1', '0', 0, ''], ['2,5', '2,5', '1', '0', 0, ''], ['2.5', '2.5', '1', '0', 0, ''],
  ['+7', '+7', '8', '6', 7, '7'], ['  7', '  7', '8', '6', 7, '7'], ['7 ', '7 ', '1', '0', 0, ''],
  ['$A', '$A', '10', '9', 10, '10'], ['0x3', '0x3', '4', '2', 3, '3'], ['x1F', '10', '10', '10', 10, '31'],
  ['-', '-', '1', '0', 0, ''], ['2147483647', '10', '10', '10', 10, '2147483647'],
  ['2147483648', '2147483648', '1', '0', 0, ''], ['-2147483648', '0', '0', '0', 0, '-2147483648'],
  ['10', '10', '10', '9', 10, '10'], ['0', '0', '1', '0', 0, '0'],
];
for (const [text, leaving, up, down, confirmed, readOut] of precisionRows) {
  const got = [core.precisionOnLeaving(text), core.precisionStepped(text, 1), core.precisionStepped(text, -1),
               core.precisionConfirmed(text), core.precisionReading(text)];
  const want = [leaving, up, down, confirmed, readOut];
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    console.error(`FAIL precision box ${JSON.stringify(text)}: ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    failures++;
  }
}

console.log(`core under Node: ${compared} lines compared with the native batch scorer ` +
            `(${corpusLines} of them the oracle's inputs, at ten decimals), ${formulaLines.compared} by every formula in ` +
            `${formulaLines.runs} settings, ${tableLines} table rows by every formula, ${sliceRecords} records read alike, ${decodings} encodings told, ` +
            `${separators.length} separators, ${precisionRows.length} precision box texts: ` +
            (failures ? `${failures} FAILED` : 'all identical'));
process.exit(failures ? 1 : 0);
