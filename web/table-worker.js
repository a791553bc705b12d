// The page's worker: a pasted or opened table read by the rules in table-sheet.js and scored
// by the core (wilks-core-fast.js) by every formula, a slice of rows at a time; or one score of
// the calculator that its quick bound left open (a text built to lie near a rounding cut can
// take seconds). The page runs two of them, one for each, and ends the calculator's when its
// question is no longer asked. Where the browser allows no worker at all, the page loads this
// same file and runs WilksTable.run itself, yielding to the browser between slices.
'use strict';

const inWorker = typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope;
// Made from a blob (a page opened from disk in Chromium, see worker-source.js), the worker has
// these scripts in it already.
if (inWorker && typeof WilksSheet === 'undefined') importScripts('table-sheet.js', 'wilks-core-fast.js');

const WilksTable = (() => {
  const S = WilksSheet;

  // The separator the core can use: one byte that is no part of a number; "." otherwise.
  const usable = (s) => (s.length === 1 && s < '\x7F' && !/[\d+\-eE\s]/.test(s) ? s : '.');
  // A cell holding the core's marks is taken apart by them: the marks become "x".
  const marked = /[\x1D\x1E\x1F]/;
  const plain = (value) => (value === undefined ? '' : marked.test(value) ? value.replace(/[\x1D\x1E\x1F]/g, 'x') : value);

  // The columns the core could not tell apart (two named alike): what the page says.
  const rivalWords = { sex: 'пола', weight: 'веса', total: 'суммы', event: 'дисциплины', equipment: 'экипировки',
                       age: 'возраста' };
  function rivalsOf(text, header) {
    const rivals = {};
    for (const part of text ? text.split(';') : []) {
      const [what, list] = part.split(':');
      const named = list.split(',').map((i) => `«${header[Number(i)]}» (${Number(i) + 1}-й)`);
      rivals[what] = `столбцы ${named.join(', ')} все названы как столбец ${rivalWords[what]}, и какой из них ` +
                     'нужен, не понять';
    }
    return rivals;
  }

  // The scores of the records of text[from, next) (whole records, `lines` as the reading was
  // before them), by the core, which takes the records apart by the same rules: a line of
  // bytes a record, eleven scores and a status apart by tabs, left as UTF-8 (the page decodes
  // only the lines it shows), with where each line ends. A blank record keeps its place with
  // nothing to score and nothing wrong.
  const encoder = new TextEncoder();
  function scoreSlice(core, text, from, next, lines, table, settings) {
    const c = table.columns;
    const slice = text.slice(from, next);
    const capacity = slice.length * 3;
    const at = core.sliceBuffer(capacity);
    const { written } = encoder.encodeInto(slice, core.HEAPU8.subarray(at, at + capacity));
    const r = core.scoreSlice(written, {
      delimiter: table.delimiter, lines, scorable: table.scorable, sex: c.sex, weight: c.weight, total: c.total,
      event: c.event, equipment: c.equipment, age: c.age, weightPounds: c.weightPounds, totalPounds: c.totalPounds,
      defaultEvent: settings.event, defaultEquipment: settings.equipment, ageAdjusted: settings.ageAdjusted,
      precision: settings.precision, separator: table.separator, needed: table.needed,
      categoryProblem: table.categoryProblem, ageColumnProblem: table.ageProblem });
    const heap = core.HEAPU8;
    return {
      bytes: heap.slice(r.scoresAt, r.scoresAt + r.scoresLength),
      ends: new Uint32Array(heap.buffer.slice(r.endsAt, r.endsAt + r.rows * 4)),
      width: r.width, counts: { lifters: r.lifters, full: r.full, none: r.none },
      notUnderstood: r.notUnderstood.split('\x1E').filter(Boolean).map((n) => n.split('\x1F')),
    };
  }

  // The places of a scored table (`kept` by run) by `rank`: { formula (the page's index),
  // share (a tie left after body weight shares its place), defaults (grouped by sex, event and
  // equipment), columns (more columns to group by), needed (the total to lead, a multiple of
  // step) }, decided by the core (places_binding.cpp) as the batch scorer decides them. A line
  // a row: its place (empty: none), its tie, how it was decided, the total needed; apart by tabs.
  function place(core, kept, rank) {
    const { text, table, starts, scores } = kept;
    const c = table.columns;
    if (!table.scorable || rank.formula < 0) return '';
    const groups = [...(rank.defaults ? [c.sex, c.event, c.equipment] : []), ...rank.columns];
    const wanted = [c.weight, c.total, c.place ?? -1, c.sex, c.event, c.equipment, c.age, ...groups];
    const columns = [...new Set(wanted.filter((i) => i >= 0))].sort((a, b) => a - b);
    const found = [];
    const lines = S.linesOf(text, starts);
    const rows = new Array(starts.length);
    for (let k = 0; k < starts.length; k++) {
      const end = k + 1 < starts.length ? starts[k + 1] : kept.limit;
      const record = text.slice(starts[k], end - S.lineEndLength(text, starts[k], end));
      S.valuesAt(record, table.delimiter, columns, found);
      const cell = (i) => (i < 0 ? '' : plain(found[columns.indexOf(i)]));
      const score = scores.row(k)[rank.formula] ?? '';
      rows[k] = [lines[k], score, ...wanted.map(cell)].join('\x1F');
    }
    const { event, equipment, ageAdjusted, precision } = kept.settings;
    return core.placeRows(rows.join('\x1E'), rank.formula, precision, table.separator,
                          { weightPounds: c.weightPounds, totalPounds: c.totalPounds, event, equipment, ageAdjusted },
                          rank.share, rank.needed ? rank.step : '');
  }

  // Reads and scores `text`, telling `send` about the table ("table"), each slice of rows
  // ("rows"), its places where `settings.rank` asks for them ("places") and the end ("done");
  // `pause` comes between slices and says whether to go on. Gives back what `place` needs to
  // place the table again by other rules.
  async function run(core, text, settings, send, pause, sliceRows) {
    const { delimiter, end: headerEnd } = S.findHeader(text);
    const head = text ? S.splitRecord(text.slice(0, headerEnd - S.lineEndLength(text, 0, headerEnd)), delimiter)
      .map(S.valueOf) : [];
    const named = core.tableColumns(head.map(plain).join('\x1F'), settings.units === 1);
    const bodyFrom = named.header ? headerEnd : 0;
    const reading = { rowsBefore: 0 };
    const first = S.readRecords(text, delimiter, bodyFrom, 1000, { ...reading });
    const sample = first.starts.map((start, k) => {
      const end = k + 1 < first.starts.length ? first.starts[k + 1] : first.next;
      return S.splitRecord(text.slice(start, end - S.lineEndLength(text, start, end)), delimiter).map(S.valueOf);
    });
    const columns = named.header ? { ...named, name: S.nameColumn(head), numbers: null }
      : S.columnsByContents(sample, settings.units === 1, (v) => core.sexOf(plain(v)));
    const rivals = rivalsOf(columns.rivals, head);
    const scorable = columns.sex >= 0 && columns.weight >= 0 && columns.total >= 0 && !rivals.sex && !rivals.weight &&
                     !rivals.total;
    const { separator, source } = S.findSeparator(sample, columns, delimiter, usable(settings.separator),
                                                  named.header ? head : null);
    const table = { delimiter, columns, separator, scorable, needed: Math.max(columns.sex, columns.weight, columns.total),
                    categoryProblem: rivals.event ?? rivals.equipment ?? '', ageProblem: rivals.age ?? '' };
    send({ type: 'table', delimiter, columns, separator, separatorSource: source, rivals, scorable,
           header: named.header ? head : null, headerEnd: bodyFrom });
    const kept = { text, table, settings, starts: [], scores: new S.ScoreLines(), limit: bodyFrom };
    let position = bodyFrom;
    let count = 0;
    while (position < text.length) {
      const lines = Boolean(reading.lines);
      const slice = S.readRecords(text, delimiter, position, sliceRows, reading);
      const scored = scoreSlice(core, text, position, slice.next, lines, table, settings);
      if (scored.ends.length !== slice.starts.length) throw new Error('the core read other records than the page');
      send({ type: 'rows', start: count, starts: slice.starts, next: slice.next, scoreBytes: scored.bytes.slice(),
             scoreEnds: scored.ends.slice(), counts: scored.counts, width: scored.width,
             notUnderstood: scored.notUnderstood });
      for (const start of slice.starts) kept.starts.push(start);
      kept.scores.push(scored.bytes, scored.ends);
      kept.limit = slice.next;
      count += slice.starts.length;
      position = slice.next;
      if (!(await pause())) return null;
    }
    if (settings.rank) send({ type: 'places', rank: settings.rank, places: place(core, kept, settings.rank) });
    send({ type: 'done', count, unclosedAt: reading.unclosedAt });
    return kept;
  }

  return { run, place, usable };
})();

