// The meet's table in both browsers (Chromium and Firefox ESR): read as the batch scorer reads
// it, never a wrong, misplaced or partial result, given back byte for byte. Where a fixture's
// expected output is the batch scorer's, it is asked (wilks-batch --table).
//
//   node table_test.mjs SITE_FOLDER WILKS_BATCH [SCREENSHOT_FOLDER]
//   WILKS_PAGE_TEST=pattern, WILKS_BROWSERS=chromium|firefox   only those cases, that browser
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import * as B from './browsers.mjs';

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
const fixture = (name, bytes) => {
  const file = path.join(scratch, name);
  writeFileSync(file, bytes);
  return file;
};

// What the batch scorer writes for a table, its titles as the page writes them.
function batchScored(input, ...options) {
  const run = spawnSync(batch, ['--table', '--formula', 'wilks,dots,gl,wilks2020', ...options], { input });
  assert.ok(run.status === 0 || run.status === 1, `wilks-batch: ${run.stderr}`); // 1: rows it could not score
  const titles = { Wilks: 'Вилкс', DOTS: 'DOTS', 'IPF GL': 'IPF GL', 'Wilks 2020': 'Вилкс 2020', Status: 'Статус' };
  return run.stdout.toString('utf8').replace(/^(.*?)((?:[,;\t](?:Wilks|DOTS|IPF GL|Wilks 2020|Status)(?: \(wilks-batch\))?){5})(\r?\n)/,
    (_, before, added, end) => before + added.replace(/(Wilks 2020|Wilks|DOTS|IPF GL|Status)( \(wilks-batch\))?/g,
      (__, title, ours) => titles[title] + (ours ? ' (калькулятор)' : '')) + end);
}

const progressText = (page) => B.textOf(page, '#table-progress-text');
const scoresOf = (row) => row.slice(row.length - 5); // the view: [name,] scores, status, then the table's columns
const lifterA = ['426.0124', '430.8610', '88.4305', '511.2796', 'ОК'];   // МУЖ 100 kg, 700 kg
const lifterB = ['445.9548', '443.4182', '90.4161', '527.7444', 'ОК'];   // ЖЕН 60 kg, 400 kg
const named = (row) => [row[0], ...row.slice(1, 6)]; // name and scores

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('each weight in its column\'s unit; the page\'s unit only for columns that name none', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  await page.select('#units', '1'); // pounds
  await B.pasteTable(page, 'Name\tSex\tBodyweightKg\tTotalKg\nA\tM\t100\t700\n');
  await B.tableDone(page);
  assert.deepEqual(named((await B.tableRows(page))[0]), ['A', ...lifterA], 'kilogram columns read in kilograms');
  assert.match(await progressText(page), /Вес в кг, сумма в кг \(по названиям столбцов\)/);
  await B.pasteTable(page, 'Имя\tПол\tВес (кг)\tСумма (кг)\nA\tМУЖ\t100\t700\n');
  await B.tableDone(page);
  assert.deepEqual(named((await B.tableRows(page))[0]), ['A', ...lifterA], 'Russian names in kilograms');
  // A kilogram weight and a pound total: scored, each in its unit, as the batch scorer does.
  const mixed = 'Name\tSex\tBodyweightKg\tTotalLbs\nA\tM\t100\t1000\nB\tF\t60\t800.5\n';
  await B.pasteTable(page, mixed);
  await B.tableDone(page);
  const expected = batchScored(mixed).trim().split('\n').slice(1).map((line) => line.split('\t'));
  assert.deepEqual((await B.tableRows(page)).map(named), expected.map((r) => [r[0], ...r.slice(4)]));
  assert.match(await progressText(page), /Вес в кг, сумма в фунтах/);
  // Columns that name no unit: the page's.
  await B.pasteTable(page, 'Name\tSex\tWeight\tTotal\nA\tM\t220.46226218\t1543.2358352\n');
  await B.tableDone(page);
  assert.equal((await B.tableRows(page))[0][5], 'ОК');
  assert.match(await progressText(page), /Вес в фунтах, сумма в фунтах/);
  await B.close(page);
});

