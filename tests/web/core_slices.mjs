// The core takes a slice of the table's own text apart into records and cells itself
// (table_binding.cpp); the page's script finds where the slices end and keeps each record's
// start (table-sheet.js). Both must read the same records and the same cells, whatever the
// quotes and line ends: random tables of quoted and unquoted cells, doubled quotes, quotes
// inside a field, a quote that never closes, "\r\n", "\n" and "\r", blank lines and short
// rows, each scored as one slice and record by record, and each record's cells as the script
// reads them scored again written plainly.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

// WilksSheet from the page's own file.
export function loadSheet(site) {
  const context = { TextDecoder, TextEncoder };
  vm.createContext(context);
  vm.runInContext(`${readFileSync(`${site}/table-sheet.js`, 'utf8')}\nthis.WilksSheet = WilksSheet;`, context);
  return context.WilksSheet;
}

function scoreText(core, text, delimiter, lines) {
  const bytes = new TextEncoder().encode(text);
  core.HEAPU8.set(bytes, core.sliceBuffer(bytes.length));
  const r = core.scoreSlice(bytes.length, {
    delimiter, lines, scorable: true, sex: 0, weight: 1, total: 2, event: -1, equipment: -1, age: -1,
    weightPounds: false, totalPounds: false, defaultEvent: 0, defaultEquipment: 0, ageAdjusted: false, precision: 4,
    separator: '.', needed: 2, categoryProblem: '', ageColumnProblem: '' });
  const out = new TextDecoder().decode(core.HEAPU8.subarray(r.scoresAt, r.scoresAt + r.scoresLength));
  return { lines: out.split('\n').slice(0, -1), width: r.width };
}

export function compareSliceReading(core, S, fail, tables = 2000) {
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
      '"line\nbreak"', '"cr\rlf\r\n"', '"never closed', '""', '"M"', '"""', '"' + 'ü'.repeat(3) + '"',
      '120', '\u0416', '1e2']);
    let text = '';
    for (let row = random(30); row >= 0; row--) {
      const width = random(5);
      const fields = Array.from({ length: width }, cell);
      if (random(4) && width >= 3) fields.splice(0, 3, pick(['M', 'F', 'Ж']), pick(['80', '82.5', '"90"']), pick(['600', '"650"']));
      text += fields.join(delimiter) + (random(12) ? pick(ends) : '');
    }
    // The script's reading: where the records start, and each one's cells.
    const reading = {};
    const { starts, next } = S.readRecords(text, delimiter, 0, 1e9, reading);
    const whole = scoreText(core, text.slice(0, next), delimiter, false);
    if (whole.lines.length !== starts.length) {
      fail(`slice reading, table ${t}: the core read ${whole.lines.length} records, the script ${starts.length}: ` +
           JSON.stringify(text));
      continue;
    }
    let width = 0;
    for (let k = 0; k < starts.length; k++) {
      const end = k + 1 < starts.length ? starts[k + 1] : next;
      const record = text.slice(starts[k], end - S.lineEndLength(text, starts[k], end));
      const values = S.splitRecord(record, delimiter).map(S.valueOf);
      width = Math.max(width, values.length);
      // The same cells written plainly, scored: the same line, unless a cell cannot be written so.
      if (record !== '' && !values.some((v) => /["\t\r\n]/.test(v))) {
        const plain = `${values.join('\t')}\n`;
        const want = scoreText(core, plain, '\t', false).lines[0];
        if (whole.lines[k] !== want) {
          fail(`slice reading, table ${t}, record ${k + 1} ${JSON.stringify(record)}: the core ` +
               `${JSON.stringify(whole.lines[k])}, its cells as the script reads them ${JSON.stringify(want)}`);
        }
      }
      records++;
    }
    if (whole.width !== width) fail(`slice reading, table ${t}: the core's widest record ${whole.width}, the script's ${width}`);
    // Sliced anywhere the script ends a slice, with the reading's state at its start.
    const cut = starts[random(starts.length)];
    const before = {};
    S.readRecords(text, delimiter, 0, starts.indexOf(cut), before);
    const rest = scoreText(core, text.slice(cut, next), delimiter, Boolean(before.lines));
    if (rest.lines.join('\n') !== whole.lines.slice(starts.indexOf(cut)).join('\n')) {
      fail(`slice reading, table ${t}: sliced at ${cut}, the core read the rest otherwise: ${JSON.stringify(text)}`);
    }
  }
  return records;
}
