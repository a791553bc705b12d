// A pasted or opened table scored by the core (wilks-core.js) by all four formulas, a slice of
// rows at a time, read by the rules in table-sheet.js. It runs in a worker where the browser
// allows one (not for pages opened from disk in Chromium); there the page loads this same file
// and runs WilksTable.run itself, yielding to the browser between slices.
'use strict';

const inWorker = typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope;
if (inWorker) importScripts('table-sheet.js', 'wilks-core-fast.js'); // the core built for speed

const WilksTable = (() => {
  const S = WilksSheet;

  // The separator the core can use: one byte that is no part of a number; "." otherwise.
  const usable = (s) => (s.length === 1 && s < '\x7F' && !/[\d+\-eE\s]/.test(s) ? s : '.');

  // The usual spellings at once, the others through normalized() (a regular expression and a
  // lower-casing a row, which a hundred thousand rows feel).
  const usualEvents = new Map([['SBD', 0], ['B', 1], ['', -2]]);
  const usualEquipment = new Map([['Raw', 0], ['Wraps', 0], ['Single-ply', 1], ['Multi-ply', 1], ['', -2]]);
  const eventOf = (value, fallback) => {
    const usual = usualEvents.get(value);
    if (usual !== undefined) return usual === -2 ? fallback : usual;
    const s = S.normalized(value);
    return s === 'sbd' ? 0 : s === 'b' ? 1 : s === '' ? fallback : -1;
  };
  const equipmentOf = (value, fallback) => {
    const usual = usualEquipment.get(value);
    if (usual !== undefined) return usual === -2 ? fallback : usual;
    const s = S.normalized(value);
    if (s === 'raw' || s === 'wraps' || s === 'straps') return 0;
    if (s === 'single-ply' || s === 'multi-ply' || s === 'unlimited' || s === 'equipped') return 1;
    return s === '' ? fallback : -1;
  };
  const NO_GL = 'IPF GL: нет коэффициентов для этой дисциплины или экипировки';
  // A text holding the core's row marks is no number: the marks become "x".
  const noNumberText = (value) => (value.indexOf('\x1E') < 0 && value.indexOf('\x1F') < 0 ? value
    : value.replace(/[\x1E\x1F]/g, 'x'));

  // The scores of records [first, first + starts.length): "Wilks\tDOTS\tIPF GL\tWilks 2020\tstatus"
  // each. A blank record keeps its place with nothing to score and nothing wrong.
  function scoreSlice(core, text, starts, next, table, settings) {
    const c = table.columns;
    const out = new Array(starts.length);
    const asked = [], askedAt = [], noGl = [];
    // The columns the scores read, in the order of the record, and where each value lands.
    const wanted = [c.sex, c.weight, c.total, c.event, c.equipment].map((column, k) => [column, k])
      .filter(([column]) => column >= 0).sort((a, b) => a[0] - b[0]);
    const columns = wanted.map(([column]) => column);
    const found = [], value = [];
    let width = 0;
    for (let k = 0; k < starts.length; k++) {
      const end = k + 1 < starts.length ? starts[k + 1] : next;
      const record = text.slice(starts[k], end - S.lineEndLength(text, starts[k], end));
      const count = S.valuesAt(record, table.delimiter, columns, found);
      for (let w = 0; w < wanted.length; w++) value[wanted[w][1]] = found[w];
      width = Math.max(width, count);
      if (record === '') {
        out[k] = '\t\t\t\t';
      } else if (c.sex < 0 || c.weight < 0 || c.total < 0) {
        out[k] = '\t\t\t\t'; // no columns to score: the page says so for the whole table
      } else if (count <= Math.max(c.sex, c.weight, c.total)) {
        out[k] = '\t\t\t\tнет нужных столбцов';
      } else {
        const sex = S.sexOf(value[0]);
        if (sex < 0) {
          out[k] = '\t\t\t\tнеизвестный пол';
          continue;
        }
        const event = c.event >= 0 ? eventOf(value[3] ?? '', settings.event) : settings.event;
        const equipment = c.equipment >= 0 ? equipmentOf(value[4] ?? '', settings.equipment) : settings.equipment;
        asked.push(`${sex}${Math.max(event, 0)}${Math.max(equipment, 0)}\x1F${noNumberText(value[1])}\x1F${noNumberText(value[2])}`);
        askedAt.push(k);
        noGl.push(event < 0 || equipment < 0);
      }
    }
    if (asked.length) {
      const answers = core.scoreRows(asked.join('\x1E'), c.weightPounds ? 1 : 0, c.totalPounds ? 1 : 0,
                                     settings.precision, table.separator).split('\n');
      for (let a = 0; a < asked.length; a++) {
        let answer = answers[a];
        if (noGl[a]) { // an event or equipment IPF GL has no coefficients for
          const s = answer.split('\t');
          answer = [s[0], s[1], '', s[3], s[4] === 'ОК' ? NO_GL : s[4]].join('\t');
        }
        out[askedAt[a]] = answer;
      }
    }
    return { scores: out, width };
  }

  // Reads and scores `text`, telling `send` about the table ("table"), each slice of rows
  // ("rows") and the end ("done"); `pause` comes between slices and says whether to go on.
  async function run(core, text, settings, send, pause, sliceRows) {
    const delimiter = S.findDelimiter(text);
    const first = S.readRecords(text, delimiter, 0, 1001);
    const valuesOf = (k) => {
      const end = k + 1 < first.starts.length ? first.starts[k + 1] : first.next;
      const start = first.starts[k];
      return S.splitRecord(text.slice(start, end - S.lineEndLength(text, start, end)), delimiter).map(S.valueOf);
    };
    const head = first.starts.length ? valuesOf(0) : [];
    const named = settings.columns ?? S.columnsByName(head, settings.units === 1);
    const bodyFrom = named && named.header ? 1 : 0;
    const sample = [];
    for (let k = bodyFrom; k < first.starts.length; k++) sample.push(valuesOf(k));
    const columns = named ?? S.columnsByContents(sample, settings.units === 1);
    const { separator, source } = S.findSeparator(sample, columns, delimiter, usable(settings.separator));
    const table = { delimiter, columns, separator };
    send({ type: 'table', delimiter, columns, separator, separatorSource: source,
           header: bodyFrom ? head : null, headerEnd: bodyFrom ? (first.starts[1] ?? first.next) : 0 });
    let position = bodyFrom ? (first.starts[1] ?? first.next) : 0;
    let count = 0;
    while (position < text.length) {
      const slice = S.readRecords(text, delimiter, position, sliceRows);
      const { scores, width } = scoreSlice(core, text, slice.starts, slice.next, table, settings);
      send({ type: 'rows', start: count, starts: slice.starts, next: slice.next, scores, width });
      count += slice.starts.length;
      position = slice.next;
      if (!(await pause())) return;
    }
    send({ type: 'done', count });
  }

  return { run, usable };
})();

// In a worker: one table at a time; a newer one stops the one before between two slices.
if (inWorker) {
  const coreLoading = WilksCoreFast();
  let current = 0;
  self.onmessage = async ({ data }) => {
    current = data.id;
    const core = await coreLoading;
    if (current !== data.id) return;
    await WilksTable.run(core, data.text, data.settings, (message) => self.postMessage({ id: data.id, ...message }),
      () => new Promise((resolve) => setTimeout(() => resolve(current === data.id), 0)), 2000);
  };
}
