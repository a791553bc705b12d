// The web page in the system's headless Chromium, driven as a person would drive it: from the
// keyboard, in English and Russian locales, at desktop and phone widths. Prints the page's
// size and load figures and saves screenshots for a person to look at.
//
//   node page_test.mjs SITE_FOLDER SCREENSHOT_FOLDER
//   WILKS_PAGE_TEST=word node page_test.mjs ...   only the cases whose name holds the word
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const site = path.resolve(process.argv[2] ?? '');
const shots = path.resolve(process.argv[3] ?? path.join(site, '..', 'screenshots'));
if (!process.argv[2] || !statSync(path.join(site, 'index.html'), { throwIfNoEntry: false })) {
  console.error('usage: node page_test.mjs SITE_FOLDER [SCREENSHOT_FOLDER]');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const NOT_A_NUMBER = 'Данные введены не полностью или неверно';
const MEN_RANGE = 'Для мужчин вес может быть от 35 до 205 кг.';

// --- A plain static server, to show the page needs nothing more ------------------------------

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// Serves a folder on 127.0.0.1 (port 0: any free one); stop() ends it and its connections.
async function serve(folder, port = 0) {
  const server = http.createServer((request, response) => {
    const name = path.join(folder, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    const file = name.endsWith(path.sep) ? path.join(name, 'index.html') : name;
    if (!file.startsWith(folder) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    port: server.address().port,
    stop: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}
const server = await serve(site);
const httpUrl = server.url;
const fileUrl = pathToFileURL(path.join(site, 'index.html')).href;

// --- The browser ----------------------------------------------------------------------------

const executablePath = process.env.CHROMIUM ?? '/usr/bin/chromium';
// One browser for every language: --lang does not reach Intl in headless mode, a context's
// locale does (and its navigator.language).
const browsers = {};
async function browserFor() {
  browsers.chromium ??= await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  return browsers.chromium;
}

// A page loaded and ready to answer. Every request must stay on the page's own folder or
// server (the wasm comes inside the script, as a data: address); console errors fail. A page
// closed is kept and loaded again by the next open() of the same language and origin (a fresh
// context costs a second and more here, a new load of a page kept a third of that); `fresh`
// gives a context of its own, closed with the page (for a page whose clock is the test's).
const kept = new Map();
async function open({ url = fileUrl, locale = 'en-US', viewport = { width: 1024, height: 640 }, bypassCSP = false,
                      fresh = false } = {}) {
  const origin = url.startsWith('file:') ? 'file:' : new URL(url).origin;
  const key = JSON.stringify([locale, bypassCSP, origin]);
  let page = fresh ? null : kept.get(key)?.pop();
  if (!page) {
    const context = await (await browserFor(locale)).newContext({ locale, viewport, bypassCSP });
    page = await context.newPage();
    page.problems = [];
    page.on('request', (r) => {
      if (!r.url().startsWith(origin) && !r.url().startsWith('data:') && !r.url().startsWith('blob:')) {
        page.problems.push(`request to ${r.url()}`);
      }
    });
    page.on('console', (m) => { if (m.type() === 'error') page.problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
    page.keptAs = fresh ? null : key;
  } else if (page.fontSize) {
    await setFontSize(page, 16); // the browser's own
  }
  await page.setViewportSize(viewport);
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('wilks-ready').length > 0);
  return page;
}

async function close(page) {
  const problems = page.problems.splice(0);
  if (page.keptAs && problems.length === 0) {
    await page.goto('about:blank'); // its timers and workers end with the page
    kept.set(page.keptAs, [...(kept.get(page.keptAs) ?? []), page]);
  } else {
    await page.context().close();
  }
  assert.deepEqual(problems, []);
}

// The reader's font size, the browser's setting (not the page's): 16 px unless set.
async function setFontSize(page, px) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Page.setFontSizes', { fontSizes: { standard: px } });
  await cdp.detach();
  page.fontSize = px === 16 ? 0 : px;
}

// The start state again without a new load: empty fields, "МУЖ", Wilks in kilograms, the focus
// on the sex selector.
const startOver = (page) => page.evaluate(() => {
  for (const id of ['Edit1', 'Edit2', 'age']) document.getElementById(id).value = '';
  for (const id of ['ComboBox1', 'formula', 'units', 'event', 'equipment']) document.getElementById(id).selectedIndex = 0;
  document.getElementById('age-adjusted').checked = false;
  document.getElementById('formula').dispatchEvent(new Event('change')); // shows the row, scores again
  document.getElementById('ComboBox1').focus();
});

const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
const score = (page) => page.inputValue('#Edit3');
const status = (page) => page.textContent('#StatusBar1');
const isOpen = (page, id) => page.evaluate((id) => document.getElementById(id).open, id);

// A letter as a Russian keyboard sends it: a key press with its text, which a drop-down's
// type-ahead reads (Playwright would insert a letter off the US layout as bare text).
async function typeLetter(page, letter) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: letter, text: letter, unmodifiedText: letter });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: letter });
  await cdp.detach();
}

// From the start state (focus on the sex selector): a sex chosen by its first letter, then the
// two fields typed into, reached with Tab.
async function enter(page, { sex = 'М', weight = '', total = '' }) {
  assert.equal(await focused(page), 'ComboBox1');
  await typeLetter(page, sex);
  await page.keyboard.press('Tab');
  await page.keyboard.type(weight);
  await page.keyboard.press('Tab');
  await page.keyboard.type(total);
}

// --- The cases ------------------------------------------------------------------------------

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('typing as a person gives the desktop program\'s texts', async () => {
  const rows = [
    { sex: 'М', weight: '100', total: '700', score: '426.0124', status: 'ОК' },
    { sex: 'Ж', weight: '60', total: '400', score: '445.9548', status: 'ОК' },
    { sex: 'М', weight: '82,5', total: '600', score: '', status: NOT_A_NUMBER },
    { sex: 'М', weight: '34.99', total: '500', score: '', status: MEN_RANGE },
    { sex: 'Ж', weight: '180', total: '500', score: '', status: 'Для женщин вес может быть от 30 до 150 кг.' },
    { sex: 'М', weight: '1e2', total: '7e2', score: '426.0124', status: 'ОК', shown: '1E2' },
    { sex: 'М', weight: '35', total: '750', score: '1204.8570', status: 'ОК' },
  ];
  const page = await open();
  for (const row of rows) {
    await startOver(page);
    assert.equal(await status(page), NOT_A_NUMBER, 'the start state complains');
    await enter(page, row);
    assert.equal(await score(page), row.score, row.weight);
    assert.equal(await status(page), row.status, row.weight);
    assert.equal(await page.inputValue('#Edit1'), row.shown ?? row.weight, 'the body weight in capitals');
  }
  await close(page);
});

