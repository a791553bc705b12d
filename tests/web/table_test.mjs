// The meet's table in both browsers (Chromium and Firefox ESR): read as the batch scorer reads
// it, never a wrong, misplaced or partial result, given back byte for byte. Where a fixture's
// expected output is the batch scorer's, it is asked (wilks-batch --table, every formula, its
// English words turned into the page's by batch_words.mjs).
//
//   node table_test.mjs SITE_FOLDER WILKS_BATCH [SCREENSHOT_FOLDER]
//   WILKS_PAGE_TEST=pattern, WILKS_BROWSERS=chromium|firefox   only those cases, that browser
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { batchScores, batchTable } from './batch_words.mjs';
import * as B from './browsers.mjs';
import { runTests } from './run_tests.mjs';

const site = path.resolve(process.argv[2] ?? '');
const batch = process.argv[3];
if (!statSync(path.join(site, 'index.html'), { throwIfNoEntry: false }) || !batch) {
  console.error('usage: node table_test.mjs SITE_FOLDER WILKS_BATCH');
  process.exit(2);
}
const shots = path.resolve(process.argv[4] ?? path.join(site, '..', 'screenshots'));
mkdirSync(shots, { recursive: true });
const server = await B.serve(site);
const fileUrl = pathToFileURL(path.join(site, 'index.html')).href;
const scratch = mkdtempSync(path.join(os.tmpdir(), 'wilks-tables-'));
// A file to open, in a folder of each browser's (the two run side by side).
const fixture = (name, bytes, browser) => {
  mkdirSync(path.join(scratch, browser), { recursive: true });
  const file = path.join(scratch, browser, name);
  writeFileSync(file, bytes);
  return file;
};
const fixtures = new URL('../calc/tables/', import.meta.url); // the batch scorer's own sheets

const progressText = (page) => B.textOf(page, '#table-progress-text');
// A row of the view: the name, the chosen formula's score (Wilks), the status, the other scores,
// then the table's cells. `lifter` is the batch scorer's line: eleven scores and the status.
const inView = (name, lifter, chosen = 0) =>
  [name, lifter[chosen], lifter[11], ...lifter.slice(0, 11).filter((_, k) => k !== chosen)];
const named = (row) => row.slice(0, 13); // the name and the scores
const lifterA = batchScores(batch, 0, '100', '700'); // МУЖ 100 kg, 700 kg
const lifterB = batchScores(batch, 1, '60', '400');  // ЖЕН 60 kg, 400 kg
const NO_SEX = 'неизвестный пол: нужен М или Ж, M или F, МУЖ или ЖЕН, 0 или 1';

// The page's precision, set through its panel.
async function setPrecision(page, digits) {
  await page.click('#N4');
  await page.$eval('#SpinEdit1', (box, digits) => { box.value = digits; }, String(digits));
  await page.click('#BitBtn1');
}

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('each weight in its column\'s unit; the page\'s unit only for columns that name none', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  await page.select('#units', '1'); // pounds
  await B.pasteTable(page, 'Name\tSex\tBodyweightKg\tTotalKg\nA\tM\t100\t700\n');
  await B.tableDone(page);
  assert.deepEqual(named((await B.tableRows(page))[0]), inView('A', lifterA), 'kilogram columns read in kilograms');
  assert.match(await progressText(page), /Вес в кг, сумма в кг \(по названиям столбцов\)/);
  await B.pasteTable(page, 'Имя\tПол\tВес (кг)\tСумма (кг)\nA\tМУЖ\t100\t700\n');
  await B.tableDone(page);
  assert.deepEqual(named((await B.tableRows(page))[0]), inView('A', lifterA.map((s) => s.replace('.', ','))),
                   'Russian names in kilograms, the decimal comma of a Russian header');
  // A kilogram weight and a pound total: scored, each in its unit, as the batch scorer does.
  const mixed = 'Name\tSex\tBodyweightKg\tTotalLbs\nA\tM\t100\t1000\nB\tF\t60\t800.5\n';
  await B.pasteTable(page, mixed);
  await B.tableDone(page);
  await page.click('#table-copy');
  assert.equal(await B.readClipboard(page), batchTable(batch, mixed, { delimiter: '\t' }));
  assert.match(await progressText(page), /Вес в кг, сумма в фунтах/);
  // Columns that name no unit: the page's.
  await B.pasteTable(page, 'Name\tSex\tWeight\tTotal\nA\tM\t220.46226218\t1543.2358352\n');
  await B.tableDone(page);
  assert.equal((await B.tableRows(page))[0][2], 'ОК');
  assert.match(await progressText(page), /Вес в фунтах, сумма в фунтах/);
  await B.close(page);
});

