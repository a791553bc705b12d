// The places of the meet's table and its printed protocol, in both browsers: every row's place
// and tie as the batch scorer gives them (wilks-batch --table --rank, asked for each case, its
// tie words turned into the page's), whichever score, groups, precision and tie rule; the
// protocol printed to PDF by Chromium and read back with pdftotext: every lifter, in the order
// of the places, each group whole on pages of its own, its headings on each page.
//
//   node places_test.mjs SITE_FOLDER WILKS_BATCH [SCREENSHOT_FOLDER]
//   WILKS_PAGE_TEST=pattern, WILKS_BROWSERS=chromium|firefox   only those cases, that browser
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import { mkdirSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { batchTable, fields, formulaNames, pageTie, records, valueOf } from './batch_words.mjs';
import * as B from './browsers.mjs';
import { runTests } from './run_tests.mjs';

const site = path.resolve(process.argv[2] ?? '');
const batch = process.argv[3];
if (!statSync(path.join(site, 'index.html'), { throwIfNoEntry: false }) || !batch) {
  console.error('usage: node places_test.mjs SITE_FOLDER WILKS_BATCH [SCREENSHOT_FOLDER]');
  process.exit(2);
}
const shots = path.resolve(process.argv[4] ?? path.join(site, '..', 'screenshots'));
mkdirSync(shots, { recursive: true });
const scratch = mkdtempSync(path.join(os.tmpdir(), 'wilks-places-'));
const server = await B.serve(site);

// A meet of `count` lifters drawn from a fixed seed: two sexes, two events, two equipments,
// two divisions; totals in 2.5 kg steps and weights in 0.5 kg steps, so that at a low precision
// scores tie and are told apart by body weight; every seventh lifter a copy of the one before
// (the same weight and total: a place shared or the row order); DQ and NS marks, a lifter
// without a total, a name over two lines (the lines after it counted on), a blank line and a
// heading row.
function meet(count, seed = 11) {
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % n;
  };
  const lines = ['Name,Sex,Event,Equipment,Division,BodyweightKg,TotalKg,Place'];
  let last = null;
  for (let i = 1; i <= count; i++) {
    const name = i === 5 ? '"Анна\nМария 005"' : `Участник ${String(i).padStart(3, '0')}`;
    if (i === 20) lines.push('');
    if (i === 30) lines.push('Юниоры,,,,,,,');
    if (i % 7 === 0 && last) {
      lines.push([name, ...last.slice(1)].join(','));
      continue;
    }
    const men = next(3) > 0;
    const bench = next(4) === 0;
    const weight = (men ? 74 : 57) + next(16) * 0.5;
    const total = bench ? (men ? 150 : 80) + next(12) * 2.5 : (men ? 600 : 380) + next(16) * 2.5;
    const mark = i % 23 === 0 ? 'DQ' : i % 29 === 0 ? 'NS' : '';
    last = [name, men ? 'M' : 'F', bench ? 'B' : 'SBD', next(3) ? 'Raw' : 'Single-ply', next(2) ? 'Open' : 'Juniors',
            String(weight), i % 31 === 0 ? '' : String(total), mark];
    lines.push(last.join(','));
  }
  return `${lines.join('\n')}\n`;
}

// What the batch scorer places: for each record after the header, its place, its tie in the
// page's words and the total it needs to lead ("" where none).
function batchPlaces(input, { formula, precision, groupBy = [], ties = 'share', step = null }) {
  const run = spawnSync(batch, ['--table', '--rank', formulaNames[formula], '--precision', String(precision),
                                '--ties', ties, ...(groupBy.length ? ['--group-by', groupBy.join(',')] : []),
                                ...(step ? ['--needed', '--step', step] : [])],
                        { input, env: { ...process.env, LC_ALL: 'C' } });
  assert.ok(run.status === 0 || run.status === 1, `wilks-batch: ${run.stderr}`);
  const rows = records(run.stdout.toString('utf8'), ',').map(([record]) => fields(record, ',').map(valueOf));
  const placeAt = rows[0].findIndex((title) => title.startsWith('Place ('));
  const neededAt = rows[0].findIndex((title) => title.startsWith('Needed to lead ('));
  return rows.slice(1).map((row) => {
    if (row.length < 2) return ['', '', '']; // a blank line
    const tie = row[row.length - 1].match(/; (tie with .*)$/);
    return [row[placeAt] ?? '', tie ? pageTie(tie[1]) : '', neededAt < 0 ? '' : row[neededAt] ?? ''];
  });
}

// The page's precision, set through its panel.
async function setPrecision(page, digits) {
  await page.click('#N4');
  await page.$eval('#SpinEdit1', (box, digits) => { box.value = digits; }, String(digits));
  await page.click('#BitBtn1');
}