// The formula row by keyboard: formulas and units, IPF GL's event and equipment, the age when
// the score takes it. The scores are the published IPF GL checks at four places (worked out in
// 60-digit decimals), the Wilks 2020 table's coefficient for 40 kg, DOTS in pounds in exact
// rationals, and McCulloch's published coefficient for 55 (1.225) times DOTS; every formula
// against the batch scorer is calculator_test.mjs's.
test('every formula and unit, chosen and typed from the keyboard', async () => {
  const rows = [
    { formula: 2, event: 0, equipment: 1, sex: 'М', weight: '92.04', total: '1035', score: '112.8549',
      labels: ['Вес (кг)', 'Сумма (кг)', 'IPF GL'] },
    { formula: 2, event: 1, equipment: 0, sex: 'Ж', weight: '70.50', total: '122.5', score: '96.7835' },
    { formula: 3, sex: 'М', weight: '40', total: '1', score: '1.3895', labels: ['Вес (кг)', 'Сумма (кг)', 'Вилкс 2020'] },
    { formula: 1, pounds: true, sex: 'М', weight: '181.88', total: '1322.77', score: '406.4362',
      labels: ['Вес (фунты)', 'Сумма (фунты)', 'DOTS'] },
    { formula: 1, sex: 'М', weight: 'x', total: '1', score: '', status: NOT_A_NUMBER },
    { formula: 10, sex: 'М', weight: '100', total: '700', age: '55', score: '527.8048',
      labels: ['Вес (кг)', 'Сумма (кг)', 'Маккаллох'] },
    { formula: 1, ageAdjusted: true, sex: 'М', weight: '100', total: '700', age: '55', score: '527.8048',
      labels: ['Вес (кг)', 'Сумма (кг)', 'DOTS, с учётом возраста'] },
    { formula: 0, sex: 'М', weight: '100', total: '700', score: '426.0124', labels: ['Вес (кг)', 'Сумма (кг)', 'Вилкс'] },
  ];
  const page = await open();
  await page.waitForFunction(() => performance.getEntriesByName('wilks-formulas-ready').length > 0);
  for (const row of rows) {
    await startOver(page);
    await enter(page, row);
    for (let i = 0; i < 5; i++) await page.keyboard.press('Shift+Tab'); // back past the fields
    assert.equal(await focused(page), 'formula', 'the formula row comes before the fields');
    for (let i = 0; i < row.formula; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Tab');
    if (row.pounds) await page.keyboard.press('ArrowDown');
    assert.equal(await page.isVisible('#event'), row.formula === 2, 'IPF GL shows its event');
    if (row.formula === 2) {
      await page.keyboard.press('Tab');
      for (let i = 0; i < row.event; i++) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Tab');
      for (let i = 0; i < row.equipment; i++) await page.keyboard.press('ArrowDown');
    }
    assert.equal(await page.isVisible('#age-adjusted'), row.formula !== 10, 'McCulloch always takes the age');
    if (row.ageAdjusted) {
      await page.keyboard.press('Tab');
      await page.keyboard.press('Space');
    }
    assert.equal(await page.isVisible('#age'), row.formula === 10 || row.ageAdjusted === true, 'the age where it counts');
    if (row.age) { // after the total, before the score
      await page.focus('#Edit2');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'age');
      await page.keyboard.type(row.age);
    }
    assert.equal(await score(page), row.score, `${row.formula} ${row.weight} ${row.total}`);
    assert.equal(await status(page), row.status ?? 'ОК');
    if (row.labels) {
      const labels = await page.evaluate(() => ['Edit1', 'Edit2', 'Edit3'].map(
        (id) => document.querySelector(`label[for=${id}]`).textContent));
      assert.deepEqual(labels, row.labels);
    }
  }
  await close(page);
});

// --- The meet's table ------------------------------------------------------------------------
// Scores: Wilks from the desktop program's tests, DOTS in exact rationals.
const lifterA = ['426,0124', 'ОК', '430,8610'];   // МУЖ 100 kg, 700 kg: Wilks, the status, DOTS
const lifterB = ['445,9548', 'ОК', '443,4182'];   // ЖЕН 60 kg, 400 kg

async function pasteTable(page, text) {
  await page.waitForFunction(() => performance.getEntriesByName('wilks-table-ready').length > 0);
  await page.focus('#table-paste');
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.getElementById('table-paste').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}
const tableDone = (page) => page.waitForFunction(() => document.getElementById('table-progress').hidden &&
  document.getElementById('table-progress-text').textContent !== '', null, { timeout: 120000 });
const tableRows = (page) => page.evaluate(() => [...document.querySelectorAll('#table-view tbody tr:not(.spacer)')]
  .map((tr) => [...tr.cells].map((td) => td.textContent)));

// The table's reading, scoring and giving back are tested in both browsers by table_test.mjs;
// here a file dropped on the table's panel, sorted by a score from its heading.
test('a file dropped on the table\'s panel, sorted by DOTS from its heading', async () => {
  const page = await open({ url: httpUrl });
  await page.waitForFunction(() => performance.getEntriesByName('wilks-table-ready').length > 0);
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(['Имя;Пол;Вес;Сумма\nИванов;МУЖ;100;700\nПетрова;ЖЕН;60;400\n'], 'ru.csv', { type: 'text/csv' }));
    document.getElementById('table-section').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true,
                                                                                     cancelable: true }));
  });
  await page.waitForFunction(() => [...document.querySelectorAll('#table-view tbody td')].some((td) => td.textContent === 'ЖЕН'));
  await tableDone(page);
  // The name, Wilks and the status first; in a Russian table, the decimal comma.
  assert.deepEqual((await tableRows(page)).map((r) => [...r.slice(0, 4), ...r.slice(-3)]),
                   [['Иванов', ...lifterA, 'МУЖ', '100', '700'], ['Петрова', ...lifterB, 'ЖЕН', '60', '400']]);
  await page.click('#table-view th.score button >> text=DOTS');
  assert.equal((await tableRows(page))[0][0], 'Петрова');
  assert.equal(await page.getAttribute('#table-view th.score:nth-of-type(4)', 'aria-sort'), 'descending');
  await close(page);
});

test('the score follows every keystroke and the sex selector', async () => {
  const page = await open();
  await enter(page, { weight: '180', total: '500' });
  assert.equal(await score(page), '269.0866');
  await page.keyboard.press('Backspace');
  assert.equal(await score(page), '26.9087');
  await page.focus('#ComboBox1');
  await typeLetter(page, 'Ж');
  assert.equal(await status(page), 'Для женщин вес может быть от 30 до 150 кг.');
  assert.equal(await score(page), '');
  // The longest texts a field takes: 20,000 sevens are no number (more digits than the whole-
  // number rule allows); leading zeros do not count.
  await page.focus('#ComboBox1');
  await page.keyboard.press('ArrowUp'); // back to "МУЖ" (a letter now would extend the type-ahead)
  await page.fill('#Edit2', '7'.repeat(20_000));
  assert.equal(await status(page), NOT_A_NUMBER);
  await page.fill('#Edit2', '0'.repeat(19_997) + '500');
  assert.equal(await score(page), '269.0866');
  // The score field is read-only, but its text can be selected.
  await page.focus('#Edit3');
  await page.keyboard.type('123');
  assert.equal(await score(page), '269.0866');
  await page.keyboard.press('Control+A');
  assert.equal(await page.evaluate(() => getSelection().toString() || Edit3.value.slice(Edit3.selectionStart, Edit3.selectionEnd)), '269.0866');
  await close(page);
});