test('a row wider than the header, after the first slice: its columns headed, the scores in place; with or without workers', async (browser) => {
  // From disk, the table's worker comes from a blob in Chromium, from its file in Firefox, 2,000
  // rows a slice; without workers the page scores 500 rows between two frames itself.
  let text = 'Name,Sex,BodyweightKg,TotalKg\n';
  for (let i = 0; i < 2500; i++) text += i === 2200 ? 'Wide,M,100,700,x,y\n' : `L${i},F,60,400\n`;
  const file = fixture('wide.csv', text, browser);
  for (const workers of [true, false]) {
    const page = await B.open(browser, { url: fileUrl, fresh: !workers,
                                         beforeLoad: workers ? null : (p) => p.evaluateOnNewDocument(() => { delete window.Worker; }) });
    await B.openFile(page, file);
    await B.tableDone(page);
    const heads = await B.tableHeads(page);
    assert.deepEqual(heads, ['Name', 'Вилкс', 'Статус', 'DOTS', 'IPF GL', 'Вилкс 2020', 'Очки IPF', 'Глоссбреннер',
                             'Шварц/Мэлоун', 'Решель', 'NASA', 'AH (Халечко)', 'Маккаллох', 'Sex', 'BodyweightKg', 'TotalKg',
                             'Столбец 5', 'Столбец 6']);
    assert.equal(await page.$eval('#table-view', (t) => t.getAttribute('aria-colcount')), String(heads.length));
    assert.equal(await page.$eval('#table-view', (t) => t.getAttribute('aria-rowcount')), '2501');
    await page.$eval('#table-frame', (frame) => { frame.scrollTop = frame.scrollHeight * 2200 / 2500; });
    await page.waitForFunction(() => [...document.querySelectorAll('#table-view td')].some((td) => td.textContent === 'Wide'));
    const wide = (await B.tableRows(page)).find((r) => r[0] === 'Wide');
    assert.deepEqual(wide, [...inView('Wide', lifterA), 'M', '100', '700', 'x', 'y']);
    const narrow = (await B.tableRows(page)).find((r) => r[0] === 'L2199');
    assert.deepEqual(narrow, [...inView('L2199', lifterB), 'F', '60', '400', '', '']);
    // Given back as the batch scorer writes it: the wide row's scores after its own last field.
    assert.equal((await B.download(page)).bytes.toString('utf8'), batchTable(batch, text), workers ? 'workers' : 'no workers');
    await B.close(page);
  }
});

