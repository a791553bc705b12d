// A scored table given back, and what the page says about it. A file comes back as the batch
// scorer writes it (wilks-batch --table): every record as written with its own line end, a
// short record padded so that the score columns line up, the scores and the status after it,
// in the file's own delimiter, encoding and byte-order mark. A paste is copied back as
// tab-separated text, what spreadsheets paste; its download is a UTF-8 CSV file whose
// delimiter is not its decimal separator, and the page says which it used.
'use strict';

const WilksExport = (() => {
  const S = WilksSheet;
  const scoreTitles = ['Вилкс', 'DOTS', 'IPF GL', 'Вилкс 2020', 'Статус'];
  const delimiterNames = { ',': 'запятую', ';': 'точку с запятой', '\t': 'табуляцию' };
  const encodingNames = { 'utf-8': 'UTF-8', 'utf-16le': 'UTF-16', 'utf-16be': 'UTF-16 (BE)', 'windows-1251': 'Windows-1251' };

  // The score columns' titles for a table: one whose name the table has already (the results
  // database's own Dots, Wilks, Goodlift) gets " (калькулятор)", as the batch scorer adds
  // " (wilks-batch)", so that neither is taken for the other.
  const sameNames = [['вилкс', 'wilks'], ['dots'], ['ipf gl', 'goodlift', 'ipfgl', 'gl'], ['вилкс 2020', 'wilks 2020', 'wilks2020'],
                     ['статус', 'status']];
  function titlesFor(header) {
    const names = new Set((header ?? []).map(S.normalized));
    return scoreTitles.map((title, k) => (sameNames[k].some((n) => names.has(n)) ? `${title} (калькулятор)` : title));
  }

  // Whether the page found what it needs to score the table.
  const scorable = (table) => table.columns.sex >= 0 && table.columns.weight >= 0 && table.columns.total >= 0;

  // The table in `delimiter`: as written where it is the table's own, otherwise each value
  // written again between the new delimiters. Records are padded to the header's width (the
  // widest record's for rows without a header); a wider record's scores follow its last field.
  function written(table, delimiter, valuesOf, recordText) {
    const own = delimiter === table.delimiter;
    const width = table.header ? table.header.length : table.width;
    const text = table.text;
    const parts = [];
    const line = (fields, scores, end) => {
      let out = own ? fields.record : fields.values.map((v) => S.asField(v, delimiter)).join(delimiter);
      out += delimiter.repeat(Math.max(0, width - fields.count));
      for (const score of scores) out += delimiter + S.asField(score, delimiter);
      parts.push(out + end);
    };
    if (table.header) {
      const headerText = text.slice(0, table.headerEnd);
      const endLength = S.lineEndLength(text, 0, table.headerEnd);
      const record = headerText.slice(0, headerText.length - endLength);
      line({ record, values: table.header, count: table.header.length }, titlesFor(table.header),
           endLength ? headerText.slice(-endLength) : '\n');
    }
    for (let i = 0; i < table.starts.length; i++) {
      const record = recordText(i);
      const end = i + 1 < table.starts.length ? table.starts[i + 1] : table.limit;
      const values = own ? null : valuesOf(i);
      const count = own ? S.splitRecord(record, table.delimiter).length : values.length;
      line({ record, values, count }, table.scores[i].split('\t'), text.slice(table.starts[i] + record.length, end));
    }
    return parts.join('');
  }

  function forClipboard(table, valuesOf, recordText) {
    return { text: written(table, '\t', valuesOf, recordText), rows: table.starts.length };
  }

  function forDownload(table, valuesOf, recordText) {
    const source = table.source;
    if (!source.paste) {
      const dot = source.name.lastIndexOf('.');
      const name = dot > 0 ? `${source.name.slice(0, dot)} (очки)${source.name.slice(dot)}` : `${source.name} (очки)`;
      return { bytes: S.encode(written(table, table.delimiter, valuesOf, recordText), source.encoding, source.byteOrderMark),
               type: 'text/csv', name,
               said: `Скачан файл «${name}»: как исходный, столбцы через ${delimiterNames[table.delimiter]}, ` +
                     `${encodingNames[source.encoding]}${source.byteOrderMark ? ' с меткой порядка байтов' : ''}.` };
    }
    // A spreadsheet opens UTF-8 as such by its byte-order mark.
    const delimiter = table.separator === ',' ? ';' : ',';
    const name = 'очки.csv';
    return { bytes: S.encode(written(table, delimiter, valuesOf, recordText), 'utf-8', true), type: 'text/csv', name,
             said: `Скачан файл «${name}»: столбцы через ${delimiterNames[delimiter]}, десятичный разделитель ` +
                   `«${table.separator}», UTF-8 с меткой порядка байтов.` };
  }

  const count = (n) => n.toLocaleString('ru');
  const unit = (pounds) => (pounds ? 'в фунтах' : 'в кг');

  // What the page says once a table is read and scored: what was missing, or the rows counted
  // by what they got, the units and the decimal separator and where each came from.
  function summary(table) {
    const c = table.columns;
    if (c.numbers) {
      const n = c.numbers.length; // more than two
      const columns = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14) ? 'столбца' : 'столбцов';
      return `Без заголовка не понять, где вес и где сумма: после пола идут ${n} ${columns} с числами ` +
             `(${c.numbers.map((i) => i + 1).join(', ')}-й). Вставьте строки вместе с первой строкой заголовков ` +
             '«Пол», «Вес», «Сумма» — очки не посчитаны.';
    }
    if (!scorable(table)) {
      return 'Не найдены столбцы пола, веса или суммы: нужны заголовки «Пол», «Вес», «Сумма» ' +
             '(или Sex, BodyweightKg, TotalKg) — очки не посчитаны.';
    }
    let rows = 0, full = 0, none = 0;
    for (const s of table.scores) {
      if (s === '\t\t\t\t') continue; // a blank line
      rows++;
      const [wilks, dots, gl, wilks2020, status] = s.split('\t');
      if (status === 'ОК') full++;
      else if (!wilks && !dots && !gl && !wilks2020) none++;
    }
    const partial = rows - full - none;
    const separatorFrom = { delimiter: 'в таблице через запятую числа пишутся с точкой', numbers: 'по числам таблицы',
                            browser: 'по языку браузера: числа таблицы его не показывают' }[table.separatorSource];
    const named = c.header ? ' (по названиям столбцов)' : '';
    return `Строк: ${count(rows)}. Со всеми очками: ${count(full)}` +
           (none ? `, без очков: ${count(none)}` : '') +
           (partial ? `, с очками не по всем формулам: ${count(partial)}` : '') +
           (none || partial ? ' (почему — в столбце «Статус»). ' : '. ') +
           `Вес ${unit(c.weightPounds)}, сумма ${unit(c.totalPounds)}${named}. ` +
           `Десятичный разделитель «${table.separator}» — ${separatorFrom}.`;
  }

  return { scoreTitles, scorable, forClipboard, forDownload, summary };
})();