test('the precision panel: 7 by keyboard, bounds on leaving, cancel, refill', async () => {
  const page = await open();
  await enter(page, { weight: '100', total: '700' });
  // Tab from the score reaches the menu.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'N4');
  await page.keyboard.press('Enter');
  assert.ok(await isOpen(page, 'Form2'));
  assert.equal(await focused(page), 'SpinEdit1');
  assert.equal(await page.inputValue('#SpinEdit1'), '4');
  assert.deepEqual(await page.evaluate(() => [SpinEdit1.selectionStart, SpinEdit1.selectionEnd]), [0, 1]);
  await page.keyboard.type('7');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'BitBtn1');
  await page.keyboard.press('Enter');
  assert.ok(!(await isOpen(page, 'Form2')));
  assert.equal(await focused(page), 'N4', 'the focus goes back where it came from');
  assert.equal(await score(page), '426.0123503');

  // 15 and Enter in the box: refused, the panel stays; Tab brings it to 10; Esc on a button cancels.
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'BitBtn1', 'the focus comes back to the control that had it');
  await page.focus('#SpinEdit1');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('15');
  await page.keyboard.press('Enter');
  assert.ok(await isOpen(page, 'Form2'));
  assert.equal(await page.inputValue('#SpinEdit1'), '15');
  await page.keyboard.press('Escape');
  assert.ok(await isOpen(page, 'Form2'), 'Esc in the box closes nothing');
  await page.keyboard.press('Tab');
  assert.equal(await page.inputValue('#SpinEdit1'), '10');
  await page.keyboard.press('Escape');
  assert.ok(!(await isOpen(page, 'Form2')));
  assert.equal(await score(page), '426.0123503', 'cancelled: the precision is unchanged');

  // Letters and spaces are refused; -3 becomes 0 on leaving; the arrows step within 0 to 10.
  await page.click('#N4');
  assert.equal(await page.inputValue('#SpinEdit1'), '7');
  await page.focus('#SpinEdit1');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('-a 3');
  assert.equal(await page.inputValue('#SpinEdit1'), '-3');
  await page.keyboard.press('Tab');
  assert.equal(await page.inputValue('#SpinEdit1'), '0');
  await page.focus('#SpinEdit1');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.inputValue('#SpinEdit1'), '0');
  for (let i = 0; i < 12; i++) await page.keyboard.press('ArrowUp');
  assert.equal(await page.inputValue('#SpinEdit1'), '10');
  await page.click('#Form2 [data-step="-1"]');
  assert.equal(await page.inputValue('#SpinEdit1'), '9');

  // The page stays usable under the panel; coming back into the panel refills its box.
  await page.click('#Edit2');
  await page.keyboard.press('End');
  await page.keyboard.type('0');
  assert.equal(await score(page), '4260.1235030', 'ten significant digits, the seventh decimal filled');
  await page.click('#Form2 h2');
  assert.equal(await page.inputValue('#SpinEdit1'), '7', 'an unconfirmed edit is discarded');
  await page.click('#BitBtn2');

  // An empty box confirmed is precision 0.
  await page.click('#N4');
  await page.focus('#SpinEdit1');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await page.click('#BitBtn1');
  assert.equal(await score(page), '4.26E3');
  await close(page);
});

// What an input method does: the text shown while composing, then committed.
async function compose(page, text) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
}

test('an input method\'s letters in the body weight: capitals once, the caret kept', async () => {
  const page = await open();
  await page.focus('#Edit1');
  await page.keyboard.type('1');
  await compose(page, 'e');
  await page.keyboard.type('2');
  assert.equal(await page.inputValue('#Edit1'), '1E2');
  await page.focus('#Edit2');
  await page.keyboard.type('700');
  assert.equal(await score(page), '426.0124');
  // A capital longer than its letter: the caret stays after what was inserted.
  await page.fill('#Edit1', '12');
  await page.focus('#Edit1');
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.type('ß');
  assert.equal(await page.inputValue('#Edit1'), '1SS2');
  assert.deepEqual(await page.evaluate(() => [Edit1.selectionStart, Edit1.selectionEnd]), [3, 3]);
  await compose(page, 'ß');
  assert.equal(await page.inputValue('#Edit1'), '1SSSS2');
  assert.deepEqual(await page.evaluate(() => [Edit1.selectionStart, Edit1.selectionEnd]), [5, 5]);
  await close(page);
});

test('the precision box takes digits, signs and the fields\' separator, typed or composed', async () => {
  // In Persian and Arabic the browser's separator is "٫", more than one byte: the fields read
  // "." there, and so does the box.
  const rows = [
    { locale: 'en-US', taken: '.', refused: ',', weight: '82.5' },
    { locale: 'ru-RU', taken: ',', refused: '.', weight: '82,5' },
    { locale: 'fa-IR', taken: '.', refused: '٫', weight: '82.5' },
    { locale: 'ar-EG', taken: '.', refused: '٫', weight: '82.5' },
  ];
  for (const row of rows) {
    const page = await open({ locale: row.locale });
    await enter(page, { weight: row.weight, total: '600' });
    assert.equal(await status(page), 'ОК', `${row.locale}: the fields read ${row.weight}`);
    await page.click('#N4');
    await page.keyboard.type(`1${row.refused}${row.taken}$x+-a 2`);
    assert.equal(await page.inputValue('#SpinEdit1'), `1${row.taken}+-2`, row.locale);
    await page.keyboard.press('Control+A');
    await page.keyboard.type('3');
    await compose(page, 'ab');
    assert.equal(await page.inputValue('#SpinEdit1'), '3', `${row.locale}: a composed "ab" refused`);
    assert.deepEqual(await page.evaluate(() => [SpinEdit1.selectionStart, SpinEdit1.selectionEnd]), [1, 1]);
    await compose(page, row.refused);
    assert.equal(await page.inputValue('#SpinEdit1'), '3');
    await compose(page, '5');
    assert.equal(await page.inputValue('#SpinEdit1'), '35', `${row.locale}: a composed digit taken`);
    await close(page);
  }
});

test('the precision box applies its bounds only when the focus moves within the panel', async () => {
  const page = await open();
  await page.click('#N4');
  await page.keyboard.type('15');
  await page.evaluate(() => SpinEdit1.blur()); // another window or tab: no control of the page
  assert.equal(await page.inputValue('#SpinEdit1'), '15');
  await page.focus('#SpinEdit1'); // back from the other window
  await page.focus('#BitBtn2');
  assert.equal(await page.inputValue('#SpinEdit1'), '10');
  await page.focus('#SpinEdit1');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('-3');
  await page.focus('#Edit1'); // the page under the panel
  assert.equal(await page.inputValue('#SpinEdit1'), '-3');
  await close(page);
});