test('the decimal separator comes from the table, said, and from the browser only when the table cannot tell', async (browser) => {
  const rows = [
    { locale: 'ru-RU', table: 'Name,Sex,BodyweightKg,TotalKg\nA,M,82.5,600\nB,F,60,400\n',
      said: /Десятичный разделитель «\.» — в таблице через запятую числа пишутся с точкой/, scores: ['401.9439', lifterB[0]] },
    { locale: 'en-US', table: 'Имя;Пол;Вес;Сумма\nА;М;100;700\nБ;М;82,5;600\n',
      said: /Десятичный разделитель «,» — по числам таблицы/, scores: ['426,0124', '401,9439'] },
    // Nothing to tell by: "," for a Russian header or semicolons, as the batch scorer takes it.
    { locale: 'en-US', table: 'Имя\tПол\tВес\tСумма\nА\tМ\t100\t700\n',
      said: /Десятичный разделитель «,» — числа таблицы его не показывают, а столбцы названы по-русски/, scores: ['426,0124'] },
    { locale: 'en-US', table: 'Name;Sex;Weight;Total\nА;M;100;700\n',
      said: /Десятичный разделитель «,» — числа таблицы его не показывают, а столбцы разделены точкой с запятой/,
      scores: ['426,0124'] },
    { locale: 'ru-RU', table: 'Name\tSex\tWeight\tTotal\nА\tM\t100\t700\n', said: /Десятичный разделитель «,» — по языку браузера/,
      scores: ['426,0124'] },
    { locale: 'en-US', table: 'Name\tSex\tWeight\tTotal\nА\tM\t100\t700\n', said: /Десятичный разделитель «\.» — по языку браузера/,
      scores: ['426.0124'] },
  ];
  for (const row of rows) {
    const page = await B.open(browser, { url: server.url, locale: row.locale });
    await B.pasteTable(page, row.table);
    await B.tableDone(page);
    const shown = await B.tableRows(page);
    assert.deepEqual(shown.map((r) => r[1]), row.scores, `${row.locale}: ${row.table}`);
    assert.ok(shown.every((r) => r[2] === 'ОК'));
    assert.match(await progressText(page), row.said);
    await B.close(page);
  }
});

test('rows without a header: no guess among more than two number columns; one unknown sex keeps its place', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  // Name, sex, age, body weight, total: which number is the weight? The page asks.
  await B.pasteTable(page, 'Иванов\tМ\t34\t100\t700\nПетрова\tЖ\t29\t60\t400\n');
  await B.tableDone(page);
  assert.match(await progressText(page), /Без заголовка не понять, где вес и где сумма.*«Пол», «Вес», «Сумма» — очки не посчитаны/);
  assert.ok((await B.tableRows(page)).every((r) => r.slice(1, 13).every((cell) => cell === '')), 'nothing scored');
  assert.ok(await page.$eval('#table-copy', (b) => b.disabled));
  // Name, sex, weight, total, one sex unknown among them.
  await B.pasteTable(page, 'Иванов\tМ\t100\t700\nX\t?\t60\t400\nПетрова\tЖ\t60\t400\n');
  await B.tableDone(page);
  assert.deepEqual((await B.tableRows(page)).map(named), [inView('Иванов', lifterA),
    ['X', '', NO_SEX, ...Array(10).fill('')], inView('Петрова', lifterB)]);
  assert.match(await progressText(page), /Со всеми очками: 2, без очков: 1/);
  await B.close(page);
});

test('header names as people write them; two columns of one name are named, never guessed between', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  for (const [table, score] of [['Sex,Body Weight (kg),Total (kg)\nM,100,700\n', lifterA[0]],
                                ['Пол;Собств. вес;Сумма троеборья\nМ;100;700\n', lifterA[0].replace('.', ',')],
                                ['"Пол";"Вес, кг";"Итоговая сумма"\n"Ж";60;400\n', lifterB[0].replace('.', ',')]]) {
    await B.pasteTable(page, table);
    await B.tableDone(page);
    assert.deepEqual((await B.tableRows(page))[0].slice(0, 2), [score, 'ОК'], table);
  }
  await B.pasteTable(page, 'Пол;Вес;Собств. вес;Сумма\nМ;100;100;500\n');
  await B.tableDone(page);
  assert.equal(await progressText(page), 'столбцы «Вес» (2-й), «Собств. вес» (3-й) все названы как столбец веса, и какой ' +
                                         'из них нужен, не понять. Оставьте это название одному столбцу — очки не посчитаны.');
  assert.ok((await B.tableRows(page)).every((r) => r.slice(0, 12).every((cell) => cell === '')), 'nothing scored');
  assert.ok(await page.$eval('#table-copy', (b) => b.disabled));
  await B.close(page);
});

