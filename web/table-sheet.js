// A meet's table as the batch scorer (wilks-batch --table) reads and writes it: the bytes
// decoded (UTF-8, UTF-16, Windows-1251) and encoded back the same way, the records split as
// RFC 4180 writes them and kept as written with their own line ends, the columns found by name
// (each weight in the unit its name says) or, for rows without a header, by their contents,
// and the decimal separator found from the numbers. Loaded by the page and by its worker.
'use strict';

const WilksSheet = (() => {
  // --- Bytes and text ---------------------------------------------------------------------

  // A file's text and how to write it back: valid UTF-8 first; UTF-16 by its byte-order mark or
  // by the NUL bytes of its first line; otherwise Windows-1251 (Russian Excel's CSV) when that
  // gives Cyrillic in the first line, where the header is.
  function decode(bytes) {
    const starts = (...mark) => mark.every((b, i) => bytes[i] === b);
    const as = (encoding, byteOrderMark, skip = 0) =>
      ({ text: new TextDecoder(encoding, { ignoreBOM: true }).decode(bytes.subarray(skip)), encoding, byteOrderMark });
    if (starts(0xEF, 0xBB, 0xBF)) return as('utf-8', true, 3);
    if (starts(0xFF, 0xFE)) return as('utf-16le', true, 2);
    if (starts(0xFE, 0xFF)) return as('utf-16be', true, 2);
    const nuls = [0, 0]; // NUL bytes at even and odd places of the first line
    for (let i = 0; i < Math.min(bytes.length, 512) && !(bytes[i] === 0x0A && i % 2 === 0); i++) {
      if (bytes[i] === 0) nuls[i % 2]++;
    }
    if (nuls[1] > 0 && nuls[0] === 0) return as('utf-16le', false);
    if (nuls[0] > 0 && nuls[1] === 0) return as('utf-16be', false);
    try {
      return { text: new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes), encoding: 'utf-8',
               byteOrderMark: false };
    } catch (e) { // not UTF-8
      const cyrillic = as('windows-1251', false);
      const end = cyrillic.text.search(/[\r\n]/);
      if (/[\u0400-\u04FF]/.test(end < 0 ? cyrillic.text : cyrillic.text.slice(0, end))) return cyrillic;
      return as('utf-8', false);
    }
  }

  let windows1251 = null; // character -> byte, for the upper half
  function encode(text, encoding, byteOrderMark) {
    if (encoding === 'utf-16le' || encoding === 'utf-16be') {
      const little = encoding === 'utf-16le';
      const mark = byteOrderMark ? 1 : 0;
      const view = new DataView(new ArrayBuffer((text.length + mark) * 2));
      if (mark) view.setUint16(0, 0xFEFF, little);
      for (let i = 0; i < text.length; i++) view.setUint16((i + mark) * 2, text.charCodeAt(i), little);
      return new Uint8Array(view.buffer);
    }
    if (encoding === 'windows-1251') {
      if (!windows1251) {
        windows1251 = new Map();
        const upper = new TextDecoder('windows-1251').decode(Uint8Array.from({ length: 128 }, (_, i) => 128 + i));
        for (let i = 0; i < 128; i++) windows1251.set(upper.charCodeAt(i), 128 + i);
      }
      const out = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) {
        const c = text.charCodeAt(i);
        out[i] = c < 0x80 ? c : windows1251.get(c) ?? 0x3F; // "?": not in the code page (cannot come from it)
      }
      return out;
    }
    const body = new TextEncoder().encode(text);
    if (!byteOrderMark) return body;
    const out = new Uint8Array(body.length + 3);
    out.set([0xEF, 0xBB, 0xBF]);
    out.set(body, 3);
    return out;
  }

  // --- Records and fields -------------------------------------------------------------------

  // The delimiter of the first line: a tab, ";" or ",", whichever comes most often outside
  // quotes (a tab, then ";" on a tie; "," when there is none).
  function findDelimiter(text) {
    const end = text.search(/[\r\n]/);
    const line = end < 0 ? text : text.slice(0, end);
    const counts = { '\t': 0, ';': 0, ',': 0 };
    let quoted = false;
    for (const c of line) {
      if (c === '"') quoted = !quoted;
      else if (!quoted && c in counts) counts[c]++;
    }
    let best = ',';
    for (const d of [';', '\t']) if (counts[d] > 0 && counts[d] >= counts[best]) best = d;
    return best;
  }

  // Up to `limit` records from `position` on: where each starts, and where the one after the
  // last starts. A record ends at a line end ("\r\n", "\n" or "\r") outside a quoted field;
  // a quote opens a field only at its start.
  function readRecords(text, delimiter, position, limit) {
    const starts = [];
    const n = text.length;
    const d = delimiter.charCodeAt(0);
    // Where the next quote, LF and CR are: found by the browser's own search, so that a record
    // is crossed in a few jumps instead of a character at a time.
    let quote = -1, lf = -1, cr = -1;
    const next = (c, from) => { const at = text.indexOf(c, from); return at < 0 ? n : at; };
    let i = position;
    while (i < n && starts.length < limit) {
      const start = i;
      starts.push(start);
      for (;;) { // from i on inside the record, up to its end
        if (quote < i) quote = next('"', i);
        if (lf < i) lf = next('\n', i);
        if (cr < i) cr = next('\r', i);
        const end = Math.min(lf, cr);
        if (quote > end || quote === n) { // no quote before the line end: the record ends there
          i = end >= n ? n : end + (end === cr && text.charCodeAt(end + 1) === 10 ? 2 : 1);
          break;
        }
        if (quote === start || text.charCodeAt(quote - 1) === d) { // it opens a quoted field
          let j = quote + 1;
          for (; ; j += 2) {
            j = text.indexOf('"', j);
            if (j < 0 || text.charCodeAt(j + 1) !== 34) break;
          }
          if (j < 0) { // open to the end
            i = n;
            break;
          }
          i = j + 1;
        } else {
          i = quote + 1; // a quote inside a field is an ordinary character
        }
      }
    }
    return { starts, next: Math.min(i, n) };
  }

  // The length of the line end a record's text ends with.
  function lineEndLength(text, start, end) {
    if (end <= start) return 0;
    const last = text.charCodeAt(end - 1);
    if (last === 10) return end - 1 > start && text.charCodeAt(end - 2) === 13 ? 2 : 1;
    return last === 13 ? 1 : 0;
  }

  // The fields of a record (without its line end), each as written, quotes included.
  function splitRecord(record, delimiter) {
    const fields = [];
    for (let start = 0; ;) {
      let i = start;
      if (record.charCodeAt(i) === 34) {
        for (i++; ; i += 2) {
          i = record.indexOf('"', i);
          if (i < 0 || record.charCodeAt(i + 1) !== 34) break;
        }
        i = i < 0 ? record.length : i + 1;
      }
      let end = record.indexOf(delimiter, i);
      if (end < 0) end = record.length;
      fields.push(record.slice(start, end));
      if (end === record.length) return fields;
      start = end + 1;
    }
  }

  // The values of the fields at `columns` (ascending) of a record, and how many fields it has,
  // without taking the others apart: a results database's row has 42, the scores need 5.
  function valuesAt(record, delimiter, columns, out) {
    let column = 0, wanted = 0;
    for (let start = 0; ;) {
      let i = start;
      if (record.charCodeAt(i) === 34) {
        for (i++; ; i += 2) {
          i = record.indexOf('"', i);
          if (i < 0 || record.charCodeAt(i + 1) !== 34) break;
        }
        i = i < 0 ? record.length : i + 1;
      }
      let end = record.indexOf(delimiter, i);
      if (end < 0) end = record.length;
      while (wanted < columns.length && columns[wanted] === column) out[wanted++] = valueOf(record.slice(start, end));
      column++;
      if (end === record.length) break;
      start = end + 1;
    }
    for (; wanted < columns.length; wanted++) out[wanted] = undefined;
    return column;
  }

  // A field's value: a quoted one without its quotes, its doubled quotes single; text after
  // the closing quote kept.
  function valueOf(field) {
    if (field.charCodeAt(0) !== 34) return field;
    let value = '';
    for (let i = 1; ;) {
      const quote = field.indexOf('"', i);
      if (quote < 0) return value + field.slice(i);
      value += field.slice(i, quote);
      if (field.charCodeAt(quote + 1) === 34) {
        value += '"';
        i = quote + 2;
        continue;
      }
      return value + field.slice(quote + 1);
    }
  }

  // A value as a field: quoted, its quotes doubled, when it holds the delimiter, a quote or a
  // line end, or starts or ends with a space.
  function asField(value, delimiter) {
    return value.includes(delimiter) || /["\r\n]|^ | $/.test(value) ? `"${value.replaceAll('"', '""')}"` : value;
  }

  // --- Columns ------------------------------------------------------------------------------

  const normalized = (value) => value.replace(/^ +| +$/g, '').toLowerCase();
  const names = {
    sex: ['sex', 'пол'],
    weightKg: ['bodyweightkg', 'вес (кг)', 'вес, кг', 'собственный вес (кг)'],
    weightLb: ['bodyweightlbs', 'bodyweightlb', 'вес (фунты)', 'вес, фунты'],
    weightAny: ['bodyweight', 'body weight', 'weight', 'вес', 'собственный вес'],
    totalKg: ['totalkg', 'сумма (кг)', 'сумма, кг'],
    totalLb: ['totallbs', 'totallb', 'сумма (фунты)', 'сумма, фунты'],
    totalAny: ['total', 'сумма'],
    event: ['event', 'дисциплина'],
    equipment: ['equipment', 'экипировка'],
    name: ['name', 'имя', 'фио', 'ф. и. о.', 'ф.и.о.', 'фамилия', 'фамилия имя', 'фамилия и имя', 'фамилия, имя',
           'имя фамилия', 'участник', 'спортсмен', 'lifter', 'athlete'],
  };
  const find = (header, list) => header.findIndex((h) => list.includes(h));

  // The sex index of a value: the results database's M, F and Mx (counted as men), the
  // calculator's МУЖ, ЖЕН, 0 and 1, and М, Ж; -1 for anything else.
  const usualSexes = new Map([['M', 0], ['F', 1], ['Mx', 0], ['МУЖ', 0], ['ЖЕН', 1], ['0', 0], ['1', 1], ['М', 0], ['Ж', 1]]);
  function sexOf(value) {
    const usual = usualSexes.get(value);
    if (usual !== undefined) return usual;
    const s = normalized(value);
    if (s === 'm' || s === 'mx' || s === 'муж' || s === '0' || s === 'м') return 0;
    if (s === 'f' || s === 'жен' || s === '1' || s === 'ж') return 1;
    return -1;
  }
  const looksNumeric = (value) => /^ *[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)? *$/.test(value);

  // Columns by the header's names, as the batch scorer finds them: a weight column named in
  // kilograms or pounds is read in its unit, each on its own; one named neither way in the
  // page's unit (`pounds`), which also prefers a pound column where both are named. Null when
  // the row names none of sex, body weight and total: it is no header.
  function columnsByName(values, pounds) {
    const header = values.map(normalized);
    const choose = (kilograms, poundNames, any) => {
      const kg = find(header, kilograms), lb = find(header, poundNames);
      const named = pounds ? (lb >= 0 ? lb : kg) : (kg >= 0 ? kg : lb);
      if (named >= 0) return { column: named, pounds: named === lb };
      return { column: find(header, any), pounds };
    };
    const weight = choose(names.weightKg, names.weightLb, names.weightAny);
    const total = choose(names.totalKg, names.totalLb, names.totalAny);
    const sex = find(header, names.sex);
    if (sex < 0 && weight.column < 0 && total.column < 0) return null;
    return { header: true, sex, weight: weight.column, total: total.column, weightPounds: weight.pounds,
             totalPounds: total.pounds, event: find(header, names.event), equipment: find(header, names.equipment),
             name: find(header, names.name) };
  }

  // Columns of rows without a header, by their contents (the first 50 rows): the sex is the
  // first column mostly of sexes, the body weight and the total the two columns mostly of
  // numbers after it. With more than two such columns nothing is guessed (`numbers` lists
  // them): the page asks for a header. One odd value (an unknown sex) does not undo a column.
  function columnsByContents(rows, pounds) {
    const sample = rows.slice(0, 50);
    const width = Math.max(0, ...sample.map((r) => r.length));
    const mostly = (column, test) => {
      const filled = sample.map((r) => r[column]).filter((v) => v !== undefined && v.trim() !== '');
      return filled.length > 0 && filled.filter(test).length * 2 > filled.length;
    };
    const columns = [...Array(width).keys()];
    const sex = columns.find((c) => mostly(c, (v) => sexOf(v) >= 0)) ?? -1;
    const numbers = sex < 0 ? [] : columns.filter((c) => c > sex && mostly(c, looksNumeric));
    const found = numbers.length === 2;
    const name = sex > 0 && !mostly(0, looksNumeric) ? 0 : -1;
    return { header: false, sex, weight: found ? numbers[0] : -1, total: found ? numbers[1] : -1,
             weightPounds: pounds, totalPounds: pounds, event: -1, equipment: -1, name,
             numbers: numbers.length > 2 ? numbers : null };
  }

  // The decimal separator, as the batch scorer finds it: "." in a comma-separated table (a ","
  // would split the number); otherwise the one the first rows' weights or totals use (the first
  // that holds a "," or a "." but not both); the browser's when no row tells.
  function findSeparator(rows, columns, delimiter, browserSeparator) {
    if (delimiter === ',') return { separator: '.', source: 'delimiter' };
    for (const r of rows.slice(0, 1000)) {
      for (const column of [columns.weight, columns.total]) {
        const value = column >= 0 ? r[column] : undefined;
        if (value === undefined) continue;
        const comma = value.includes(','), point = value.includes('.');
        if (comma !== point) return { separator: comma ? ',' : '.', source: 'numbers' };
      }
    }
    return { separator: browserSeparator, source: 'browser' };
  }

  return { decode, encode, findDelimiter, readRecords, lineEndLength, splitRecord, valuesAt, valueOf, asField, columnsByName,
           columnsByContents, findSeparator, sexOf, normalized };
})();