test('a held arrow repeats; OK is the default button while the box has the focus; its ring shows', async () => {
  const page = await open({ fresh: true });
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60_000); // from here the page's time moves only when told
  await page.click('#N4');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('0');
  const box = await page.locator('#Form2 [data-step="1"]').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  const held = [];
  for (const ms of [399, 1, 99, 1, 100]) {
    await page.clock.runFor(ms);
    held.push(await page.inputValue('#SpinEdit1'));
  }
  assert.deepEqual(held, ['0', '1', '1', '2', '3'], 'after 400 ms, then every 100 ms');
  // Off the arrow it stops stepping; released elsewhere it does not step either.
  await page.mouse.move(box.x - 40, box.y + box.height / 2);
  await page.clock.runFor(300);
  await page.mouse.up();
  assert.equal(await page.inputValue('#SpinEdit1'), '3');
  assert.equal(await focused(page), 'SpinEdit1');
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  assert.equal(await page.inputValue('#SpinEdit1'), '4', 'a click steps once');
  await page.clock.runFor(1000);
  assert.equal(await page.inputValue('#SpinEdit1'), '4', 'released: no more steps');

  // OK drawn as the default button while the box has the focus, not once it has left.
  const okLook = () => page.evaluate(() => { const s = getComputedStyle(BitBtn1); return `${s.borderColor} ${s.boxShadow}`; });
  const withBox = await okLook();
  await page.focus('#BitBtn2');
  assert.notEqual(await okLook(), withBox);
  await page.focus('#SpinEdit1');
  assert.equal(await okLook(), withBox);

  // The focus ring: drawn round the box with its arrows, and nothing covers any side of it.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), 'SpinEdit1');
  const covered = await page.evaluate(() => {
    const spin = SpinEdit1.parentElement;
    const s = getComputedStyle(spin);
    if (s.outlineStyle === 'none') return 'no ring';
    const r = spin.getBoundingClientRect();
    const out = parseFloat(s.outlineOffset) + parseFloat(s.outlineWidth) / 2;
    const midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    const points = { left: [r.left - out, midY], right: [r.right + out, midY], top: [midX, r.top - out], bottom: [midX, r.bottom + out] };
    return Object.entries(points).filter(([, [x, y]]) => spin.contains(document.elementFromPoint(x, y))).map(([side]) => side);
  });
  assert.deepEqual(covered, []);
  await close(page);
});

test('the sex selector\'s type-ahead: one search for letters within 500 ms, in any case', async () => {
  const page = await open({ fresh: true });
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60_000); // from here the page's time moves only when told
  const sex = () => page.evaluate(() => ComboBox1.value);
  await enter(page, { sex: 'ж', weight: '100', total: '700' });
  assert.equal(await sex(), 'ЖЕН');
  await page.focus('#ComboBox1');
  await page.clock.runFor(1000);
  const steps = [];
  for (const [wait, letter] of [[0, 'М'], [400, 'у'], [400, 'Ж'], [600, 'Ж'], [100, 'ж'], [501, 'м']]) {
    await page.clock.runFor(wait);
    await typeLetter(page, letter);
    steps.push(await sex());
  }
  // "МУ" then "МУЖ" find "МУЖ"; "Ж" after 600 ms a new search; "ЖЖ" the next item starting
  // with "Ж", round to "ЖЕН" itself; "М" after 501 ms a new search.
  assert.deepEqual(steps, ['МУЖ', 'МУЖ', 'МУЖ', 'ЖЕН', 'ЖЕН', 'МУЖ']);
  assert.equal(await score(page), '426.0124');
  await close(page);
});

test('the precision menu waits for the core; what is typed before is answered when it is ready', async () => {
  const context = await (await browserFor('en-US')).newContext({ viewport: { width: 1024, height: 640 } });
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/wilks-core.js', async (route) => { await held; await route.continue(); });
  await page.goto(httpUrl, { waitUntil: 'commit' });
  await page.waitForSelector('#Edit2');
  assert.ok(await page.evaluate(() => N4.disabled), 'the menu item is disabled while the core loads');
  await page.fill('#Edit1', '1e2');
  await page.fill('#Edit2', '700');
  release();
  await page.waitForFunction(() => performance.getEntriesByName('wilks-ready').length > 0);
  assert.equal(await score(page), '426.0124');
  assert.equal(await page.inputValue('#Edit1'), '1E2');
  await page.click('#N4');
  assert.equal(await page.inputValue('#SpinEdit1'), '4');
  await context.close();
});

test('every width and font size: no sideways scrolling, the whole score on one line in its field', async () => {
  const sizes = [[1024, 16], [1024, 32], [360, 16], [360, 32], [320, 16], [320, 32]];
  // The longest scores: all the significant digits before the separator, and an exponent.
  const longest = [
    { precision: '10', total: '1234567890123' },
    { precision: '10', total: '12345678901234' },
    { precision: '8', total: '123456789012345' },
    { precision: '10', total: '1234567890123E3000' },
  ];
  for (const [width, font] of sizes) {
    // Tall enough to show the About panel under the window (a whole-page screenshot would
    // drop the font size).
    const page = await open({ viewport: { width, height: 2000 } });
    await setFontSize(page, font);
    const fontSize = () => page.evaluate(() => getComputedStyle(document.documentElement).fontSize);
    assert.equal(await fontSize(), `${font}px`);
    const at = `${width} px, ${font} px text`;
    const noSideways = async (state) => {
      const [scrollWidth, inner] = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
      assert.ok(scrollWidth <= inner, `${state} at ${at}: ${scrollWidth} px wide`);
    };
    await enter(page, { weight: '100', total: '700' });
    for (const row of longest) {
      await page.click('#N4');
      await page.fill('#SpinEdit1', row.precision);
      await page.click('#BitBtn1');
      await page.fill('#Edit2', row.total);
      const shown = await score(page);
      assert.ok(shown.length >= 15, shown);
      // Whole, and on one line: a number broken over two lines reads as two numbers.
      const fits = await page.evaluate(() => [Edit3.scrollWidth <= Edit3.clientWidth, Edit3.scrollHeight <= Edit3.clientHeight,
                                              Edit3.offsetHeight === Edit2.offsetHeight]);
      assert.deepEqual(fits, [true, true, true], `${shown} whole, on one line as high as the inputs', at ${at}`);
      await noSideways(`the score ${shown}`);
    }
    if (font === 32) await page.screenshot({ path: path.join(shots, `width-${width}-text-${font}.png`) });
    await page.click('#N4');
    await noSideways('the precision panel');
    await page.click('#BitBtn2');
    await page.click('#N5');
    await noSideways('the About panel');
    if (font === 32) await page.screenshot({ path: path.join(shots, `width-${width}-text-${font}-about.png`) });
    await page.click('#Button1');
    assert.equal(await fontSize(), `${font}px`);
    await close(page);
  }
});