test('the batch scorer\'s sheets (LibreOffice exports, sections, Russian events, ages, open quotes, UTF-16 without a mark, a broken byte): its bytes; an empty file said to be empty', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  const sheets = [
    // name, precision, encoding, delimiter, separator, what the page says of it
    ['libreoffice_1251.csv', 2, 'windows-1251', ';', ',', /Десятичный разделитель «,» — по числам таблицы/],
    ['libreoffice_utf16.txt', 4, 'utf-16le', '\t', ','],
    ['header_line_breaks.csv', 4, 'utf-8', ';', ','],
    ['sections.csv', 4, 'utf-8', ';', ','],
    ['federation_scores.csv', 2, 'utf-8', ',', '.', /Возраст — из столбца «Age»/],
    ['russian_categories.csv', 2, 'utf-8', ';', ',',
      /Не понятны дисциплины «Армлифтинг»: в этих строках нет IPF GL и очков IPF.*Не понятны экипировка «бинты»/],
    ['unclosed_quote.csv', 4, 'utf-8', ',', '.', /Кавычка в 1-й строке таблицы не закрывается/],
    ['rescored.csv', 4, 'utf-8', ',', '.'],
  ];
  // Made here: a header whose quote never closes; UTF-16 (big-endian) without its mark, a later
  // line's Ā and Ѐ holding NUL bytes where an ASCII character's high byte is; UTF-8 with a
  // Russian header and one broken byte further on (UTF-8 still, as its header says).
  const made = {
    'open_header.csv': Buffer.from('Name,Sex,BodyweightKg,TotalKg,"Note\nA,M,100,700,x\nB,F,60,400,y\n'),
    'utf16be.txt': Buffer.from('Name\tSex\tBodyweightKg\tTotalKg\r\nĀdam Ѐ\tM\t100\t700\r\nB\tF\t60\t400\r\n', 'utf16le')
      .swap16(),
    'broken_byte.csv': Buffer.concat([Buffer.from('Имя;Пол;Вес;Сумма\nАндрей'), Buffer.from([0xFF]),
                                      Buffer.from(';М;100;700\nЖанна;Ж;60;400\n')]),
  };
  sheets.push(['open_header.csv', 4, 'utf-8', ',', '.', /Кавычка в заголовке не закрывается/],
              ['utf16be.txt', 4, 'utf-16be', '\t', '.'], ['broken_byte.csv', 4, 'utf-8', ';', ',']);
  let precision = 4;
  for (const [name, digits, encoding, delimiter, separator, said] of sheets) {
    if (digits !== precision) await setPrecision(page, (precision = digits));
    const bytes = made[name] ?? readFileSync(new URL(name, fixtures));
    await B.openFile(page, fixture(name, bytes, browser));
    await B.tableDone(page);
    const file = await B.download(page);
    const expected = batchTable(batch, bytes, { delimiter, separator, options: ['--precision', String(digits)],
                                                encoding: encoding === 'windows-1251' ? encoding : 'utf-8' });
    const got = new TextDecoder(encoding, { fatal: true }).decode(file.bytes); // in the file's own encoding
    assert.equal(got, expected.replace(/^\uFEFF/, ''), name);
    assert.equal(file.bytes[0] === 0xFF, encoding === 'utf-16le', `${name}: its byte-order mark`);
    if (said) assert.match(await progressText(page), said, name);
  }
  // An empty file, or one of blank lines only: said so, and no headings without rows.
  for (const [name, bytes] of [['пусто.csv', ''], ['blank.csv', '\r\n\n  \n']]) {
    await B.openFile(page, fixture(name, Buffer.from(bytes), browser));
    const said = `Файл «${name}» пуст: в нём нет ни одной строки — очки не посчитаны.`;
    await page.waitForFunction((said) => document.getElementById('table-progress-text').textContent === said, {}, said);
    assert.ok(await page.$eval('#table-frame', (frame) => frame.hidden), `${name}: no table drawn`);
  }
  await B.close(page);
});

