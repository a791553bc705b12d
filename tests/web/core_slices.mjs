// The core reads the table's own text, a part at a time (table_binding.cpp, by way of
// WilksTable.run in table-worker.js); the page's script reads the header and the first records,
// and the whole text again for the places (table-sheet.js). Both must read the same records and
// the same cells, whatever the quotes and line ends and wherever a part ends: random tables of
// quoted and unquoted cells, doubled quotes, quotes inside a field, a quote that never closes,
// "\r\n", "\n" and "\r", blank lines, short rows and characters beyond the basic plane, read in
// parts of a few bytes to a few hundred, from the file's bytes and from its text, and compared
// with the script's reading: each record's start (in the script's code units), the quote that
// never closes and, scored, each record's cells as the script reads them written again plainly.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

// WilksSheet and WilksTable from the page's own files.
export function loadTable(site) {
  const context = { self: {}, TextDecoder, TextEncoder, setTimeout };
  vm.createContext(context);
  vm.runInContext(`${readFileSync(`${site}/table-sheet.js`, 'utf8')}\nthis.WilksSheet = WilksSheet;`, context);
  vm.runInContext(`${readFileSync(`${site}/table-worker.js`, 'utf8')}\nthis.WilksTable = WilksTable;`, context);
  return { S: context.WilksSheet, T: context.WilksTable };
}

const settings = { formula: 0, units: 0, event: 0, equipment: 0, ageAdjusted: false, precision: 4, separator: '.' };

// What WilksTable.run makes of a table: the starts, the lines, the widest record and the
// first record whose quote never closes.
async function runOf(core, T, source, sliceRows, firstPart) {
  const got = { starts: [], lines: [], width: 0, unclosedAt: undefined };
  const decoder = new TextDecoder();
  await T.run(core, source, settings, (m) => {
    if (m.type === 'table') {
      got.separator = m.separator;
    } else if (m.type === 'rows') {
      got.starts.push(...m.starts);
      got.lines.push(...decoder.decode(m.scoreBytes).split('\n').slice(0, -1));
      got.width = Math.max(got.width, m.width);
    } else if (m.type === 'done') {
      got.unclosedAt = m.unclosedAt;
    }
  }, async () => true, sliceRows, firstPart);
  return got;
}

// A record's cells scored by the core as they are, with the table's separator.
function plainLine(core, values, separator) {
  const bytes = new TextEncoder().encode(`${values.join('\t')}\n`);
  const at = core.tableBuffer(bytes.length); // (the memory may grow: HEAPU8 read after)
  core.HEAPU8.set(bytes, at);
  const r = core.scoreSlice(bytes.length, true, 0, 1, {
    delimiter: '\t', lines: false, scorable: true, sex: 0, weight: 1, total: 2, event: -1, equipment: -1, age: -1,
    weightPounds: false, totalPounds: false, defaultEvent: 0, defaultEquipment: 0, ageAdjusted: false, precision: 4,
    separator, needed: 2, categoryProblem: '', ageColumnProblem: '' });
  return new TextDecoder().decode(core.HEAPU8.subarray(r.scoresAt, r.scoresAt + r.scoresLength - 1));
}

