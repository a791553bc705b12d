// A pasted or opened table, read and scored: the rows split into cells as RFC 4180 writes
// them (or as a spreadsheet copies them: tabs), the columns found by name or by their
// contents, and every row scored by the core (wilks-core.js) by all four formulas. It runs
// in a worker where the browser allows one (not for pages opened from disk); there the page
// loads this same file and calls WilksTable.score itself, a slice of rows at a time.
'use strict';

const WilksTable = (() => {
  // The delimiter of the first line: a tab, ";" or ",", whichever comes most often outside
  // quotes (a tab, then ";" on a tie).
  function findDelimiter(text) {
    const end = text.search(/\r|\n/);
    const line = end < 0 ? text : text.slice(0, end);
    const counts = { '\t': 0, ';': 0, ',': 0 };
    let quoted = false;
    for (const c of line) {
      if (c === '"') quoted = !quoted;
      else if (!quoted && c in counts) counts[c]++;
    }
    if (counts['\t'] > 0 && counts['\t'] >= counts[';'] && counts['\t'] >= counts[',']) return '\t';
    if (counts[';'] > 0 && counts[';'] >= counts[',']) return ';';
    return ',';
  }

  // The records of the text, each an array of cell values (quotes taken off, doubled quotes
  // made single; line ends inside quotes kept). A last empty line is no record.
  function parse(text, delimiter) {
    const records = [];
    let record = [];
    let cell = '';
    let i = 0;
    const n = text.length;
    while (i <= n) {
      if (cell === '' && text[i] === '"') { // a quoted cell
        let j = i + 1;
        for (;;) {
          const q = text.indexOf('"', j);
          if (q < 0) { cell += text.slice(j); i = n; break; }
          cell += text.slice(j, q);
          if (text[q + 1] === '"') { cell += '"'; j = q + 2; continue; }
          i = q + 1;
          break;
        }
      }
      // Up to the next delimiter or line end.
      let k = i;
      while (k < n && text[k] !== delimiter && text[k] !== '\n' && text[k] !== '\r') k++;
      cell += text.slice(i, k);
      record.push(cell);
      cell = '';
      if (k >= n) {
        if (!(record.length === 1 && record[0] === '')) records.push(record);
        break;
      }
      if (text[k] === delimiter) { i = k + 1; continue; }
      records.push(record);
      record = [];
      i = k + (text[k] === '\r' && text[k + 1] === '\n' ? 2 : 1);
      if (i >= n) break;
    }
    return records;
  }

  const lower = (s) => s.trim().toLocaleLowerCase('ru');
  const names = {
    sex: ['sex', 'пол'],
    weight: ['bodyweightkg', 'вес (кг)', 'вес, кг', 'bodyweight', 'body weight', 'weight', 'вес', 'собственный вес'],
    weightLb: ['bodyweightlbs', 'bodyweightlb', 'вес (фунты)', 'вес, фунты'],
    total: ['totalkg', 'сумма (кг)', 'сумма, кг', 'total', 'сумма'],
    totalLb: ['totallbs', 'totallb', 'сумма (фунты)', 'сумма, фунты'],
    event: ['event', 'дисциплина'],
    equipment: ['equipment', 'экипировка'],
  };
  const find = (header, list) => header.findIndex((h) => list.includes(lower(h)));

  // The sex index of a cell: the results database's M, F and Mx (counted as men), the
  // calculator's МУЖ, ЖЕН, 0 and 1, and М, Ж; -1 for anything else.
  function sexOf(text) {
    const s = lower(text);
    if (['m', 'mx', 'муж', '0', 'м'].includes(s)) return 0;
    if (['f', 'жен', '1', 'ж'].includes(s)) return 1;
    return -1;
  }
  const looksNumeric = (text) => /^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?\s*$/.test(text);

  // Where sex, body weight and total are: by the header's names when the first row has
  // them (then it is the header), otherwise by the rows: the first column of sexes, the
  // first column of numbers after it (the body weight) and the last one (the total).
  function findColumns(records) {
    const first = records[0] || [];
    const sex = find(first, names.sex);
    let weight = find(first, names.weight), total = find(first, names.total);
    let pounds = false;
    if (weight < 0 && total < 0) {
      weight = find(first, names.weightLb);
      total = find(first, names.totalLb);
      pounds = weight >= 0 && total >= 0;
    }
    if (sex >= 0 || weight >= 0 || total >= 0) {
      return { header: true, sex, weight, total, pounds, event: find(first, names.event),
               equipment: find(first, names.equipment) };
    }
    const sample = records.slice(0, 50);
    const width = Math.max(0, ...sample.map((r) => r.length));
    const all = (column, test) => sample.every((r) => r[column] === undefined || r[column] === '' || test(r[column]));
    const guessSex = [...Array(width).keys()].find((c) => sample.some((r) => r[c]) && all(c, (t) => sexOf(t) >= 0));
    const numeric = [...Array(width).keys()].filter((c) => c > (guessSex ?? -1) && sample.some((r) => r[c]) &&
                                                      all(c, looksNumeric));
    return { header: false, sex: guessSex ?? -1, weight: numeric.length ? numeric[0] : -1,
             total: numeric.length > 1 ? numeric[numeric.length - 1] : -1, pounds: false, event: -1, equipment: -1 };
  }

  const eventOf = (text, fallback) => {
    const s = lower(text);
    return s === 'sbd' ? 0 : s === 'b' ? 1 : s === '' ? fallback : -1;
  };
  const equipmentOf = (text, fallback) => {
    const s = lower(text);
    if (['raw', 'wraps', 'straps'].includes(s)) return 0;
    if (['single-ply', 'multi-ply', 'unlimited', 'equipped'].includes(s)) return 1;
    return s === '' ? fallback : -1;
  };

  // The scores of rows [start, end): [Wilks, DOTS, IPF GL, Wilks 2020, status] each.
  function score(core, records, columns, settings, start, end) {
    const out = [];
    for (let i = start; i < end; i++) {
      const r = records[i];
      const sex = columns.sex >= 0 ? sexOf(r[columns.sex] ?? '') : -1;
      if (columns.sex < 0 || columns.weight < 0 || columns.total < 0 ||
          r.length <= Math.max(columns.sex, columns.weight, columns.total)) {
        out.push(['', '', '', '', 'нет нужных столбцов']);
        continue;
      }
      if (sex < 0) {
        out.push(['', '', '', '', 'неизвестный пол']);
        continue;
      }
      const event = columns.event >= 0 ? eventOf(r[columns.event] ?? '', settings.event) : settings.event;
      const equipment = columns.equipment >= 0 ? equipmentOf(r[columns.equipment] ?? '', settings.equipment)
                                               : settings.equipment;
      const s = core.scoreRow(columns.pounds ? 1 : settings.units, Math.max(event, 0), Math.max(equipment, 0), sex,
                              r[columns.weight], r[columns.total], settings.precision, settings.separator);
      const noGl = event < 0 || equipment < 0; // an event or equipment IPF GL has no coefficients for
      out.push([s.wilks, s.dots, noGl ? '' : s.gl, s.wilks2020,
                noGl && s.status === 'ОК' ? 'IPF GL: нет коэффициентов для этой дисциплины или экипировки' : s.status]);
    }
    return out;
  }

  return { findDelimiter, parse, findColumns, score };
})();

// In a worker: one table at a time, answered in slices so that the page can show progress.
if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  importScripts('wilks-core.js');
  const coreLoading = WilksCore();
  let current = 0;
  self.onmessage = async ({ data }) => {
    const core = await coreLoading;
    current = data.id;
    const delimiter = WilksTable.findDelimiter(data.text);
    const records = WilksTable.parse(data.text, delimiter);
    const columns = data.columns ?? WilksTable.findColumns(records);
    const body = columns.header ? records.slice(1) : records;
    self.postMessage({ id: data.id, type: 'table', delimiter, columns, header: columns.header ? records[0] : null,
                       count: body.length });
    for (let start = 0; start < body.length; start += 2000) {
      if (current !== data.id) return; // a newer table came
      const end = Math.min(body.length, start + 2000);
      const scores = WilksTable.score(core, body, columns, data.settings, start, end);
      self.postMessage({ id: data.id, type: 'rows', start, cells: body.slice(start, end), scores });
      await new Promise((resolve) => setTimeout(resolve, 0)); // let a newer table's message in
    }
    self.postMessage({ id: data.id, type: 'done' });
  };
}