test('the age from its column; every score age-adjusted when asked; the chosen formula first', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  const table = 'Name\tSex\tAge\tBodyweightKg\tTotalKg\nA\tM\t55\t100\t1000\nB\tF\t29.5\t60\t400\nC\tM\tsixty\t90\t500\n';
  await B.pasteTable(page, table);
  await B.tableDone(page);
  await page.click('#table-copy');
  assert.equal(await B.readClipboard(page), batchTable(batch, table, { delimiter: '\t' }));
  await page.click('#age-adjusted'); // scored again, every score times the age coefficient
  await B.tableDone(page);
  await page.click('#table-copy');
  assert.equal(await B.readClipboard(page), batchTable(batch, table, { delimiter: '\t', options: ['--age-adjusted'] }));
  assert.ok((await B.tableHeads(page)).includes('Вилкс (с учётом возраста)'));
  // McCulloch chosen above: its column comes first, nothing scored again.
  await page.select('#formula', '10');
  await page.waitForFunction(() => document.querySelector('#table-view th:nth-child(2)').textContent === 'Маккаллох');
  const mcculloch = batchScores(batch, 0, '100', '1000', { age: '55' })[10];
  assert.equal((await B.tableRows(page))[0][1], mcculloch);
  await B.close(page);
});

test('files in Windows-1251, UTF-16 and UTF-8 with its mark: read, and downloaded in their own encoding', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  const table = 'Имя;Пол;Вес;Сумма\r\nИванов;М;100;700\r\nПетрова;Ж;60;400\r\n';
  const scored = batchTable(batch, table, { delimiter: ';', separator: ',' });
  const utf16 = (text, mark) => Buffer.concat([Buffer.from(mark ? [0xFF, 0xFE] : []), Buffer.from(text, 'utf16le')]);
  const cp1251 = (text) => Buffer.from([...text].map((c) => (c.charCodeAt(0) < 0x80 ? c.charCodeAt(0)
    : c === 'Ё' ? 0xA8 : c === 'ё' ? 0xB8 : c.charCodeAt(0) - 0x410 + 0xC0)));
  for (const { name, encode } of [
    { name: 'windows-1251', encode: cp1251 },
    { name: 'utf-16 with its mark', encode: (t) => utf16(t, true) },
    { name: 'utf-16 without', encode: (t) => utf16(t, false) },
    { name: 'utf-8 with its mark', encode: (t) => Buffer.from(`\uFEFF${t}`) },
  ]) {
    await B.openFile(page, fixture('meet.csv', encode(table), browser));
    await B.tableDone(page);
    const comma = (lifter) => lifter.map((s) => s.replace('.', ','));
    assert.deepEqual((await B.tableRows(page)).map(named), [inView('Иванов', comma(lifterA)), inView('Петрова', comma(lifterB))], name);
    const file = await B.download(page);
    assert.equal(file.name, 'meet (очки).csv');
    assert.deepEqual(file.bytes, encode(scored), `${name}: the scorer's bytes in the file's own encoding`);
  }
  await B.close(page);
});