// The places chosen as a person chooses them, and the page's places once they come: a row's
// place, tie and total needed to lead.
async function choosePlaces(page, { formula, ties = 'share', defaults = true, columns = [], step = null }) {
  await page.select('#rank-formula', String(formula));
  await page.select('#rank-ties', ties);
  if (await page.$eval('#rank-needed', (box) => box.checked) !== Boolean(step)) await page.click('#rank-needed');
  if (step) await page.select('#rank-step', step);
  if (await page.$eval('#rank-default', (box) => box.checked) !== defaults) await page.click('#rank-default');
  for (const name of columns) {
    const box = await page.evaluateHandle((name) => [...document.querySelectorAll('#rank-columns label')]
      .find((label) => label.textContent === name).querySelector('input'), name);
    await box.click();
  }
  const wanted = await page.evaluate(() => JSON.stringify(WilksPlaces.choice()));
  await page.waitForFunction((wanted) => JSON.stringify(window.wilksTableView().table?.rank) === wanted &&
                                         document.querySelector('#table-view th.place'), {}, wanted);
  return page.evaluate(() => window.wilksTableView().table.places.map((line) => {
    const [place, tie, , needed] = line.split('\t');
    return [place, tie, needed ?? ''];
  }));
}

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('places and ties as the batch scorer gives them, by any score, groups, precision and tie rule', async (browser) => {
  const text = meet(90);
  const page = await B.open(browser, { url: server.url });
  await B.pasteTable(page, text);
  await B.tableDone(page);
  assert.equal(await page.$('#table-view th.place'), null, 'no places until a score is chosen');
  const cases = [
    { formula: 1, precision: 0, page: {}, batch: {} },
    { formula: 0, precision: 1, page: { ties: 'order' }, batch: { ties: 'order' } },
    { formula: 2, precision: 2, page: { columns: ['Division'], step: '2.5' }, batch: { groupBy: ['Division'], step: '2.5' } },
    { formula: 0, precision: 1, page: { ties: 'order', step: '0.5' }, batch: { ties: 'order', step: '0.5' } },
    // A column of the default groups checked as well counts once, in the rules' words too.
    { formula: 1, precision: 1, page: { columns: ['Sex'] }, batch: { groupBy: ['Sex'] },
      rules: /^Места — отдельно в каждой группе \(пол, дисциплина, экипировка\):/ },
    // Ties of more than five: three of the others named, the rest counted.
    { formula: 2, precision: 0, page: { defaults: false }, batch: { groupBy: ['none'] } },
    { formula: 1, precision: 0, page: { defaults: false }, batch: { groupBy: ['none'] } },
    { formula: 1, precision: 0, page: { defaults: false, columns: ['Sex'] }, batch: { groupBy: ['none', 'Sex'] } },
  ];
  let ties = 0, large = 0;
  for (const c of cases) {
    await setPrecision(page, c.precision);
    await B.tableDone(page);
    const places = await choosePlaces(page, { formula: c.formula, ...c.page });
    const expected = batchPlaces(text, { formula: c.formula, precision: c.precision, ...c.batch });
    assert.deepEqual(places, expected, JSON.stringify(c));
    if (c.rules) assert.match(await B.textOf(page, '#rank-rules'), c.rules);
    ties += places.filter(([, tie]) => tie).length;
    large += places.filter(([, tie]) => / и ещё \d+:/.test(tie)).length;
    // Unchecked again for the next case.
    for (const name of c.page.columns ?? []) await page.click(`#rank-columns input[value="${text.split(',').indexOf(name)}"]`);
  }
  assert.ok(ties > 10 && large > 5, `the meet has ties to place: ${ties}, ${large} of them large`);
  // In view: the place after the name, the tie in the status; the rules said in words.
  assert.deepEqual((await B.tableHeads(page)).slice(0, 4), ['Name', 'Место (DOTS)', 'DOTS', 'Статус'],
                   'the score placed by beside its place, whichever is chosen above');
  assert.match(await B.textOf(page, '#rank-rules'), /^Места — в абсолютном зачёте: выше тот, у кого больше очков «DOTS»/);
  await page.screenshot({ path: path.join(shots, `places-${browser}.png`) });
  // No places asked: the column goes.
  await page.select('#rank-formula', '-1');
  await page.waitForFunction(() => !document.querySelector('#table-view th.place'));
  await B.close(page);
});