export async function compareSliceReading(core, { S, T }, fail, tables = 1500) {
  let state = 12345;
  const random = (n) => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return (state >>> 8) % n;
  };
  const pick = (list) => list[random(list.length)];
  const ends = ['\n', '\r\n', '\r'];
  let records = 0;
  for (let t = 0; t < tables; t++) {
    const delimiter = pick(['\t', ';', ',']);
    const cell = () => pick([
      'M', 'F', 'Ж', ' М ', '80', '82.5', '600', '700.25', '', 'x', '"80"', '"6""00"', '"M"x', 'a"b', '"a;b,c\tq"',
      '"line\nbreak"', '"cr\rlf\r\n"', '"never closed', '""', '"M"', '"""', '"üüü"', '😀', '"😀\n😀"', '120', '1e2']);
    // (A byte-order mark left in the text, as a file with two of them leaves one.)
    let text = (random(10) ? '' : '\uFEFF') + ['Sex', 'BodyweightKg', 'TotalKg'].join(delimiter) + pick(ends);
    for (let row = random(30); row >= 0; row--) {
      const width = random(5);
      const fields = Array.from({ length: width }, cell);
      if (random(4) && width >= 3) fields.splice(0, 3, pick(['M', 'F', 'Ж']), pick(['80', '82.5', '"90"']), pick(['600', '"650"']));
      text += fields.join(delimiter) + (random(12) ? pick(ends) : '');
    }
    const reading = {};
    const { starts, next } = S.readRecords(text, delimiter, S.findHeader(text).end, 1e9, reading);
    const said = `table ${t} ${JSON.stringify(text)}`;
    const sliceRows = 1 + random(8), firstPart = 1 + random(64);
    const fromText = await runOf(core, T, { text }, sliceRows, firstPart);
    const fromBytes = await runOf(core, T, { utf8: new TextEncoder().encode(text) }, sliceRows, firstPart);
    if (JSON.stringify(fromText) !== JSON.stringify(fromBytes)) {
      fail(`table reading, ${said}: read otherwise from its bytes than from its text`);
      continue;
    }
    if (JSON.stringify(fromText.starts) !== JSON.stringify(starts) || next !== text.length) {
      fail(`table reading, ${said}: the core's starts ${fromText.starts}, the script's ${starts}`);
      continue;
    }
    if (fromText.unclosedAt !== reading.unclosedAt) {
      fail(`table reading, ${said}: the quote that never closes in row ${fromText.unclosedAt}, the script's ` +
           `${reading.unclosedAt}`);
    }
    let width = 0;
    for (let k = 0; k < starts.length; k++) {
      const end = k + 1 < starts.length ? starts[k + 1] : next;
      const record = text.slice(starts[k], end - S.lineEndLength(text, starts[k], end));
      const values = S.splitRecord(record, delimiter).map(S.valueOf);
      width = Math.max(width, values.length);
      // The same cells written plainly, scored: the same line, unless a cell cannot be written so.
      if (record !== '' && !values.some((v) => /["\t\r\n]/.test(v))) {
        const plain = plainLine(core, values, fromText.separator);
        if (fromText.lines[k] !== plain) {
          fail(`table reading, ${said}, record ${k + 1}: the core ${JSON.stringify(fromText.lines[k])}, its cells as ` +
               `the script reads them ${JSON.stringify(plain)}`);
        }
      }
      records++;
    }
    if (fromText.width !== width) fail(`table reading, ${said}: the core's widest record ${fromText.width}, the script's ${width}`);
  }
  return records;
}

// The encoding of a file's bytes, as the batch scorer tells it (tools/text_encodings.cpp).
export function compareDecoding(S, fail) {
  const utf16 = (text, littleEndian) => {
    const out = new Uint8Array(text.length * 2);
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      out[2 * i + (littleEndian ? 0 : 1)] = c & 0xFF;
      out[2 * i + (littleEndian ? 1 : 0)] = c >> 8;
    }
    return out;
  };
  const utf8 = (text) => new TextEncoder().encode(text);
  // A later line's characters whose low byte is NUL (Ā, Ѐ) must not undo the first line's NULs.
  const body = 'Name\tSex\tBodyweightKg\tTotalKg\r\nĀdam Ѐ\tM\t80\t600\r\n';
  const cases = [
    ['UTF-16BE without a mark', utf16(body, false), 'utf-16be', body],
    ['UTF-16LE without a mark', utf16(body, true), 'utf-16le', body],
    ['UTF-16BE, one line, no line end', utf16('M\t80\t600', false), 'utf-16be', 'M\t80\t600'],
    ['UTF-16LE, one line, no line end', utf16('M\t80\t600', true), 'utf-16le', 'M\t80\t600'],
    ['UTF-8 with a NUL in a cell', utf8('Sex,BodyweightKg,TotalKg\nM,80\u0000,600\n'), 'utf-8',
     'Sex,BodyweightKg,TotalKg\nM,80\u0000,600\n'],
    ['UTF-8 with two marks: the second is text', utf8('\uFEFF\uFEFFSex,BodyweightKg,TotalKg\n'), 'utf-8',
     '\uFEFFSex,BodyweightKg,TotalKg\n'],
  ];
  for (const [what, bytes, encoding, text] of cases) {
    const got = S.decode(bytes);
    if (got.encoding !== encoding || got.text !== text) {
      fail(`decoding, ${what}: ${got.encoding} ${JSON.stringify(got.text)}, want ${encoding} ${JSON.stringify(text)}`);
    }
  }
  return cases.length;
}