test('a file comes back with its own line ends, delimiter and short rows; a paste as tab-separated text', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  // LF line ends, a short row, a blank line, a quoted field over two lines, no end on the last.
  const csv = 'Name,Sex,Event,BodyweightKg,TotalKg,Team\n"Doe, John",M,SBD,100,700\n\n' +
              '"Two\nLines",F,SBD,60,400,"A ""B"""\nShort,M';
  await B.openFile(page, fixture('lf.csv', csv, browser));
  await B.tableDone(page);
  assert.equal((await B.download(page)).bytes.toString('utf8'), batchTable(batch, csv));
  // The results database's own Dots and Wilks columns: the page's get " (калькулятор)".
  const database = 'Name,Sex,BodyweightKg,TotalKg,Dots,Wilks\r\n"Doe, John",M,82.5,600,406.44,401.94\r\n';
  await B.openFile(page, fixture('database.csv', database, browser));
  await B.tableDone(page);
  assert.equal((await B.download(page)).bytes.toString('utf8'), batchTable(batch, database));
  assert.match(batchTable(batch, database), /,Вилкс \(калькулятор\),DOTS \(калькулятор\),IPF GL,/);
  // A paste: copied back as tab-separated text with its own line ends; its download says which
  // delimiter it chose (not the decimal separator).
  const tsv = 'Имя\tПол\tВес\tСумма\r\nИванов\tМ\t100,5\t700\r\n';
  await B.pasteTable(page, tsv);
  await B.tableDone(page);
  await page.click('#table-copy');
  const copied = batchTable(batch, tsv, { delimiter: '\t', separator: ',' });
  assert.equal(await B.readClipboard(page), copied);
  assert.match(await B.textOf(page, '#table-action-note'), /Скопировано строк: 1, столбцы через табуляцию/);
  const pasted = await B.download(page);
  assert.equal(pasted.name, 'очки.csv');
  assert.equal(pasted.bytes.toString('utf8'), `\uFEFF${copied.replaceAll('\t', ';')}`);
  assert.match(await B.textOf(page, '#table-action-note'), /столбцы через точку с запятой, десятичный разделитель «,»/);
  await B.close(page);
});

// 100,000 rows: the calculator answers while they are read and scored, from disk too (Chromium
// makes the worker from a blob there).
function bigTable() {
  let text = 'Name\tSex\tBodyweightKg\tTotalKg\n';
  for (let i = 0; i < 100000; i++) text += i === 70000 ? 'bad\tQ\t1\t1\n' : `L${i}\t${i % 2 ? 'F' : 'M'}\t${i % 2 ? 60 : 100}\t${i % 2 ? 400 : 700}\n`;
  return text;
}

test('100,000 rows: copy, download and sorting wait for the whole table; the calculator answers meanwhile', async (browser) => {
  const big = fixture('big.tsv', bigTable(), browser);
  for (const url of browser === 'chromium' ? [server.url, fileUrl] : [server.url]) {
    // Where the workers come from: a file, or a blob where a file is refused.
    const page = await B.open(browser, { url, fresh: true, beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      const Made = window.Worker;
      window.workersFrom = [];
      window.Worker = function Worker(url, options) {
        window.workersFrom.push(String(url).replace(/:.*/, ''));
        return new Made(url, options);
      };
    }) });
    await B.tableReady(page);
    await page.evaluate(() => { // the longest the page's thread was busy, between frames
      window.longestFrame = 0;
      let last = performance.now();
      const frame = (now) => { window.longestFrame = Math.max(window.longestFrame, now - last); last = now; requestAnimationFrame(frame); };
      requestAnimationFrame(frame);
    });
    await B.openFile(page, big);
    await page.waitForFunction(() => document.querySelectorAll('#table-view tbody tr').length > 2);
    // While it is scored: copy and download disabled with the reason, a sort waits for the end.
    assert.deepEqual(await page.evaluate(() => [document.getElementById('table-copy').disabled,
      document.getElementById('table-download').disabled]), [true, true]);
    assert.match(await B.textOf(page, '#table-action-note'), /когда вся таблица будет посчитана/);
    await page.click('#table-view th.score button'); // Вилкс, highest first
    await page.$eval('#table-frame', (frame) => { frame.scrollTop = frame.scrollHeight / 2; });
    await page.focus('#Edit1');
    await page.keyboard.type('100');
    await page.focus('#Edit2');
    await page.keyboard.type('700');
    assert.equal(await B.valueOf(page, '#Edit3'), lifterA[0]);
    const scoredWhileTyping = await page.$eval('#table-progress', (p) => (p.hidden ? 1 : p.value));
    await page.$eval('#table-frame', (frame) => { frame.scrollTop = frame.scrollHeight / 3; });
    await B.tableDone(page);
    const longest = await page.evaluate(() => window.longestFrame);
    const blob = await page.evaluate(() => window.workersFrom.includes('blob'));
    console.log(`  ${browser}, ${url.slice(0, 5)}: the calculator answered with the table ${(scoredWhileTyping * 100).toFixed(0)} % ` +
                `read; the longest frame while it was read and scored ${longest.toFixed(0)} ms; the worker from ` +
                `${blob ? 'a blob' : 'its file'}`);
    assert.equal(blob, browser === 'chromium' && url === fileUrl, 'a worker from a blob where one from a file is refused');
    // Sorted by Wilks once whole, highest first: the women's, first of them L1.
    assert.equal(await page.$eval('#table-view th.score', (th) => th.getAttribute('aria-sort')), 'descending');
    await page.$eval('#table-frame', (frame) => { frame.scrollTop = 0; });
    await page.waitForFunction(() => document.querySelector('#table-view tbody tr:nth-child(2) td')?.textContent === 'L1');
    assert.deepEqual((await B.tableRows(page)).slice(0, 2).map(named), [inView('L1', lifterB), inView('L3', lifterB)]);
    assert.equal(await page.$eval('#table-view', (t) => t.getAttribute('aria-rowcount')), '100001');
    assert.ok((await page.$$eval('#table-view tbody tr', (rows) => rows.length)) < 200, 'only the rows in view');
    assert.match(await progressText(page), /Строк: 100\s000\. Со всеми очками: 99\s999, без очков: 1 /);
    await page.click('#table-copy');
    await page.waitForFunction(() => /Скопировано строк: 100\s000/.test(document.getElementById('table-action-note').textContent));
    await B.close(page); // no error reached the console
  }
});