test('placed alike by a worker from a blob or from its file, and by the page itself without workers', async (browser) => {
  // From disk: Chromium's worker comes from a blob, Firefox's from its file; without workers the
  // page scores the table and places it again with its own core.
  const text = meet(40, 3);
  const file = path.join(scratch, `${browser}.csv`);
  writeFileSync(file, text);
  const url = pathToFileURL(path.join(site, 'index.html')).href;
  for (const workers of [true, false]) {
    const page = await B.open(browser, { url, fresh: !workers,
                                         beforeLoad: workers ? null : (p) => p.evaluateOnNewDocument(() => { delete window.Worker; }) });
    await B.openFile(page, file);
    await B.tableDone(page);
    for (const [formula, step] of [[1, null], [0, '2.5']]) {
      const places = await choosePlaces(page, { formula, step });
      assert.deepEqual(places, batchPlaces(text, { formula, precision: 4, step }), `workers: ${workers}, ${formula}`);
    }
    await B.close(page);
  }
});

test('downloaded with the places, as the batch scorer writes a placed table (copied: the same columns)', async (browser) => {
  // A Russian header (the batch scorer titles its place columns in Russian beside it), ages, a
  // decimal comma, semicolons; ties and a DQ.
  const text = 'Имя;Пол;Возраст;Вес;Сумма;Место\nА;М;30;100;700;\nБ;М;31;100;700;\nВ;М;25;90;700;\n\nГ;Ж;40;60;400;DQ\n' +
               'Д;Ж;22;61,5;400;\nЕ;Ж;23;61,5;402,5;\n';
  const file = path.join(scratch, `${browser}-export.csv`);
  writeFileSync(file, text);
  const page = await B.open(browser, { url: server.url });
  await B.openFile(page, file);
  await B.tableDone(page);
  for (const step of [null, '2.5']) {
    await choosePlaces(page, { formula: 1, step });
    const options = ['--rank', 'dots', ...(step ? ['--needed', '--step', step] : [])];
    assert.equal((await B.download(page)).bytes.toString('utf8'),
                 batchTable(batch, text, { delimiter: ';', separator: ',', options }), `step ${step}`);
  }
  await B.close(page);
});

// The lifters of a protocol in the order they must come: group by group in the order the
// groups first come in the table, in each the placed by place (a shared place in row order),
// then those without a place.
function protocolOrder(text, places) {
  const rows = records(text, ',').slice(1).map(([record]) => fields(record, ',').map(valueOf));
  const groups = new Map();
  rows.forEach((row, k) => {
    if (row.length < 7 || !row[1]) return; // a blank line, a heading
    const key = row.slice(1, 4).join('\x1F');
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push({ name: row[0].replace('\n', ' '), place: Number(places[k][0]) || Infinity, k });
  });
  return [...groups.values()].map((group) => group.sort((a, b) => a.place - b.place || a.k - b.k).map((r) => r.name));
}

test('a table placed before and opened again: the new place columns named apart from its own', async (browser) => {
  const text = 'Name,Sex,Weight,Total,Место (Вилкс),Нужно для 1-го места (Вилкс)\nA,M,80,600,1,\nB,M,90,600,2,5\n';
  const page = await B.open(browser, { url: server.url });
  await B.pasteTable(page, text);
  await B.tableDone(page);
  await choosePlaces(page, { formula: 0, step: '2.5' });
  const heads = await B.tableHeads(page);
  await B.close(page);
  assert.deepEqual(heads.filter((h) => /^(Место|Нужно)/.test(h)), ['Место (Вилкс) (калькулятор)',
    'Нужно для 1-го места (Вилкс) (калькулятор)', 'Место (Вилкс)', 'Нужно для 1-го места (Вилкс)']);
});

test('the protocol tells apart groups that read alike in words, and numbers rows by the lines the tie marks name', async (browser) => {
  // "M" and "МУЖ" are groups of their own (as written), both men: their cells follow the words.
  // Without a name column a lifter is its line of the table, the header's being 1, a quoted
  // line break counted, as in "ничья со строкой N".
  const text = 'Note,Sex,Weight,Total\nA,M,80,600\n"two\nlines",МУЖ,80,600\nC,МУЖ,80,600\nD,M,80,500\n';
  const page = await B.open(browser, { url: server.url });
  await B.pasteTable(page, text);
  await B.tableDone(page);
  await choosePlaces(page, { formula: 0 });
  await page.click('#table-protocol');
  const shown = await page.evaluate(() => [...document.querySelectorAll('.protocol-group')].map((group) => [
    group.querySelector('.protocol-group-title th').textContent,
    [...group.querySelectorAll('tbody tr')].map((tr) => [tr.cells[0].textContent, tr.cells[1].textContent])]));
  const ties = await page.evaluate(() => window.wilksTableView().table.places.map((line) => line.split('\t')[1]));
  await page.click('#protocol-close');
  await B.close(page);
  assert.deepEqual(shown.map(([title]) => title), ['Мужчины (M)', 'Мужчины (МУЖ)']);
  assert.deepEqual(shown.map(([, rows]) => rows), [[['1', '2'], ['2', '6']], [['1', '3'], ['1', '5']]]);
  assert.match(ties[1], /строкой 5\b/, 'the tie mark names the line the protocol shows');
});