// In a worker: one table, or one score, at a time; a newer table stops the one before between
// two slices (a score is never stopped here: the page ends the worker instead).
if (inWorker) {
  const coreLoading = WilksCoreFast();
  let current = 0;
  let kept = null; // the last table scored, to place again
  self.onmessage = async ({ data }) => {
    if (data.type === 'score') {
      const r = (await coreLoading).score(...data.args, false);
      self.postMessage({ id: data.id, type: 'score', result: { score: r.score, status: r.status, overflow: r.overflow } });
      return;
    }
    if (data.type === 'place') { // the table scored last, placed by other rules
      if (kept && kept.id === data.id) {
        self.postMessage({ id: data.id, type: 'places', rank: data.rank,
                           places: WilksTable.place(await coreLoading, kept, data.rank) });
      }
      return;
    }
    current = data.id;
    kept = null;
    const core = await coreLoading;
    if (current !== data.id) return;
    const text = data.bytes ? WilksSheet.decode(data.bytes).text : data.text; // decoded as the page decoded it
    const scored = await WilksTable.run(core, text, data.settings,
      (message) => self.postMessage({ id: data.id, ...message },
                                    message.type === 'rows' ? [message.scoreBytes.buffer, message.scoreEnds.buffer] : []),
      () => new Promise((resolve) => setTimeout(() => resolve(current === data.id), 0)), 2000);
    if (scored && current === data.id) kept = { ...scored, id: data.id };
  };
}