test('what is counted is what is said; the name and the scores in view at 1280 and 360 px', async (browser) => {
  for (const width of [1280, 360]) {
    const page = await B.open(browser, { url: server.url, viewport: { width, height: 800 } });
    await page.evaluate(() => window.scrollTo(0, 0));
    // The results database's columns, the scores far to the right in the file.
    const header = 'Name,Sex,Event,Equipment,Age,AgeClass,BirthYearClass,Division,BodyweightKg,WeightClassKg,Squat1Kg,' +
                   'Squat2Kg,Squat3Kg,Best3SquatKg,TotalKg,Place,Dots,Wilks,Glossbrenner,Goodlift,Tested,Country\n';
    const row = (name, sex, event, weight, total) =>
      `${name},${sex},${event},Raw,23,20-23,19-23,Open,${weight},,,,,,${total},1,,,,,Yes,Russia\n`;
    // Scored by all; Wilks out of its range (the others scored); no sex; no IPF GL for a deadlift.
    await B.pasteTable(page, header + row('Doe', 'M', 'SBD', '100', '700') + row('Light', 'M', 'SBD', '30', '300') +
                             row('Odd', 'Q', 'SBD', '60', '400') + row('Pull', 'F', 'D', '60', '200'));
    await B.tableDone(page);
    assert.match(await progressText(page), /Строк: 4\. Со всеми очками: 1, без очков: 1, с очками не по всем формулам: 2/);
    const hidden = await page.evaluate(() => {
      const frame = document.getElementById('table-frame').getBoundingClientRect();
      return [...document.querySelectorAll('#table-view th')].slice(0, innerWidth > 1000 ? 6 : 2)
        .map((th) => [th.textContent, th.getBoundingClientRect()])
        .filter(([, r]) => r.left < frame.left - 1 || r.right > frame.right + 1 || r.right > innerWidth).map(([t]) => t);
    });
    // At 1280 px the name, the chosen score, the status and three more; at 360 px the name and
    // the chosen score.
    assert.deepEqual(hidden, [], `${width} px: the name and the scores without scrolling sideways`);
    await page.screenshot({ path: path.join(shots, `table-${browser}-${width}.png`), fullPage: true });
    await B.close(page);
  }
});

const failed = await runTests(tests, 'table');
await B.closeBrowsers();
await server.stop();
process.exit(failed ? 1 : 0);