test('a row wider than the header, after the first slice: its columns headed, the scores in place', async (browser) => {
  // From disk Chromium scores in the page, 500 rows a slice; Firefox in its worker, 2,000.
  const page = await B.open(browser, { url: fileUrl });
  let text = 'Name,Sex,BodyweightKg,TotalKg\n';
  for (let i = 0; i < 2500; i++) text += i === 2200 ? 'Wide,M,100,700,x,y\n' : `L${i},F,60,400\n`;
  await B.openFile(page, fixture('wide.csv', text));
  await B.tableDone(page);
  const heads = await B.tableHeads(page);
  assert.deepEqual(heads, ['Name', 'Вилкс', 'DOTS', 'IPF GL', 'Вилкс 2020', 'Статус', 'Sex', 'BodyweightKg', 'TotalKg',
                           'Столбец 5', 'Столбец 6']);
  assert.equal(await page.$eval('#table-view', (t) => t.getAttribute('aria-colcount')), String(heads.length));
  assert.equal(await page.$eval('#table-view', (t) => t.getAttribute('aria-rowcount')), '2501');
  await page.$eval('#table-frame', (frame) => { frame.scrollTop = frame.scrollHeight * 2200 / 2500; });
  await page.waitForFunction(() => [...document.querySelectorAll('#table-view td')].some((td) => td.textContent === 'Wide'));
  const wide = (await B.tableRows(page)).find((r) => r[0] === 'Wide');
  assert.deepEqual(wide, ['Wide', ...lifterA, 'M', '100', '700', 'x', 'y']);
  const narrow = (await B.tableRows(page)).find((r) => r[0] === 'L2199');
  assert.deepEqual(narrow, ['L2199', ...lifterB, 'F', '60', '400', '', '']);
  // Given back as the batch scorer writes it: the wide row's scores after its own last field.
  const file = await B.download(page);
  assert.equal(file.bytes.toString('utf8'), batchScored(text));
  await B.close(page);
});