test('an overflowing total: the score emptied, the error in the status line, one dialog per distinct input', async () => {
  const page = await open();
  await page.evaluate(() => {
    window.dialogsShown = 0;
    new MutationObserver(() => { if (document.getElementById('error-box').open) window.dialogsShown++; })
      .observe(document.getElementById('error-box'), { attributes: true, attributeFilter: ['open'] });
  });
  await enter(page, { weight: '100', total: '3E492' });
  const before = [await score(page), await status(page)];
  assert.deepEqual(before, ['1.825767E492', 'ОК']);
  await page.keyboard.type('9');
  assert.ok(await isOpen(page, 'error-box'));
  assert.equal(await page.textContent('#error-text'), 'Floating point overflow.');
  assert.equal(await page.textContent('#error-caption'), 'Wilks calculator v.1.0');
  assert.deepEqual([await score(page), await status(page)], ['', 'Floating point overflow.']);
  assert.equal(await page.inputValue('#Edit2'), '3E4929', 'the fields keep their texts');
  await page.screenshot({ path: path.join(shots, 'desktop-overflow.png') });
  await page.keyboard.press('Enter');
  assert.ok(!(await isOpen(page, 'error-box')));
  assert.equal(await focused(page), 'Edit2', 'the total can be mended at once');

  // The same input recalculated (a new precision) does not bring the dialog back.
  await page.click('#N4');
  await page.keyboard.type('2');
  await page.click('#BitBtn1');
  assert.equal(await page.evaluate(() => window.dialogsShown), 1);
  assert.ok(!(await isOpen(page, 'error-box')));
  assert.deepEqual([await score(page), await status(page)], ['', 'Floating point overflow.']);

  // Mended, then overflowing again: a new input, a new dialog.
  await page.focus('#Edit2');
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  assert.deepEqual([await score(page), await status(page)], ['1.8258E492', 'ОК']);
  await page.keyboard.type('9');
  assert.ok(await isOpen(page, 'error-box'));
  assert.equal(await page.evaluate(() => window.dialogsShown), 2);
  await page.keyboard.press('Escape');
  await close(page);
});

test('a Russian browser writes and reads the comma', async () => {
  for (const row of [
    { weight: '100', total: '700', score: '426,0124', status: 'ОК' },
    { weight: '82,5', total: '600', score: '401,9439', status: 'ОК' },
    { weight: '82.5', total: '600', score: '', status: NOT_A_NUMBER },
  ]) {
    const page = await open({ locale: 'ru-RU' });
    await enter(page, row);
    assert.equal(await score(page), row.score);
    assert.equal(await status(page), row.status);
    await close(page);
  }
});

test('a change of the browser\'s language takes effect at once', async () => {
  const page = await open();
  await enter(page, { weight: '82.5', total: '600' });
  assert.equal(await score(page), '401.9439');
  // What the browser does when the user picks another language: navigator.language changes
  // and "languagechange" is fired at the window.
  await page.evaluate(() => {
    Object.defineProperty(navigator, 'language', { get: () => 'ru-RU' });
    window.dispatchEvent(new Event('languagechange'));
  });
  assert.equal(await status(page), NOT_A_NUMBER, 'a full stop is no longer the separator');
  await page.fill('#Edit1', '82,5');
  assert.equal(await score(page), '401,9439');
  await close(page);
});

test('keyboard only, in the designed tab order', async () => {
  const page = await open();
  // The window's controls in the desktop's order, the formula row above the fields first;
  // Tab from the score goes on to the menu and the table (both browsers: calculator_test.mjs).
  // IPF GL's and IPF points' event and equipment join when shown, and the age after the total
  // when the score takes it.
  const order = [await focused(page)];
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('Tab');
    order.push(await focused(page));
  }
  assert.deepEqual(order, ['ComboBox1', 'Edit1', 'Edit2', 'Edit3', 'N4', 'N5']);
  await page.selectOption('#formula', '4');
  await page.check('#age-adjusted');
  await page.focus('#units');
  const ipf = [];
  for (let i = 0; i < 8; i++) {
    await page.keyboard.press('Tab');
    ipf.push(await focused(page));
  }
  assert.deepEqual(ipf, ['event', 'equipment', 'age-adjusted', 'ComboBox1', 'Edit1', 'Edit2', 'age', 'Edit3']);
  await page.uncheck('#age-adjusted');
  await page.selectOption('#formula', '0');
  await page.focus('#N4');
  const back = [];
  for (let i = 0; i < 7; i++) {
    await page.keyboard.press('Shift+Tab');
    back.push(await focused(page));
  }
  assert.deepEqual(back, ['Edit3', 'Edit2', 'Edit1', 'ComboBox1', 'age-adjusted', 'units', 'formula']);
  // Tabbing into a field selects its whole text.
  for (let i = 0; i < 4; i++) await page.keyboard.press('Tab');
  await page.keyboard.type('100');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Shift+Tab');
  assert.deepEqual(await page.evaluate(() => [Edit1.selectionStart, Edit1.selectionEnd]), [0, 3]);
  // The About panel: Enter opens it with the focus on "Закрыть", Esc leaves it, Enter closes it.
  await page.focus('#N5');
  await page.keyboard.press('Enter');
  assert.ok(await isOpen(page, 'Form3'));
  assert.equal(await focused(page), 'Button1');
  await page.keyboard.press('Escape');
  assert.ok(await isOpen(page, 'Form3'));
  await page.keyboard.press('Enter');
  assert.ok(!(await isOpen(page, 'Form3')));
  assert.equal(await focused(page), 'N5');
  await close(page);
});

test('axe-core finds no violation', async () => {
  for (const viewport of [{ width: 1024, height: 640 }, { width: 360, height: 740 }]) {
    // axe is injected as a script of the page, and reads the style sheets over HTTP.
    const page = await open({ url: httpUrl, viewport, bypassCSP: true });
    await page.addScriptTag({ path: axePath });
    const check = async (state) => {
      const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
      const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      assert.deepEqual(found, [], `${state} at ${viewport.width} px`);
    };
    await check('start');
    await enter(page, { weight: '100', total: '700' });
    await check('a score');
    await page.click('#N4');
    await check('the precision panel');
    await page.click('#BitBtn2');
    await page.click('#N5');
    await check('the About panel');
    await page.click('#Button1');
    await page.focus('#Edit2');
    await page.keyboard.type('3E4929');
    await check('the overflow dialog');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => performance.getEntriesByName('wilks-formulas-ready').length > 0);
    await page.selectOption('#formula', '4'); // IPF points' event and equipment shown, and the age
    await page.check('#age-adjusted');
    await page.fill('#age', '55');
    await check('IPF points, age-adjusted');
    // A score being worked out in a worker: marked so (a total of 4,900 digits near a cut).
    await page.selectOption('#formula', '9');
    await page.evaluate(() => {
      Edit2.value = `545.${'9357957016787229856341243758508727256120160606743200614814408276'.repeat(75)}`;
      Edit1.value = '83.27';
      Edit2.dispatchEvent(new Event('input', { bubbles: true }));
    });
    if (await page.evaluate(() => Edit3.classList.contains('working'))) await check('a score being worked out');
    await page.uncheck('#age-adjusted');
    await pasteTable(page, 'Имя\tПол\tВозраст\tВес\tСумма\nИванов\tМУЖ\t34\t100\t700\nX\t?\t\t1\t1\n');
    await tableDone(page);
    await page.click('#table-view th.score button >> text=DOTS');
    await check('a table, sorted');
    await close(page);
  }
});

