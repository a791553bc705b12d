// The page's worker: a pasted or opened table read by the rules in table-sheet.js (its header
// and first rows here; its records, a slice at a time, by the core by the same rules) and
// scored by the core (wilks-core-fast.js) by every formula; or one score of the calculator that
// its quick bound left open (a text built to lie near a rounding cut can take seconds). The
// page runs two of them, one for each, and ends the calculator's when its question is no
// longer asked. Where the browser allows no worker at all, the page loads this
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

  // The table's records from `byte` (code unit `unit`) on, in parts: a file's own bytes (UTF-8,
  // its text exactly), or its text encoded, written into the core's memory a part at a time.
  const encoder = new TextEncoder();
  function partsOf(source, byte, unit) {
    return source.utf8 ? {
      done: () => byte >= source.utf8.length,
      write(core, size) { // `size` bytes
        const part = source.utf8.subarray(byte, byte + size);
        const at = core.tableBuffer(part.length);
        core.HEAPU8.set(part, at); // (read after: the memory may have grown, and the old view with it gone)
        return { length: part.length, last: byte + part.length >= source.utf8.length };
      },
      advance(bytes) { byte += bytes; },
    } : {
      done: () => unit >= source.text.length,
      write(core, size) { // `size` code units
        const part = source.text.slice(unit, unit + size);
        const capacity = part.length * 3;
        const at = core.tableBuffer(capacity);
        const { written } = encoder.encodeInto(part, core.HEAPU8.subarray(at, at + capacity));
        return { length: written, last: unit + part.length >= source.text.length };
      },
      advance(bytes, units) { unit += units; },
    };
  }

  // Up to `limit` records of the part written, read and scored by the core by the rules of
  // WilksSheet.readRecords: where each starts in the text, a line of UTF-8 a record (eleven
  // scores and a status apart by tabs; the page decodes only the lines it shows) with where
  // each ends, and where the next slice starts. A blank record keeps its place with nothing to
  // score and nothing wrong. No records: the part ends inside the first.
  function scoreSlice(core, part, unit, lines, limit, table, settings) {
    const c = table.columns;
    const r = core.scoreSlice(part.length, part.last, unit, limit, {
      delimiter: table.delimiter, lines, scorable: table.scorable, sex: c.sex, weight: c.weight, total: c.total,
      event: c.event, equipment: c.equipment, age: c.age, weightPounds: c.weightPounds, totalPounds: c.totalPounds,
      defaultEvent: settings.event, defaultEquipment: settings.equipment, ageAdjusted: settings.ageAdjusted,
      precision: settings.precision, separator: table.separator, needed: table.needed,
      categoryProblem: table.categoryProblem, ageColumnProblem: table.ageProblem });
    const heap = core.HEAPU8;
    return {
      starts: Array.from(new Uint32Array(heap.buffer, r.startsAt, r.rows)), next: r.next, nextUnit: r.nextUnit,
      lines: r.lines, unclosedAt: r.unclosedAt,
      bytes: heap.slice(r.scoresAt, r.scoresAt + r.scoresLength),
      ends: new Uint32Array(heap.buffer, r.endsAt, r.rows).slice(),
      width: r.width, counts: { lifters: r.lifters, full: r.full, none: r.none },
      notUnderstood: r.notUnderstood.split('\x1E').filter(Boolean).map((n) => n.split('\x1F')),
    };
  }

  // The text as far as the header and the first thousand records: a file's bytes decoded up to
  // `size` (the whole text is decoded only for the places).
  function headText(source, size) {
    if (source.text !== undefined || size >= source.utf8.length) return { text: textOf(source), whole: true };
    return { text: utf8Decoder().decode(source.utf8.subarray(0, size), { stream: true }), whole: false };
  }
  const textOf = (source) => (source.text ??= utf8Decoder().decode(source.utf8));
  // As the page decoded it: a byte-order mark after the one it took off stays in the text.
  const utf8Decoder = () => new TextDecoder('utf-8', { ignoreBOM: true });

  // The header, the columns and the decimal separator, from the start of the text; null where
  // the part decoded ends before the first thousand records do.
  function readTable(core, { text, whole }, settings) {
    const { delimiter, end: headerEnd, unclosed } = S.findHeader(text);
    if (!whole && (headerEnd >= text.length || unclosed)) return null;
    const head = text ? S.splitRecord(text.slice(0, headerEnd - S.lineEndLength(text, 0, headerEnd)), delimiter)
      .map(S.valueOf) : [];
    const named = core.tableColumns(head.map(plain).join('\x1F'), settings.units === 1);
    const bodyFrom = named.header ? headerEnd : 0;
    const headerUnclosed = named.header && unclosed; // the rows after it each a line (a first row is read as any)
    const reading = { lines: headerUnclosed };
    const first = S.readRecords(text, delimiter, bodyFrom, 1000, reading);
    if (!whole && (first.next >= text.length || reading.unclosedAt !== undefined)) return null; // closing further on?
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
    return { delimiter, columns, separator, separatorSource: source, rivals, scorable, header: named.header ? head : null,
             headerUnclosed, bodyFrom, bodyFromBytes: encoder.encode(text.slice(0, bodyFrom)).length };
  }

  // The places of a scored table (`kept` by run) by `rank`: { formula (the page's index),
  // share (a tie left after body weight shares its place), defaults (grouped by sex, event and
  // equipment), columns (more columns to group by), needed (the total to lead, a multiple of
  // step) }, decided by the core (places_binding.cpp) as the batch scorer decides them. A line
  // a row: its place (empty: none), its tie, how it was decided, the total needed; apart by tabs.
  // `scores`: the rows' scores (S.ScoreLines), which the page keeps.
  function place(core, kept, rank, scores) {
    const { text, table, starts } = kept;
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

  // Reads and scores a table, `source` its text ({ text }) or a file's bytes that are its text
  // ({ utf8 }), telling `send` about the table ("table"), each slice of rows ("rows"), its
  // places where `settings.rank` asks for them ("places") and the end ("done"); `pause` comes
  // between slices and says whether to go on. Gives back what `place` needs to place the table
  // again by other rules. (`firstPart`: the smallest part written into the core's memory.)
  async function run(core, source, settings, send, pause, sliceRows, firstPart = 1 << 16) {
    let read = null;
    for (let size = 1 << 20; !read; size *= 4) read = readTable(core, headText(source, size), settings);
    const { delimiter, columns, separator, rivals, scorable, bodyFrom } = read;
    const table = { delimiter, columns, separator, scorable, needed: Math.max(columns.sex, columns.weight, columns.total),
                    categoryProblem: rivals.event ?? rivals.equipment ?? '', ageProblem: rivals.age ?? '' };
    send({ type: 'table', delimiter, columns, separator, separatorSource: read.separatorSource, rivals, scorable,
           header: read.header, headerEnd: bodyFrom, headerUnclosed: read.headerUnclosed });
    const kept = { get text() { return textOf(source); }, table, settings, starts: [], limit: bodyFrom };
    // The scores go to the page as they come (handed over, not copied); a copy stays here only
    // for places asked before the table came.
    const scores = settings.rank ? new S.ScoreLines() : null;
    const parts = partsOf(source, read.bodyFromBytes, bodyFrom);
    let unit = bodyFrom, lines = read.headerUnclosed, unclosedAt;
    let count = 0;
    let size = firstPart; // a part's size: a slice's and a quarter, doubled while a record goes on beyond it
    while (!parts.done()) {
      const part = parts.write(core, size);
      const slice = scoreSlice(core, part, unit, lines, sliceRows, table, settings);
      if (!slice.starts.length) { // the first record goes on beyond the part
        if (part.last) throw new Error('the core read no record from the rest of the table');
        size *= 2;
        continue;
      }
      scores?.push(slice.bytes.slice(), slice.ends.slice());
      send({ type: 'rows', start: count, starts: slice.starts, next: slice.nextUnit, scoreBytes: slice.bytes,
             scoreEnds: slice.ends, counts: slice.counts, width: slice.width, notUnderstood: slice.notUnderstood });
      for (const start of slice.starts) kept.starts.push(start);
      kept.limit = slice.nextUnit;
      if (unclosedAt === undefined && slice.unclosedAt >= 0) unclosedAt = count + slice.unclosedAt;
      count += slice.starts.length;
      parts.advance(slice.next, slice.nextUnit - unit);
      size = Math.max(firstPart, Math.ceil(slice.next * 1.25)); // the next slice in one part, most likely
      ({ nextUnit: unit, lines } = slice);
      if (!(await pause())) return null;
    }
    if (settings.rank) send({ type: 'places', rank: settings.rank, places: place(core, kept, settings.rank, scores) });
    send({ type: 'done', count, unclosedAt });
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
    if (data.type === 'place') { // the table scored last, placed by other rules, its scores sent again
      if (kept && kept.id === data.id) {
        const scores = new WilksSheet.ScoreLines();
        for (const { bytes, ends } of data.scores) scores.push(bytes, ends);
        self.postMessage({ id: data.id, type: 'places', rank: data.rank,
                           places: WilksTable.place(await coreLoading, kept, data.rank, scores) });
      }
      return;
    }
    current = data.id;
    kept = null;
    const core = await coreLoading;
    if (current !== data.id) return;
    const scored = await WilksTable.run(core, data.utf8 ? { utf8: data.utf8 } : { text: data.text }, data.settings,
      (message) => self.postMessage({ id: data.id, ...message },
                                    message.type === 'rows' ? [message.scoreBytes.buffer, message.scoreEnds.buffer] : []),
      () => new Promise((resolve) => setTimeout(() => resolve(current === data.id), 0)), 2000);
    if (scored && current === data.id) {
      scored.id = data.id; // (its text, decoded only when it is placed, stays undecoded until then)
      kept = scored;
    }
  };
}