test('the decimal separator comes from the table, said, and from the browser only when the table cannot tell', async (browser) => {
  const rows = [
    { locale: 'ru-RU', table: 'Name,Sex,BodyweightKg,TotalKg\nA,M,82.5,600\nB,F,60,400\n', separator: '.',
      said: /Десятичный разделитель «\.» — в таблице через запятую числа пишутся с точкой/,
      scores: ['401.9439', '445.9548'] },
    { locale: 'en-US', table: 'Имя;Пол;Вес;Сумма\nА;М;100;700\nБ;М;82,5;600\n', separator: ',',
      said: /Десятичный разделитель «,» — по числам таблицы/, scores: ['426,0124', '401,9439'] },
    { locale: 'ru-RU', table: 'Имя\tПол\tВес\tСумма\nА\tМ\t100\t700\n', separator: ',',
      said: /Десятичный разделитель «,» — по языку браузера/, scores: ['426,0124'] },
    { locale: 'en-US', table: 'Имя\tПол\tВес\tСумма\nА\tМ\t100\t700\n', separator: '.',
      said: /Десятичный разделитель «\.» — по языку браузера/, scores: ['426.0124'] },
  ];
  for (const row of rows) {
    const page = await B.open(browser, { url: server.url, locale: row.locale });
    await B.pasteTable(page, row.table);
    await B.tableDone(page);
    const shown = await B.tableRows(page);
    assert.deepEqual(shown.map((r) => r[1]), row.scores, `${row.locale}: ${row.table}`);
    assert.ok(shown.every((r) => r[5] === 'ОК'));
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
  assert.ok((await B.tableRows(page)).every((r) => r.slice(1, 6).every((cell) => cell === '')), 'nothing scored');
  assert.ok(await page.$eval('#table-copy', (b) => b.disabled));
  // Name, sex, weight, total, one sex unknown among them.
  await B.pasteTable(page, 'Иванов\tМ\t100\t700\nX\t?\t60\t400\nПетрова\tЖ\t60\t400\n');
  await B.tableDone(page);
  assert.deepEqual((await B.tableRows(page)).map(named), [['Иванов', ...lifterA],
    ['X', '', '', '', '', 'неизвестный пол'], ['Петрова', ...lifterB]]);
  assert.match(await progressText(page), /Со всеми очками: 2, без очков: 1/);
  await B.close(page);
});

test('files in Windows-1251, UTF-16 and UTF-8 with its mark: read, and downloaded in their own encoding', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  const table = 'Имя;Пол;Вес;Сумма\r\nИванов;М;100;700\r\nПетрова;Ж;60;400\r\n';
  const scored = batchScored(table);
  const utf16 = (text, mark) => Buffer.concat([Buffer.from(mark ? [0xFF, 0xFE] : []), Buffer.from(text, 'utf16le')]);
  const cp1251 = (text) => Buffer.from([...text].map((c) => (c.charCodeAt(0) < 0x80 ? c.charCodeAt(0)
    : c === 'Ё' ? 0xA8 : c === 'ё' ? 0xB8 : c.charCodeAt(0) - 0x410 + 0xC0)));
  for (const { name, encode } of [
    { name: 'windows-1251', encode: cp1251 },
    { name: 'utf-16 with its mark', encode: (t) => utf16(t, true) },
    { name: 'utf-16 without', encode: (t) => utf16(t, false) },
    { name: 'utf-8 with its mark', encode: (t) => Buffer.from(`\uFEFF${t}`) },
  ]) {
    await B.openFile(page, fixture('meet.csv', encode(table)));
    await B.tableDone(page);
    assert.deepEqual((await B.tableRows(page)).map(named), [['Иванов', ...lifterA], ['Петрова', ...lifterB]], name);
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
  await B.openFile(page, fixture('lf.csv', csv));
  await B.tableDone(page);
  const file = await B.download(page);
  assert.equal(file.bytes.toString('utf8'), batchScored(csv).replace('"expected at least 5 fields, found 2"', 'нет нужных столбцов'));
  // The results database's own Dots and Wilks columns: the page's get " (калькулятор)".
  const database = 'Name,Sex,BodyweightKg,TotalKg,Dots,Wilks\r\n"Doe, John",M,82.5,600,406.44,401.94\r\n';
  await B.openFile(page, fixture('database.csv', database));
  await B.tableDone(page);
  assert.equal((await B.download(page)).bytes.toString('utf8'), batchScored(database));
  assert.match(batchScored(database), /,Вилкс \(калькулятор\),DOTS \(калькулятор\),IPF GL,/);
  // A paste: copied back as tab-separated text with its own line ends; its download says which
  // delimiter it chose (not the decimal separator).
  const tsv = 'Имя\tПол\tВес\tСумма\r\nИванов\tМ\t100,5\t700\r\n';
  await B.pasteTable(page, tsv);
  await B.tableDone(page);
  await page.click('#table-copy');
  assert.equal(await B.readClipboard(page), batchScored(tsv));
  assert.match(await B.textOf(page, '#table-action-note'), /Скопировано строк: 1, столбцы через табуляцию/);
  const pasted = await B.download(page);
  assert.equal(pasted.name, 'очки.csv');
  assert.equal(pasted.bytes.toString('utf8'), `\uFEFF${batchScored(tsv).replaceAll('\t', ';')}`);
  assert.match(await B.textOf(page, '#table-action-note'), /столбцы через точку с запятой, десятичный разделитель «,»/);
  await B.close(page);
});

// 100,000 rows: the calculator answers while they are read and scored, from disk too (Chromium
// has no worker there: the page reads and scores them a slice at a time between frames).
function bigTable() {
  let text = 'Name\tSex\tBodyweightKg\tTotalKg\n';
  for (let i = 0; i < 100000; i++) text += i === 70000 ? 'bad\tQ\t1\t1\n' : `L${i}\t${i % 2 ? 'F' : 'M'}\t${i % 2 ? 60 : 100}\t${i % 2 ? 400 : 700}\n`;
  return text;
}

test('100,000 rows: copy, download and sorting wait for the whole table; the calculator answers meanwhile', async (browser) => {
  // Chromium from disk scores in the page, over HTTP in its worker; Firefox has its worker both ways.
  for (const url of browser === 'chromium' ? [server.url, fileUrl] : [server.url]) {
    const page = await B.open(browser, { url });
    await B.tableReady(page);
    await page.evaluate(() => { // the longest the page's thread was busy, between frames
      window.longestFrame = 0;
      let last = performance.now();
      const frame = (now) => { window.longestFrame = Math.max(window.longestFrame, now - last); last = now; requestAnimationFrame(frame); };
      requestAnimationFrame(frame);
    });
    await B.openFile(page, fixture('big.tsv', bigTable()));
    await page.waitForFunction(() => document.querySelectorAll('#table-view tbody tr').length > 2);
    // While it is scored: copy and download disabled with the reason, a sort waits for the end.
    assert.deepEqual(await page.evaluate(() => [document.getElementById('table-copy').disabled,
      document.getElementById('table-download').disabled]), [true, true]);
    assert.match(await B.textOf(page, '#table-action-note'), /когда вся таблица будет посчитана/);
    await page.click('#table-view th.score button:nth-of-type(1)'); // Вилкс, highest first
    await page.$eval('#table-frame', (frame) => { frame.scrollTop = frame.scrollHeight / 2; });
    await page.focus('#Edit1');
    await page.keyboard.type('100');
    await page.focus('#Edit2');
    await page.keyboard.type('700');
    assert.equal(await B.valueOf(page, '#Edit3'), '426.0124');
    const scoredWhileTyping = await page.$eval('#table-progress', (p) => (p.hidden ? 1 : p.value));
    await page.$eval('#table-frame', (frame) => { frame.scrollTop = frame.scrollHeight / 3; });
    await B.tableDone(page);
    const longest = await page.evaluate(() => window.longestFrame);
    console.log(`  ${browser}, ${url.slice(0, 5)}: the calculator answered with the table ${(scoredWhileTyping * 100).toFixed(0)} % ` +
                `read; the longest frame while it was read and scored ${longest.toFixed(0)} ms`);
    // Sorted by Wilks once whole, highest first: the women's 445.9548, first of them L1.
    assert.equal(await page.$eval('#table-view th.score', (th) => th.getAttribute('aria-sort')), 'descending');
    await page.$eval('#table-frame', (frame) => { frame.scrollTop = 0; });
    await page.waitForFunction(() => document.querySelector('#table-view tbody tr:nth-child(2) td')?.textContent === 'L1');
    assert.deepEqual((await B.tableRows(page)).slice(0, 2).map(named), [['L1', ...lifterB], ['L3', ...lifterB]]);
    assert.equal(await page.$eval('#table-view', (t) => t.getAttribute('aria-rowcount')), '100001');
    assert.ok((await page.$$eval('#table-view tbody tr', (rows) => rows.length)) < 200, 'only the rows in view');
    assert.match(await progressText(page), /Строк: 100\s000\. Со всеми очками: 99\s999, без очков: 1 /);
    await page.click('#table-copy');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.match(await B.textOf(page, '#table-action-note'), /Скопировано строк: 100\s000/, 'the message stays');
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
    // Scored by all four; Wilks out of its range (the others scored); no sex; no IPF GL for a deadlift.
    await B.pasteTable(page, header + row('Doe', 'M', 'SBD', '100', '700') + row('Light', 'M', 'SBD', '30', '300') +
                             row('Odd', 'Q', 'SBD', '60', '400') + row('Pull', 'F', 'D', '60', '200'));
    await B.tableDone(page);
    assert.match(await progressText(page), /Строк: 4\. Со всеми очками: 1, без очков: 1, с очками не по всем формулам: 2/);
    const hidden = await page.evaluate(() => {
      const frame = document.getElementById('table-frame').getBoundingClientRect();
      return [...document.querySelectorAll('#table-view th')].slice(0, innerWidth > 1000 ? 6 : 3)
        .map((th) => [th.textContent, th.getBoundingClientRect()])
        .filter(([, r]) => r.left < frame.left - 1 || r.right > frame.right + 1 || r.right > innerWidth).map(([t]) => t);
    });
    // All four scores and the status at 1280 px, the name and the first two at 360 px.
    assert.deepEqual(hidden, [], `${width} px: the name and the scores without scrolling sideways`);
    await page.screenshot({ path: path.join(shots, `table-${browser}-${width}.png`), fullPage: true });
    await B.close(page);
  }
});


// --- Run ------------------------------------------------------------------------------------
let failed = 0, passed = 0;
for (const { name, body } of tests.filter((t) => new RegExp(process.env.WILKS_PAGE_TEST ?? '').test(t.name))) {
  for (const browser of B.browserNames) {
    try {
      await body(browser);
      passed++;
      console.log(`ok   ${browser}: ${name}`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${browser}: ${name}\n${error.stack ?? error}`);
    }
  }
}
await B.closeBrowsers();
await server.stop();
console.log(`table: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
