// A scored table given back, and what the page says about it. A file comes back as the batch
// scorer writes it (wilks-batch --table): every record as written with its own line end, a
// short record padded so that the score columns line up, the scores and the status after it,
// in the file's own delimiter, encoding and byte-order mark. A paste is copied back as
// tab-separated text, what spreadsheets paste; its download is a UTF-8 CSV file whose
// delimiter is not its decimal separator, and the page says which it used.
'use strict';

const WilksExport = (() => {
  const S = WilksSheet;
  // The added columns: a score by each formula, in the order of the page's selector, then
  // the status (the core's names for them are the same: table_binding.cpp).
  const scoreTitles = ['Вилкс', 'DOTS', 'IPF GL', 'Вилкс 2020', 'Очки IPF', 'Глоссбреннер', 'Шварц/Мэлоун', 'Решель',
                       'NASA', 'AH (Халечко)', 'Маккаллох', 'Статус'];
  const STATUS = scoreTitles.length - 1;
  const delimiterNames = { ',': 'запятую', ';': 'точку с запятой', '\t': 'табуляцию' };
  const encodingNames = { 'utf-8': 'UTF-8', 'utf-16le': 'UTF-16', 'utf-16be': 'UTF-16 (BE)', 'windows-1251': 'Windows-1251' };

  // The added columns' titles for a table: an age-adjusted score says so (McCulloch always is);
  // one whose name the table has already (the results database's own Dots, Wilks, Goodlift;
  // the page's of an earlier run) gets " (калькулятор)", as the batch scorer adds " (wilks-batch)",
  // so that neither is taken for the other.
  function titlesFor(table) {
    const named = table.columns?.named ?? '';
    return scoreTitles.map((title, k) => (table.ageAdjusted && k < STATUS - 1 ? `${title} (с учётом возраста)` : title) +
                                         (named[k] === '1' ? ' (калькулятор)' : ''));
  }

  // A placed table's added titles, its place and its total needed to lead ("Место (Вилкс)"),
  // with " (калькулятор)" where the table has a column of that name already (a table the page
  // gave back placed, opened again), as the scores get it.
  function placeTitles(table) {
    const formula = scoreTitles[table.rank?.formula];
    const own = new Set((table.header ?? []).map((cell) => cell.trim().toLowerCase()));
    return [`Место (${formula})`, `Нужно для 1-го места (${formula})`]
      .map((title) => (own.has(title.toLowerCase()) ? `${title} (калькулятор)` : title));
  }

  // A placed row's standing, from the core's line for it (places_binding.cpp): its place, its
  // tie in words, how the tie was decided (0 none, 1 by body weight, 2 shared, 3 by row order)
  // and the total it needs to lead; empty (0) where there is none.
  function standingOf(table, index) {
    const [place = '', tie = '', decided = '0', needed = ''] = table.places ? table.places[index].split('\t') : [];
    return { place, tie, decided: Number(decided), needed };
  }

  // Whether the table holds nothing but spaces and line ends.
  const empty = (table) => !/\S/.test(table.text);

  // Whether the page found what it needs to score the table.
  const scorable = (table) => table.scorable;

  // A placed table's place (and total needed to lead) come before the status, as the batch
  // scorer writes them (wilks-batch --table --rank), and its tie after the status.
  function withPlaces(table, added, place, needed, tie) {
    if (!table.places) return added;
    const status = added[STATUS] && tie ? `${added[STATUS]}; ${tie}` : added[STATUS];
    return [...added.slice(0, STATUS), place, ...(table.rank.needed ? [needed] : []), status];
  }

  // The table in `delimiter`: as written where it is the table's own, otherwise each value
  // written again between the new delimiters. Records are padded to the header's width (the
  // widest record's for rows without a header); a wider record's scores follow its last field;
  // a blank line stays blank.
  function written(table, delimiter, valuesOf, recordText) {
    const own = delimiter === table.delimiter;
    const width = table.header ? table.header.length : table.width;
    const text = table.text;
    const parts = [];
    const line = (fields, scores, end) => {
      if (fields.record === '') { // a blank line stays blank
        parts.push(end);
        return;
      }
      let out = own ? fields.record : fields.values.map((v) => S.asField(v, delimiter)).join(delimiter);
      out += delimiter.repeat(Math.max(0, width - fields.count));
      for (const score of scores) out += delimiter + S.asField(score, delimiter);
      parts.push(out + end);
    };
    if (table.header) {
      const headerText = text.slice(0, table.headerEnd);
      const endLength = S.lineEndLength(text, 0, table.headerEnd);
      const record = headerText.slice(0, headerText.length - endLength);
      line({ record, values: table.header, count: table.header.length },
           withPlaces(table, titlesFor(table), ...placeTitles(table), ''),
           endLength ? headerText.slice(-endLength) : '\n');
    }
    for (let i = 0; i < table.starts.length; i++) {
      const record = recordText(i);
      const end = i + 1 < table.starts.length ? table.starts[i + 1] : table.limit;
      const values = own ? null : valuesOf(i);
      const count = own ? S.splitRecord(record, table.delimiter).length : values.length;
      const { place, tie, needed } = standingOf(table, i);
      line({ record, values, count }, withPlaces(table, table.scores.row(i), place, needed, tie),
           text.slice(table.starts[i] + record.length, end));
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
  // by what they got, the units, the age and the decimal separator and where each came from,
  // the cell values not understood, and a quote that never closed.
  function summary(table) {
    const c = table.columns;
    if (c.numbers) {
      const n = c.numbers.length; // more than two
      const columns = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14) ? 'столбца' : 'столбцов';
      return `Без заголовка не понять, где вес и где сумма: после пола идут ${n} ${columns} с числами ` +
             `(${c.numbers.map((i) => i + 1).join(', ')}-й). Вставьте строки вместе с первой строкой заголовков ` +
             '«Пол», «Вес», «Сумма» — очки не посчитаны.';
    }
    const rivals = table.rivals ?? {};
    const lifter = ['sex', 'weight', 'total'].filter((what) => rivals[what]);
    if (lifter.length) return `${lifter.map((what) => rivals[what]).join('; ')}. Оставьте это название одному столбцу — очки не посчитаны.`;
    if (empty(table)) {
      const name = table.source?.name;
      return `${name ? `Файл «${name}» пуст` : 'Таблица пуста'}: в ${name ? 'нём' : 'ней'} нет ни одной строки — ` +
             'очки не посчитаны.';
    }
    if (!scorable(table)) {
      return 'Не найдены столбцы пола, веса или суммы: нужны заголовки «Пол», «Вес», «Сумма» ' +
             '(или Sex, BodyweightKg, TotalKg) — очки не посчитаны.';
    }
    const { lifters: rows, full, none } = table.counts; // counted by the core as it scored
    const partial = rows - full - none;
    const separatorFrom = { delimiter: 'в таблице через запятую числа пишутся с точкой', numbers: 'по числам таблицы',
                            russian: 'числа таблицы его не показывают, а столбцы названы по-русски',
                            semicolons: 'числа таблицы его не показывают, а столбцы разделены точкой с запятой',
                            browser: 'по языку браузера: числа таблицы его не показывают' }[table.separatorSource];
    const named = c.header ? ' (по названиям столбцов)' : '';
    const age = c.age >= 0 ? `Возраст — из столбца «${table.header[c.age]}». `
      : 'Столбца возраста нет: коэффициент возраста у всех 1. ';
    const notes = [];
    for (const what of ['event', 'equipment', 'age']) if (rivals[what]) notes.push(`${rivals[what]}: ${what === 'age' ?
      'очки с учётом возраста' : 'IPF GL и очки IPF'} не посчитаны`);
    const values = { event: [], equipment: [] };
    for (const [what, value] of table.notUnderstood ?? []) values[what].push(`«${value}»`);
    const understood = { event: 'Троеборье (SBD), Жим лёжа (B), Присед (S), Становая тяга (D)',
                         equipment: 'Б/Э, классика, Raw, Wraps; в экипировке, софт, однослой, многослой, Single-ply, Multi-ply' };
    for (const what of ['event', 'equipment']) {
      if (values[what].length) {
        notes.push(`Не понятны ${what === 'event' ? 'дисциплины' : 'экипировка'} ${values[what].slice(0, 10).join(', ')}` +
                   `${values[what].length > 10 ? ` и ещё ${values[what].length - 10}` : ''}: в этих строках нет IPF GL и ` +
                   `очков IPF (понятны: ${understood[what]})`);
      }
    }
    if (table.headerUnclosed) {
      notes.push('Кавычка в заголовке не закрывается: она прочитана как текст, заголовок — его первая строка, ' +
                 'а строки после него — каждая сама по себе');
    }
    if (table.unclosedAt !== undefined) {
      notes.push(`Кавычка в ${count(table.unclosedAt + 1)}-й строке таблицы не закрывается: она прочитана как текст, ` +
                 'а строки после неё — каждая сама по себе');
    }
    return `Строк: ${count(rows)}. Со всеми очками: ${count(full)}` +
           (none ? `, без очков: ${count(none)}` : '') +
           (partial ? `, с очками не по всем формулам: ${count(partial)}` : '') +
           (none || partial ? ' (почему — в столбце «Статус»). ' : '. ') +
           `Вес ${unit(c.weightPounds)}, сумма ${unit(c.totalPounds)}${named}. ${age}` +
           `Десятичный разделитель «${table.separator}» — ${separatorFrom}.` +
           notes.map((note) => ` ${note}.`).join('');
  }

  return { scoreTitles, titlesFor, placeTitles, standingOf, empty, scorable, forClipboard, forDownload, summary };
})();