test('phone width without sideways scrolling, at the user\'s font size', async () => {
  const page = await open({ viewport: { width: 360, height: 740 } });
  const noSideways = async (state) => {
    const [scrollWidth, width] = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
    assert.ok(scrollWidth <= width, `${state}: ${scrollWidth} px wide in ${width}`);
  };
  await enter(page, { weight: '100', total: '700' });
  await noSideways('a score');
  await page.screenshot({ path: path.join(shots, 'phone.png') });
  // The reader's font size (the browser setting, not the page's) raised from 16 to 24 px.
  await setFontSize(page, 24);
  const sizes = await page.evaluate(() => [getComputedStyle(document.documentElement).fontSize,
                                           getComputedStyle(Edit1).fontSize]);
  assert.deepEqual(sizes, ['24px', '24px']);
  await noSideways('24 px text');
  await page.screenshot({ path: path.join(shots, 'phone-large-text.png') });
  await page.click('#N5');
  await noSideways('the About panel');
  await page.screenshot({ path: path.join(shots, 'phone-about.png') });
  await page.click('#Button1');
  await page.click('#N4');
  await noSideways('the precision panel');
  await page.click('#BitBtn2');
  // A wide table scrolls within its frame.
  await pasteTable(page, 'Name,Sex,Event,Equipment,Age,Division,BodyweightKg,TotalKg,Place,Federation,MeetName\n' +
                    '"Doe, John",M,SBD,Raw,34,Open,100,700,1,IPF,"Open Championships, Day 1"\n');
  await tableDone(page);
  await noSideways('a wide table');
  const [frameScroll, frameWidth] = await page.evaluate(() => {
    const frame = document.getElementById('table-frame');
    return [frame.scrollWidth, frame.clientWidth];
  });
  assert.ok(frameScroll > frameWidth, 'the table is wider than its frame, which scrolls');
  await page.screenshot({ path: path.join(shots, 'phone-table.png'), fullPage: true });
  await close(page);
});

// A page of the static server whose clipboard the test may write and the page read.
async function openWithClipboard(options = {}) {
  const page = await open({ url: httpUrl, ...options });
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: httpUrl });
  return page;
}
const paste = async (page, text) => {
  await page.evaluate((text) => navigator.clipboard.writeText(text), text);
  await page.keyboard.press('Control+V');
};
// A text dragged from another program and dropped in the middle of a field.
async function drop(page, selector, text) {
  const box = await page.locator(selector).boundingBox();
  const cdp = await page.context().newCDPSession(page);
  const data = { items: [{ mimeType: 'text/plain', data: text }], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await cdp.send('Input.dispatchDragEvent', { type, x: box.x + box.width / 2, y: box.y + box.height / 2, data });
  }
  await cdp.detach();
}

test('the longest text a field takes is 20,000 characters: a longer paste, key or composition changes nothing', async () => {
  const page = await openWithClipboard();
  await enter(page, { weight: '100', total: '700' });
  await page.waitForFunction(() => performance.getEntriesByName('wilks-formulas-ready').length > 0);
  await page.selectOption('#formula', '10'); // McCulloch: the age field shown
  await page.click('#N4');
  const full = { Edit1: '1' + '0'.repeat(19_999), Edit2: '0'.repeat(19_997) + '700', age: '0'.repeat(19_998) + '40',
                 SpinEdit1: '0'.repeat(19_999) + '5' };
  const figures = [];
  for (const id of ['Edit1', 'Edit2', 'age', 'SpinEdit1']) {
    const field = `#${id}`;
    const value = () => page.inputValue(field);
    await page.focus(field);
    await page.keyboard.press('Control+A');
    await paste(page, full[id]);
    assert.equal(await value(), full[id], `${id}: 20,000 characters pasted over the selection`);
    await page.keyboard.press('End');
    await page.keyboard.type('9');
    assert.equal(await value(), full[id], `${id}: a key past 20,000 refused`);
    await compose(page, '9');
    assert.equal(await value(), full[id], `${id}: a composition past 20,000 taken out again`);
    await page.keyboard.press('Control+A');
    await paste(page, '1'.repeat(20_001));
    assert.equal(await value(), full[id], `${id}: 20,001 characters refused, even over the whole text`);
    await drop(page, field, '1');
    assert.equal(await value(), full[id], `${id}: a drop past 20,000 refused`);
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('3');
    assert.equal(await value(), '3', `${id}: a key answered after the refusals`);
    // Megabytes: refused at once, the text unchanged, the next key answered at once.
    for (const size of [1_000_000, 10_000_000]) {
      await page.evaluate((size) => navigator.clipboard.writeText('7'.repeat(size)), size);
      const start = Date.now();
      await page.keyboard.press('Control+V');
      assert.equal(await value(), '3', `${id}: ${size} characters refused`);
      const pasted = Date.now() - start;
      await page.keyboard.type('0');
      assert.equal(await value(), '30');
      figures.push(`${id} ${size / 1e6}M: ${pasted} ms, next key ${Date.now() - start - pasted} ms`);
      await page.keyboard.press('Backspace');
    }
    // Typed or pasted where there is room, the same texts are taken.
    await page.keyboard.press('Control+A');
    await page.keyboard.insertText('12'.repeat(10_000));
    assert.equal((await value()).length, 20_000, `${id}: 20,000 characters inserted as text`);
  }
  console.log(`  refused megabyte pastes, on the test's clock: ${figures.join('; ')}`);
  await close(page);
});