test('the protocol printed: A4, every lifter in place order, each group on pages of its own, headings on each page', async (browser) => {
  const text = meet(150, 5);
  const page = await B.open(browser, { url: server.url });
  await B.pasteTable(page, text);
  await B.tableDone(page);
  await choosePlaces(page, { formula: 1 });
  await page.click('#table-protocol');
  await page.type('#protocol-meet', 'Первенство Тулы, 12 декабря');
  await page.$eval('#protocol-title', (box) => { box.value = ''; });
  await page.type('#protocol-title', 'Итоговый протокол');
  await page.screenshot({ path: path.join(shots, `protocol-${browser}.png`), fullPage: false });
  // In the view: the groups, their lifters in place order.
  const order = protocolOrder(text, batchPlaces(text, { formula: 1, precision: 4 }));
  const shown = await page.evaluate(() => [...document.querySelectorAll('.protocol-group')]
    .map((group) => [...group.querySelectorAll('tbody td.name')].map((td) => td.textContent.replace('\n', ' '))));
  assert.deepEqual(shown, order);
  if (browser !== 'chromium') { // Firefox over BiDi prints as well, but the PDF is read from Chromium's
    await page.click('#protocol-close');
    await B.close(page);
    return;
  }
  const pdf = path.join(scratch, 'protocol.pdf');
  writeFileSync(pdf, await page.pdf({ preferCSSPageSize: true }));
  const info = spawnSync('pdfinfo', [pdf]).stdout.toString();
  assert.match(info, /Page size:\s+59\d(\.\d+)? x 84\d(\.\d+)? pts \(A4\)/, `A4 portrait: ${info}`);
  assert.match(info, /Title:\s+Итоговый протокол — Первенство Тулы, 12 декабря/, 'the PDF named as the protocol');
  const read = spawnSync('pdftotext', ['-layout', pdf, '-']);
  assert.equal(read.status, 0, read.stderr.toString());
  const pages = read.stdout.toString('utf8').split('\f').filter((p) => p.trim());
  assert.match(pages[0], /Итоговый протокол/);
  assert.match(pages[0], /Первенство Тулы, 12 декабря/);
  assert.match(pages[0].replace(/\s+/g, ' '), /Очки: «DOTS» — формула DOTS\./);
  // Every lifter once, in the order of the groups and places; a page holds one group only, and
  // has its title and the column headings.
  const names = (pageText) => [...pageText.matchAll(/Участник \d{3}|Анна/g)].map((m) => m[0]);
  const expected = order.map((group) => group.map((name) => name.replace(/ Мария 005$/, '')));
  assert.deepEqual(pages.flatMap(names), expected.flat(), 'every lifter, in place order');
  let at = 0;
  for (const [g, group] of expected.entries()) {
    const onPages = [];
    let seen = 0;
    while (seen < group.length) {
      const found = names(pages[at]);
      assert.ok(found.length > 0, `page ${at + 1} has lifters`);
      assert.deepEqual(found, group.slice(seen, seen + found.length), `page ${at + 1}: group ${g + 1} only`);
      assert.match(pages[at], /Место\s+Участник\s+Вес, кг\s+Сумма, кг\s+Очки \(DOTS\)\s+Отметка/, `headings on page ${at + 1}`);
      assert.match(pages[at], /(Мужчины|Женщины) · (Троеборье|Жим лёжа) · (Без экипировки|В экипировке)/,
                   `group title on page ${at + 1}`);
      onPages.push(at + 1);
      seen += found.length;
      at++;
    }
    if (group.length > 40) assert.ok(onPages.length > 1, `a long group goes on over ${onPages.length} pages`);
  }
  assert.equal(at, pages.length, 'no page left over');
  // Each page numbered, of how many.
  for (const [i, text] of pages.entries()) assert.match(text, new RegExp(`Стр\\. ${i + 1} из ${pages.length}\\s*$`), `page ${i + 1}'s number`);
  const words = pages.join(' ').replace(/\s+/g, ' ');
  assert.ok(/равные очки и вес: место поделено/.test(words) && /вне зачёта \(DQ\)/.test(words),
            'ties and lifters out of the competition marked');
  // Its pages, to look at.
  spawnSync('pdftoppm', ['-png', '-r', '50', '-f', '1', '-l', '3', pdf, path.join(shots, 'protocol-page')]);
  await page.click('#protocol-close');
  await B.close(page);
});

const failed = await runTests(tests, 'places');
await B.closeBrowsers();
await server.stop();
process.exit(failed ? 1 : 0);
