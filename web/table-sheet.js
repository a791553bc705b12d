// A meet's table as the batch scorer (wilks-batch --table) reads and writes it: the bytes
// decoded (UTF-8, UTF-16, Windows-1251) and encoded back the same way, the records split as
// RFC 4180 writes them and kept as written with their own line ends, the columns of rows
// without a header found by their contents, and the decimal separator found from the numbers.
// The columns a header names and what each row's cells say are the core's to tell
// (table_binding.cpp, by the batch scorer's own rules). Loaded by the page and by its worker.
'use strict';

const WilksSheet = (() => {
  // --- Bytes and text ---------------------------------------------------------------------

  // A file's text and how to write it back: UTF-16 by its byte-order mark or by the NUL bytes of
  // its first line; valid UTF-8; otherwise, as the batch scorer decides it, by the first line,
  // where the header is: Windows-1251 (Russian Excel's CSV) when that line is not UTF-8 but
  // reads as Cyrillic in it, UTF-8 (a broken byte read as "\uFFFD") otherwise. `utf8`: the
  // bytes that are the text exactly, where it is valid UTF-8 (the core reads them as they are).
  function decode(bytes) {
    const starts = (...mark) => mark.every((b, i) => bytes[i] === b);
    const as = (encoding, byteOrderMark, skip = 0) =>
      ({ text: new TextDecoder(encoding, { ignoreBOM: true }).decode(bytes.subarray(skip)), encoding, byteOrderMark,
         utf8: null });
    const valid = (skip, byteOrderMark) => {
      const utf8 = bytes.subarray(skip);
      return { text: new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(utf8), encoding: 'utf-8',
               byteOrderMark, utf8 };
    };
    if (starts(0xEF, 0xBB, 0xBF)) {
      try {
        return valid(3, true);
      } catch (e) { // not UTF-8 after its mark: what can be read of it
        return as('utf-8', true, 3);
      }
    }
    if (starts(0xFF, 0xFE)) return as('utf-16le', true, 2);
    if (starts(0xFE, 0xFF)) return as('utf-16be', true, 2);
    const utf16 = guessUtf16(bytes);
    if (utf16) return as(utf16, false);
    try {
      return valid(0, false);
    } catch (e) { // not UTF-8 throughout: the first line tells, as the batch scorer reads it
      let end = bytes.findIndex((b) => b === 0x0A || b === 0x0D);
      if (end < 0) end = bytes.length;
      const line = bytes.subarray(0, end);
      let utf8Line = true;
      try {
        new TextDecoder('utf-8', { fatal: true }).decode(line);
      } catch (notUtf8) {
        utf8Line = false;
      }
      return !utf8Line && looksLikeWindows1251(line) ? as('windows-1251', false) : as('utf-8', false);
    }
  }

  // Whether a first line that is not UTF-8 reads as Windows-1251 with Cyrillic letters: every
  // byte above 127 a character (0x98 is none), at least half of them letters А to я, Ё or ё.
  function looksLikeWindows1251(line) {
    let high = 0, cyrillic = 0;
    for (const c of line) {
      if (c < 0x80) continue;
      if (c === 0x98) return false;
      high++;
      if (c >= 0xC0 || c === 0xA8 || c === 0xB8) cyrillic++;
    }
    return cyrillic > 0 && 2 * cyrillic >= high;
  }

  // UTF-16 without a byte-order mark, as the batch scorer tells it: the first line end in
  // either byte order, and before it the NUL bytes mostly in that order's high bytes (an ASCII
  // character's); a text with no line end at all, by where its NULs are.
  function guessUtf16(bytes) {
    const n = bytes.length;
    if (!bytes.includes(0)) return null;
    const lineEnd = (low, high) => high === 0 && (low === 0x0A || low === 0x0D);
    let little = n, big = n; // where each order's first line ends
    for (let i = 0; i + 1 < n && (little === n || big === n); i += 2) {
      if (little === n && lineEnd(bytes[i], bytes[i + 1])) little = i;
      if (big === n && lineEnd(bytes[i + 1], bytes[i])) big = i;
    }
    const nulsInHighBytes = (end, littleEndian) => {
      let high = 0, low = 0;
      for (let i = 0; i < end; i++) if (bytes[i] === 0) ((i % 2 === 1) === littleEndian ? high++ : low++);
      return high > 0 && high > low;
    };
    const littleFirst = little <= big;
    for (const littleEndian of [littleFirst, !littleFirst]) {
      const end = littleEndian ? little : big;
      if (end < n && nulsInHighBytes(end, littleEndian)) return littleEndian ? 'utf-16le' : 'utf-16be';
    }
    if (little < n || big < n) return null;
    let even = 0, odd = 0;
    for (let i = 0; i < n; i++) if (bytes[i] === 0) (i % 2 === 0 ? even++ : odd++);
    if (n % 2 !== 0 || (even > 0) === (odd > 0) || 4 * (even + odd) < n / 2) return null;
    return odd > 0 ? 'utf-16le' : 'utf-16be';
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

  // Whether a record so far is inside a quoted field, for one delimiter, fed a piece at a time
  // (the batch scorer's QuoteScanner): a quote opens a field only at its start; in a quoted
  // field a doubled quote is text and any other closes it. Counts the delimiters outside quotes.
  const FIELD_START = 0, UNQUOTED = 1, QUOTED = 2, QUOTE_IN_QUOTED = 3;
  function scanQuotes(scanner, text, from, to) {
    for (let i = from; i < to;) {
      if (scanner.state === QUOTED) {
        const quote = text.indexOf('"', i);
        if (quote < 0 || quote >= to) return;
        i = quote + 1;
        scanner.state = QUOTE_IN_QUOTED;
      } else if (scanner.state === QUOTE_IN_QUOTED) {
        if (text.charCodeAt(i) === 34) {
          scanner.state = QUOTED;
          i++;
        } else {
          scanner.state = UNQUOTED;
        }
      } else {
        let quote = text.indexOf('"', i);
        if (quote < 0 || quote > to) quote = to;
        for (let at = text.indexOf(scanner.delimiter, i); at >= 0 && at < quote; at = text.indexOf(scanner.delimiter, at + 1)) {
          scanner.delimiters++;
        }
        if (quote === to) {
          if (to > i) scanner.state = text[to - 1] === scanner.delimiter ? FIELD_START : UNQUOTED;
          return;
        }
        const fieldStart = quote === i ? scanner.state === FIELD_START : text[quote - 1] === scanner.delimiter;
        scanner.state = fieldStart ? QUOTED : UNQUOTED;
        i = quote + 1;
      }
    }
  }

  // The end of the line starting at `from` (its line end's first character, or the text's
  // end), and the start of the next.
  function lineAt(text, from) {
    let end = text.indexOf('\n', from);
    const cr = text.indexOf('\r', from);
    if (end < 0) end = text.length;
    if (cr >= 0 && cr < end) end = cr;
    const next = end >= text.length ? end : end + (text.charCodeAt(end) === 13 && text.charCodeAt(end + 1) === 10 ? 2 : 1);
    return { end, next };
  }

  // The header, the first record, and its delimiter, found as the batch scorer finds them: a
  // tab, ";" or ",", whichever comes most often outside quotes as that delimiter's quoting has
  // them (a tab, then ";" on a tie; "," when there is none), read a line at a time while the
  // leading delimiter's quoted field goes on over the line end (a header cell "Место\nв команде").
  // A quote in it that never closes is text: the header is its first line (`unclosed`), and
  // every line after it a record of its own.
  function findHeader(text) {
    const scanners = ['\t', ';', ','].map((delimiter) => ({ delimiter, state: FIELD_START, delimiters: 0 }));
    const best = () => {
      let b = scanners[2];
      for (const s of [scanners[1], scanners[0]]) if (s.delimiters > 0 && s.delimiters >= b.delimiters) b = s;
      return b;
    };
    let position = 0;
    let first = null; // the first line's end, and its delimiter
    for (;;) {
      const { end, next } = lineAt(text, position);
      for (const s of scanners) scanQuotes(s, text, position, end);
      const leading = best();
      first ??= { delimiter: leading.delimiter, end: next };
      if (leading.state !== QUOTED) return { delimiter: leading.delimiter, end: next, unclosed: false };
      if (next >= text.length) return { ...first, unclosed: true };
      for (const s of scanners) scanQuotes(s, text, end, next); // the line end, inside its quotes
      position = next;
    }
  }

  // Up to `limit` records from `position` on: where each starts, and where the one after the
  // last starts. A record ends at a line end ("\r\n", "\n" or "\r") outside a quoted field;
  // a quote opens a field only at its start. A quote that never closes is text, as spreadsheets
  // read it: its record is its first line, and every line after it a record of its own (the
  // batch scorer does the same, and so does the core, table_binding.cpp, which reads the records
  // of the table's body); `state.lines` remembers that from one call to the next, and
  // `state.unclosedAt` the record of the call whose quote never closed.
  function readRecords(text, delimiter, position, limit, state = {}) {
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
      if (state.lines) {
        i = lineAt(text, start).next;
        continue;
      }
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
          if (j < 0) { // open to the end: text, and every line from here on a record
            state.lines = true;
            state.unclosedAt ??= starts.length - 1;
            i = lineAt(text, start).next;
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

  // The line each record starts on in the table (the first line is 1), as the batch scorer
  // numbers them in its ties: every "\r\n", "\n" or "\r" before it ends one (inside quotes too).
  function linesOf(text, starts) {
    const lines = new Array(starts.length);
    let line = 1, at = 0;
    for (let k = 0; k < starts.length; k++) {
      for (const start = starts[k]; at < start; at++) {
        const c = text.charCodeAt(at);
        if (c === 10 || (c === 13 && text.charCodeAt(at + 1) !== 10)) line++;
      }
      lines[k] = line;
    }
    return lines;
  }

  // The length of the line end a record's text ends with.
  function lineEndLength(text, start, end) {
    if (end <= start) return 0;
    const last = text.charCodeAt(end - 1);
    if (last === 10) return end - 1 > start && text.charCodeAt(end - 2) === 13 ? 2 : 1;
    return last === 13 ? 1 : 0;
  }

  // Where the field starting at `start` ends: the delimiter after it or the record's end. A
  // quoted field runs to its closing quote first; one whose quote never closes is text.
  function fieldEnd(record, delimiter, start) {
    let i = start;
    if (record.charCodeAt(i) === 34) {
      let j = i + 1;
      for (; ; j += 2) {
        j = record.indexOf('"', j);
        if (j < 0 || record.charCodeAt(j + 1) !== 34) break;
      }
      if (j >= 0) i = j + 1;
    }
    const end = record.indexOf(delimiter, i);
    return end < 0 ? record.length : end;
  }

  // The fields of a record (without its line end), each as written, quotes included.
  function splitRecord(record, delimiter) {
    const fields = [];
    for (let start = 0; ;) {
      const end = fieldEnd(record, delimiter, start);
      fields.push(record.slice(start, end));
      if (end === record.length) return fields;
      start = end + 1;
    }
  }

  // The values of the fields at `columns` (ascending) of a record, and how many fields it has,
  // without taking the others apart: a results database's row has 42, the scores need 6.
  function valuesAt(record, delimiter, columns, out) {
    let column = 0, wanted = 0;
    for (let start = 0; ;) {
      const end = fieldEnd(record, delimiter, start);
      while (wanted < columns.length && columns[wanted] === column) out[wanted++] = valueOf(record.slice(start, end));
      column++;
      if (end === record.length) break;
      start = end + 1;
    }
    for (; wanted < columns.length; wanted++) out[wanted] = undefined;
    return column;
  }

  // A field's value: a quoted one without its quotes, its doubled quotes single; text after
  // the closing quote kept. One whose quote never closes is text, as written.
  function valueOf(field) {
    if (field.charCodeAt(0) !== 34) return field;
    let value = '';
    for (let i = 1; ;) {
      const quote = field.indexOf('"', i);
      if (quote < 0) return field;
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

  // --- Scores ---------------------------------------------------------------------------------

  // The core's lines for a table's rows (each its scores and its status apart by tabs), kept as
  // the core wrote them, UTF-8, a slice of rows at a time: a line is decoded when it is asked
  // for (the view shows thirty of a hundred thousand), a slice at once when the rows are read in
  // order (a copy, a download, a sort).
  class ScoreLines {
    constructor() {
      this.slices = []; // { bytes, ends: where each line ends, after its "\n", first: its first row }
      this.length = 0;
      this.decoder = new TextDecoder();
      this.last = -1; // the row asked for last, and the slice decoded whole for rows after it
      this.decoded = null;
    }

    push(bytes, ends) {
      this.slices.push({ bytes, ends, first: this.length });
      this.length += ends.length;
    }

    sliceOf(index) {
      let low = 0, high = this.slices.length - 1;
      while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (this.slices[middle].first <= index) low = middle;
        else high = middle - 1;
      }
      return this.slices[low];
    }

    // Row `index`'s line, without its line end.
    line(index) {
      const slice = this.sliceOf(index);
      const k = index - slice.first;
      const sequential = index === this.last + 1;
      this.last = index;
      if (this.decoded?.slice === slice) return this.decoded.lines[k];
      if (sequential && k + 1 < slice.ends.length) { // read in order: the slice's lines at once
        this.decoded = { slice, lines: this.decoder.decode(slice.bytes).split('\n') };
        return this.decoded.lines[k];
      }
      return this.decoder.decode(slice.bytes.subarray(k ? slice.ends[k - 1] : 0, slice.ends[k] - 1));
    }

    // Row `index`'s scores and, last, its status.
    row(index) {
      return this.line(index).split('\t');
    }
  }

  // --- Columns ------------------------------------------------------------------------------

  // Columns of rows without a header, by their contents (the first 50 rows): the sex is the
  // first column mostly of sexes (as the core reads a sex: `sexOf`), the body weight and the
  // total the two columns mostly of numbers after it. With more than two such columns nothing
  // is guessed (`numbers` lists them): the page asks for a header. One odd value (an unknown
  // sex) does not undo a column.
  const looksNumeric = (value) => /^ *[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)? *$/.test(value);
  function columnsByContents(rows, pounds, sexOf) {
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
             weightPounds: pounds, totalPounds: pounds, event: -1, equipment: -1, age: -1, place: -1, name, rivals: '',
             named: '', numbers: numbers.length > 2 ? numbers : null };
  }

  // The name column, for the view (the name first): by the header's words, in any case.
  const nameWords = new Set(['name', 'имя', 'фио', 'ф. и. о.', 'ф.и.о.', 'фамилия', 'фамилия имя', 'фамилия и имя',
                             'фамилия, имя', 'имя фамилия', 'участник', 'спортсмен', 'lifter', 'athlete']);
  const nameColumn = (header) => header.findIndex((h) => nameWords.has(h.trim().toLowerCase().replace(/\s+/g, ' ')));

  // The decimal separator, as the batch scorer finds it: "." in a comma-separated table (a ","
  // would split the number); otherwise the one the first rows' weights or totals use (the first
  // that holds a "," or a "." but not both); when none does, "," for a table whose header names
  // its columns in Russian or whose delimiter is ";" (a spreadsheet whose decimal separator is a
  // comma), and the browser's otherwise.
  function findSeparator(rows, columns, delimiter, browserSeparator, header) {
    if (delimiter === ',') return { separator: '.', source: 'delimiter' };
    for (const r of rows.slice(0, 1000)) {
      for (const column of [columns.weight, columns.total]) {
        const value = column >= 0 ? r[column] : undefined;
        if (value === undefined) continue;
        const comma = value.includes(','), point = value.includes('.');
        if (comma !== point) return { separator: comma ? ',' : '.', source: 'numbers' };
      }
    }
    const russian = header && [columns.sex, columns.weight, columns.total].some((c) => /[\u0400-\u04FF]/.test(header[c] ?? ''));
    if (russian || delimiter === ';') return { separator: ',', source: russian ? 'russian' : 'semicolons' };
    return { separator: browserSeparator, source: 'browser' };
  }

  return { decode, encode, ScoreLines, findHeader, readRecords, linesOf, lineEndLength, splitRecord, valuesAt, valueOf,
           asField, columnsByContents, nameColumn, findSeparator };
})();