test('undo and redo in the body weight keep working through the capitals', async () => {
  const page = await openWithClipboard();
  // Typed: undo takes back every key typed, down to the empty field (the browser may group
  // them into fewer steps), before it reaches the total typed earlier; redo brings them back,
  // the score following.
  await page.focus('#Edit2');
  await page.keyboard.type('700');
  await page.focus('#Edit1');
  await page.keyboard.type('1e2');
  assert.equal(await page.inputValue('#Edit1'), '1E2');
  assert.equal(await score(page), '426.0124');
  const seen = [];
  while (seen.length < 3 && seen.at(-1) !== '') {
    await page.keyboard.press('Control+Z');
    seen.push(await page.inputValue('#Edit1'));
  }
  assert.deepEqual([seen.at(-1), await page.inputValue('#Edit2')], ['', '700'], `undo steps: ${JSON.stringify(seen)}`);
  assert.equal(await status(page), NOT_A_NUMBER, 'undo recalculates');
  for (let i = 0; i < seen.length; i++) await page.keyboard.press('Control+Shift+Z');
  assert.equal(await page.inputValue('#Edit1'), '1E2', 'redone');
  assert.equal(await score(page), '426.0124', 'redo recalculates');
  // Pasted after a digit typed: the same.
  await page.keyboard.press('Control+A');
  await page.keyboard.type('1');
  await paste(page, 'e2');
  assert.equal(await page.inputValue('#Edit1'), '1E2', 'a pasted letter in capitals too');
  await page.keyboard.press('Control+Z');
  assert.notEqual(await page.inputValue('#Edit1'), '1E2', 'the paste undone');
  await page.keyboard.press('Control+Shift+Z');
  assert.equal(await page.inputValue('#Edit1'), '1E2', 'and redone');
  await drop(page, '#Edit2', 'e'); // no capitals there
  assert.equal(await page.inputValue('#Edit2'), '700e');
  await page.fill('#Edit2', '700');
  // A drop into the emptied body weight: capitals, and undo still goes back to empty.
  await page.fill('#Edit1', '');
  await drop(page, '#Edit1', '1e2');
  assert.equal(await page.inputValue('#Edit1'), '1E2', 'a dropped letter in capitals');
  assert.deepEqual(await page.evaluate(() => [Edit1.selectionStart, Edit1.selectionEnd]), [0, 3], 'selected as dropped');
  assert.equal(await score(page), '426.0124');
  await page.keyboard.press('Control+Z');
  assert.equal(await page.inputValue('#Edit1'), '', 'the drop undone in one step');
  await page.keyboard.press('Control+Shift+Z');
  assert.equal(await page.inputValue('#Edit1'), '1E2', 'and redone');
  await close(page);
});

test('the score: selected when Tab enters it, copied whole', async () => {
  const page = await openWithClipboard();
  await enter(page, { weight: '100', total: '700' });
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'Edit3');
  assert.deepEqual(await page.evaluate(() => [Edit3.selectionStart, Edit3.selectionEnd]), [0, 8]);
  await page.keyboard.press('Control+C');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '426.0124');
  await close(page);
});

test('a browser without its own base64 decoder decodes the core in the loader', async () => {
  const context = await (await browserFor('en-US')).newContext();
  await context.addInitScript(() => { delete Uint8Array.fromBase64; });
  const page = await context.newPage();
  await page.goto(fileUrl);
  await page.waitForFunction(() => performance.getEntriesByName('wilks-ready').length > 0);
  assert.equal(await page.evaluate(() => typeof Uint8Array.fromBase64), 'undefined');
  await enter(page, { weight: '100', total: '700' });
  assert.equal(await score(page), '426.0124');
  await context.close();
});

test('without WebAssembly the page says so', async () => {
  // The browser's JIT switched off takes WebAssembly with it.
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox', '--js-flags=--jitless'] });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(fileUrl);
  await page.waitForSelector('#no-core', { state: 'visible' });
  assert.equal(await page.evaluate(() => typeof WebAssembly), 'undefined');
  assert.equal(await page.textContent('#no-core'), 'Калькулятору нужен WebAssembly, а этот браузер его не запускает.');
  const [notice, window] = await page.evaluate(() => [document.getElementById('no-core'), Form1].map((e) => e.getBoundingClientRect().top));
  assert.ok(notice < window, 'said above the window');
  assert.deepEqual(errors, []);
  await page.screenshot({ path: path.join(shots, 'no-webassembly.png') });
  await browser.close();
});

test('on a phone: decimal keypad, the result in view while typing, arrows a finger can hit, whole scores', async () => {
  // The fields ask for the decimal keypad; the whole grammar still comes from a keyboard.
  const page = await open({ viewport: { width: 360, height: 740 } });
  assert.deepEqual(await page.evaluate(() => [Edit1.inputMode, Edit2.inputMode]), ['decimal', 'decimal']);
  await enter(page, { weight: '1e2', total: '-7E+2' });
  assert.equal(await score(page), '-426.0124');
  await close(page);

  // At 200 % text, typed into while the on-screen keyboard takes the lower half of the screen
  // (the page's view shrinks once the field has the focus): the field, the score and the
  // status line are all in the strip left; above the body weight, the total between it and
  // the score leaves room for the score only.
  for (const [width, id] of [[360, 'Edit2'], [360, 'Edit1'], [320, 'Edit2']]) {
    const p = await open({ viewport: { width, height: 740 } });
    await setFontSize(p, 32);
    await p.click(`#${id}`);
    await p.setViewportSize({ width, height: 380 });
    await p.keyboard.type(id === 'Edit1' ? '100' : '700');
    await p.fill(id === 'Edit1' ? '#Edit2' : '#Edit1', id === 'Edit1' ? '700' : '100');
    await p.focus(`#${id}`);
    await p.keyboard.type('0');
    await p.waitForTimeout(100); // the scroll after a key lands in the next frame
    const out = await p.evaluate((id) => [id, 'Edit3', ...(id === 'Edit2' ? ['StatusBar1'] : [])].map((e) => {
      const r = document.getElementById(e).getBoundingClientRect();
      return r.top > -1 && r.bottom < innerHeight + 1 ? '' : `${e} at ${r.top.toFixed(0)} to ${r.bottom.toFixed(0)} of ${innerHeight}`;
    }).filter(Boolean), id);
    assert.deepEqual(out, [], `typing in ${id} at ${width} px`);
    await p.screenshot({ path: path.join(shots, `phone-typing-${id}-${width}.png`) });
    await close(p);
  }

  // The spin arrows: at least 24 x 24 px whatever the reader's font size.
  for (const font of [9, 16, 32]) {
    const p = await open({ viewport: { width: 360, height: 740 } });
    await setFontSize(p, font);
    await p.click('#N4');
    for (const arrow of ['1', '-1']) {
      const box = await p.locator(`#Form2 [data-step="${arrow}"]`).boundingBox();
      assert.ok(box.width >= 24 && box.height >= 24, `arrow ${arrow} at ${font} px text: ${box.width} x ${box.height}`);
    }
    await close(p);
  }
});

test('for screen readers: the score announced, the precision box\'s value as shown, English marked', async () => {
  const page = await open();
  // The score is read out once it stays; an emptied score is not read.
  const announced = () => page.textContent('#score-announcement');
  assert.equal(await page.getAttribute('#score-announcement', 'aria-live'), 'polite');
  await enter(page, { weight: '100', total: '700' });
  await page.waitForFunction(() => document.getElementById('score-announcement').textContent === 'Вилкс: 426.0124');
  await page.keyboard.press('Backspace');
  await page.waitForFunction(() => document.getElementById('score-announcement').textContent === 'Вилкс: 42.6012');
  await page.fill('#Edit2', 'x');
  assert.equal(await announced(), '');

  // aria-valuenow is the box's integer as shown, in bounds or not; no value for no integer.
  await page.click('#N4');
  const described = () => page.evaluate(() => [SpinEdit1.value, SpinEdit1.getAttribute('aria-valuenow'),
                                                SpinEdit1.getAttribute('aria-valuetext')]);
  assert.deepEqual(await described(), ['4', '4', null]);
  await page.keyboard.type('15');
  assert.deepEqual(await described(), ['15', '15', null]);
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await described(), ['10', '10', null], 'a step from 15 lands within bounds');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('-3');
  assert.deepEqual(await described(), ['-3', '-3', null]);
  await page.keyboard.press('Tab');
  assert.deepEqual(await described(), ['0', '0', null], 'brought within bounds on leaving');
  await page.focus('#SpinEdit1');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('+');
  assert.deepEqual(await described(), ['+', null, '+']);
  await page.keyboard.press('Backspace');
  assert.deepEqual(await described(), ['', null, null]);
  await page.keyboard.type('007');
  assert.deepEqual(await described(), ['007', '7', '007']);
  await page.click('#BitBtn2');

  // Every text in the page, the tab title and the hidden panels included, is marked with its
  // language: Latin words English, Cyrillic Russian. Checked in the start state and with the
  // overflow's English message in the status line and the error box.
  const unmarked = () => page.evaluate(() => {
    const wrong = [];
    const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      const parent = node.parentElement;
      if (!text || parent.closest('script, style, noscript')) continue;
      const lang = parent.closest('[lang]')?.lang;
      const latin = /[A-Za-z]{2,}/.test(text.replace(/WebAssembly|JavaScript|e-mail|w@example\.org/g, ''));
      const cyrillic = /[А-Яа-яЁё]/.test(text);
      // A Russian phrase may hold Latin abbreviations ("Очки IPF"): it is Russian.
      if (cyrillic ? lang !== 'ru' : latin && lang !== 'en') wrong.push(`"${text}" in lang=${lang}`);
    }
    return wrong;
  });
  assert.deepEqual(await unmarked(), []);
  assert.equal(await page.evaluate(() => document.querySelector('title').closest('[lang]').lang), 'en');
  await page.focus('#Edit2');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('3E4929');
  assert.ok(await isOpen(page, 'error-box'));
  assert.equal(await status(page), 'Floating point overflow.');
  assert.deepEqual(await unmarked(), []);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Backspace');
  assert.equal(await status(page), 'ОК');
  assert.deepEqual(await unmarked(), [], 'the status line Russian again');
  await close(page);
});

test('served over HTTP: installable, and it scores with the server gone; a new version replaces the old', async () => {
  // A copy of the site on a server of its own, so that it can be stopped and changed.
  const copy = mkdtempSync(path.join(os.tmpdir(), 'wilks-site-'));
  cpSync(site, copy, { recursive: true });
  let served = await serve(copy);
  const { port, url } = served;
  // A browser profile of its own: an incognito one cannot install apps.
  const profile = mkdtempSync(path.join(os.tmpdir(), 'wilks-profile-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath, args: ['--no-sandbox'] });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !m.text().includes('ERR_CONNECTION_REFUSED')) errors.push(m.text()); });
  await page.goto(url);
  await page.evaluate(() => navigator.serviceWorker.ready);

  // The browser finds the page installable, with the Russian name and our icons at the sizes
  // they claim.
  const cdp = await page.context().newCDPSession(page);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const { errors: manifestErrors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifestErrors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Самый точный калькулятор Вилкса');
  assert.equal(manifest.lang, 'ru');
  for (const icon of manifest.icons) {
    const png = readFileSync(path.join(copy, icon.src));
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }

  // Loaded once; the server stopped; loaded again: the page comes from the worker's copy.
  await served.stop();
  await page.reload();
  await page.waitForFunction(() => performance.getEntriesByName('wilks-ready').length > 0);
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
  await enter(page, { weight: '100', total: '700' });
  assert.equal(await score(page), '426.0124', 'scored with the server gone');

  // A new version served (another page text, its worker's version changed as the build
  // changes it): the worker is replaced, the next load shows the new page, the old copy goes.
  const index = path.join(copy, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('Версия 1.0.1', 'Версия 1.0.2'));
  const sw = path.join(copy, 'sw.js');
  writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next'"));
  served = await serve(copy, port);
  const before = await page.evaluate(() => caches.keys());
  await page.reload();
  // The new worker in charge: its cache the only one left.
  for (let tries = 0; (await page.evaluate(() => caches.keys())).join() !== 'wilks-next'; tries++) {
    assert.ok(tries < 200, 'the new version was not installed within 10 s');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await page.reload();
  await page.waitForFunction(() => performance.getEntriesByName('wilks-ready').length > 0);
  assert.match(await page.textContent('#Form3'), /Версия 1\.0\.2/);
  assert.notDeepEqual(before, ['wilks-next']);
  await served.stop();
  assert.deepEqual(errors, []);
  await context.close();
  rmSync(copy, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
});

test('from a static server as from disk; screenshots', async () => {
  const page = await open({ url: httpUrl });
  await enter(page, { weight: '100', total: '700' });
  assert.equal(await score(page), '426.0124');
  await close(page);

  const desktop = await open();
  await enter(desktop, { weight: '100', total: '700' });
  await desktop.screenshot({ path: path.join(shots, 'desktop.png') });
  await desktop.click('#N4');
  await desktop.screenshot({ path: path.join(shots, 'desktop-precision.png') });
  await desktop.click('#BitBtn2');
  await desktop.click('#N5');
  await desktop.screenshot({ path: path.join(shots, 'desktop-about.png') });
  await close(desktop);
  console.log(`  screenshots in ${shots}`);
});

// --- Run ------------------------------------------------------------------------------------

// WILKS_PAGE_TEST=word runs only the cases whose name holds the word.
const chosen = tests.filter(({ name }) => name.includes(process.env.WILKS_PAGE_TEST ?? ''));
let failed = 0;
for (const { name, body } of chosen) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${name}\n${error.stack ?? error}`);
  }
}

// What the page loads before it answers (the table's scripts come after, the app icons only
// when it is installed) must stay under 150 KB; everything is printed.
const files = readdirSync(site).map((f) => [f, statSync(path.join(site, f)).size]);
const total = files.reduce((sum, [, size]) => sum + size, 0);
const atStart = ['index.html', 'style.css', 'calculator.js', 'wilks-core-bytes.js', 'wilks-core.js', 'lifter.png'];
const start = files.filter(([f]) => atStart.includes(f)).reduce((sum, [, size]) => sum + size, 0);
console.log(`  page size: ${files.map(([f, s]) => `${f} ${(s / 1024).toFixed(1)} KB`).join(', ')}; ` +
            `${(total / 1024).toFixed(1)} KB in all, ${(start / 1024).toFixed(1)} KB loaded before it answers ` +
            '(at most 150 KB)');
if (start > 150 * 1024) {
  failed++;
  console.log('FAIL the page is over 150 KB');
}

for (const browser of Object.values(browsers)) await browser.close();
await server.stop();
console.log(`page: ${chosen.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
