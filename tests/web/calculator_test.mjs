// The calculator's side of the page in both browsers (Chromium and Firefox ESR): every formula
// from its selector against the batch scorer, with its event, equipment and age; a slow score
// worked out by a worker while the page answers, dropped when the text changes; the tab order
// through the whole page, the page without WebAssembly, a pound weight's range in pounds, the
// paste key only where there is a keyboard, no manifest from disk; and the start-up figures,
// printed (a figure to read, never a pass or a fail: the machine's load moves it).
//
//   node calculator_test.mjs SITE_FOLDER WILKS_BATCH [SCREENSHOT_FOLDER]
//   WILKS_PAGE_TEST=pattern, WILKS_BROWSERS=chromium|firefox   only those cases, that browser
//   WILKS_STARTUP_LOADS=15   the start-up's loads of each page (3 unless asked)
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { batchScore } from './batch_words.mjs';
import * as B from './browsers.mjs';
import { runTests } from './run_tests.mjs';

const site = path.resolve(process.argv[2] ?? '');
const batch = process.argv[3];
if (!statSync(path.join(site, 'index.html'), { throwIfNoEntry: false }) || !batch) {
  console.error('usage: node calculator_test.mjs SITE_FOLDER WILKS_BATCH [SCREENSHOT_FOLDER]');
  process.exit(2);
}
const shots = path.resolve(process.argv[4] ?? path.join(site, '..', 'screenshots'));
mkdirSync(shots, { recursive: true });
const server = await B.serve(site);
const fileUrl = pathToFileURL(path.join(site, 'index.html')).href;

const tests = [];
const test = (name, body) => tests.push({ name, body });
test.alone = (name, body) => tests.push({ name, body, alone: true }); // each browser by itself

// Put over the field's whole text as a paste or an input method puts it (the keys themselves
// are typed in page_test.mjs).
async function typeInto(page, selector, text) {
  await page.focus(selector);
  await page.$eval(selector, (field) => field.select());
  if (text === '') await page.keyboard.press('Backspace');
  else await page.evaluate((text) => document.execCommand('insertText', false, text), text);
}

test('every formula from its selector, with its event, equipment and age, as the batch scorer scores it', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  await B.formulasReady(page);
  const shown = () => page.evaluate(() => ['event', 'equipment', 'age-adjusted', 'age']
    .filter((id) => document.getElementById(id).closest('.field').checkVisibility()));
  const rows = [
    // formula, its batch name, sex, weight, total, and what else is chosen: shown fields
    [0, 'wilks', 0, '100', '700', {}, ['age-adjusted']],
    [0, 'wilks', 1, '132.28', '881.85', { units: 1, ageAdjusted: true, age: '55' }, ['age-adjusted', 'age']],
    [1, 'dots', 1, '60', '400', {}, ['age-adjusted']],
    [2, 'gl', 1, '70.50', '122.5', { event: 1, equipment: 1 }, ['event', 'equipment', 'age-adjusted']],
    [3, 'wilks2020', 0, '121.9', '1085', {}, ['age-adjusted']],
    [4, 'ipf', 1, '60', '180', { event: 3 }, ['event', 'equipment', 'age-adjusted']],
    [5, 'glossbrenner', 0, '100', '1000', { ageAdjusted: true, age: '17' }, ['age-adjusted', 'age']],
    [6, 'schwartzmalone', 1, '74', '500', {}, ['age-adjusted']],
    [7, 'reshel', 0, '90', '600', {}, ['age-adjusted']],
    [8, 'nasa', 0, '90', '500', {}, ['age-adjusted']],
    [9, 'ah', 1, '70', '300', { units: 1 }, ['age-adjusted']],
    [10, 'mcculloch', 0, '100', '1000', { age: '55' }, ['age']],
    [10, 'mcculloch', 1, '60', '400', { age: '29.5' }, ['age']], // n.5: n + 1 below 30
    [10, 'mcculloch', 0, '100', '1000', { age: 'sixty' }, ['age']],
  ];
  const eventNames = ['sbd', 'bench', 'squat', 'deadlift'];
  for (const [formula, name, sex, weight, total, { units = 0, event = 0, equipment = 0, ageAdjusted = false, age = '' },
              fields] of rows) {
    await page.select('#formula', String(formula));
    await page.select('#units', String(units));
    await page.$eval('#age-adjusted', (box, on) => { if (box.checked !== on) box.click(); }, ageAdjusted);
    await page.select('#ComboBox1', sex ? 'ЖЕН' : 'МУЖ');
    if (fields.includes('event')) {
      await page.select('#event', String(event));
      await page.select('#equipment', String(equipment));
    }
    if (fields.includes('age')) await typeInto(page, '#age', age);
    await typeInto(page, '#Edit1', weight);
    await typeInto(page, '#Edit2', total);
    const what = `${name} ${weight} ${total} ${JSON.stringify({ units, event, equipment, ageAdjusted, age })}`;
    assert.deepEqual(await shown(), fields, `${what}: the fields shown`);
    const [score, status] = batchScore(batch, name, sex, weight, total, {
      age, options: ['--units', units ? 'lb' : 'kg', '--event', eventNames[event], '--equipment',
                                            equipment ? 'equipped' : 'raw', ...(ageAdjusted ? ['--age-adjusted'] : [])] });
    assert.deepEqual([await B.valueOf(page, '#Edit3'), await B.textOf(page, '#StatusBar1')], [score, status], what);
  }
  // IPF GL has no squat or deadlift: said, no score.
  await page.select('#formula', '2');
  await page.select('#event', '2');
  assert.deepEqual([await B.valueOf(page, '#Edit3'), await B.textOf(page, '#StatusBar1')],
                   ['', 'У IPF GL коэффициенты есть только для троеборья и жима лёжа.']);
  assert.ok(await page.$eval('#event option[value="2"]', (o) => o.disabled), 'offered greyed');
  await page.screenshot({ path: path.join(shots, `formulas-${browser}.png`) });
  await B.close(page);
});

// The slowest inputs we know (bench/slow_inputs.py): AH and Glossbrenner at 83.27 kg with a
// total of 4,800 digits that brings the score within about 10^-4800 of a rounding cut.
const slow = Object.fromEntries(readFileSync(new URL('slow_inputs.tsv', import.meta.url), 'utf8').trim().split('\n')
  .map((line) => line.split('\t')).map(([name, sex, weight, total]) => [name, { sex: Number(sex), weight, total }]));

test('a slow score: worked out by a worker while the page answers, the last score marked; a changed text drops it', async (browser) => {
  // From disk: Chromium's worker comes from a blob there, Firefox's from its file. Every worker
  // made and ended is counted.
  const page = await B.open(browser, { url: fileUrl, fresh: true, beforeLoad: (p) => p.evaluateOnNewDocument(() => {
    const Made = window.Worker;
    window.workers = { made: [], ended: 0 };
    window.Worker = function Worker(url, options) {
      window.workers.made.push(String(url).replace(/:.*/, ''));
      return new Made(url, options);
    };
    const terminate = Made.prototype.terminate;
    Made.prototype.terminate = function () { window.workers.ended++; return terminate.call(this); };
  }) });
  await B.formulasReady(page);
  await page.select('#formula', '9'); // AH
  await typeInto(page, '#Edit1', slow.ah.weight);
  await typeInto(page, '#Edit2', '500');
  const before = await B.valueOf(page, '#Edit3');
  const [ahScore] = batchScore(batch, 'ah', 0, slow.ah.weight, slow.ah.total);
  // Every score shown and the longest the page's thread was busy, from here on.
  await page.evaluate(() => {
    window.seen = [];
    window.longestFrame = 0;
    let last = performance.now();
    const frame = (now) => {
      const shown = `${Edit3.value} ${Edit3.className} ${document.getElementById('StatusBar1').textContent}`;
      if (window.seen.at(-1) !== shown) window.seen.push(shown);
      window.longestFrame = Math.max(window.longestFrame, now - last);
      last = now;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  await typeInto(page, '#Edit2', slow.ah.total);
  // Read at once: on a loaded machine the answer can come between two separate reads.
  assert.deepEqual(await page.evaluate(() => [Edit3.value, Edit3.className, StatusBar1.textContent]),
                   [before, 'working', 'Считается…'], 'the last score, marked');
  await page.waitForFunction(() => !Edit3.classList.contains('working'), { timeout: 60000 });
  assert.deepEqual([await B.valueOf(page, '#Edit3'), await B.textOf(page, '#StatusBar1')], [ahScore, 'ОК']);
  const longest = await page.evaluate(() => window.longestFrame);
  // A slow text, then another before the first is worked out: the first's worker is ended, its
  // score never shown. The first is the second one unit up in its last digit, across the cut.
  await page.select('#ComboBox1', 'ЖЕН');
  await page.select('#formula', '5'); // Glossbrenner, a woman's
  await typeInto(page, '#Edit2', '500');
  const total = slow.glossbrenner.total;
  const above = total.slice(0, -1) + String(Number(total.at(-1)) + 1); // its last digit is no 9
  const [glossbrenner] = batchScore(batch, 'glossbrenner', 1, slow.glossbrenner.weight, total);
  const [dropped] = batchScore(batch, 'glossbrenner', 1, slow.glossbrenner.weight, above);
  assert.deepEqual([glossbrenner, dropped], ['500.0000', '500.0001'], 'the two either side of the cut');
  await page.evaluate(() => { window.seen = []; });
  const ended = await page.evaluate(() => window.workers.ended);
  // The text changes once the first question has gone to the worker (the steps that post it are
  // microtasks, run before these) and before its answer can come back (a worker's message is a
  // task of its own): however fast the worker, the first question is dropped while it is asked.
  await page.evaluate(async (above, total) => {
    Edit2.focus();
    Edit2.select();
    document.execCommand('insertText', false, above);
    for (let i = 0; i < 20; i++) await Promise.resolve();
    Edit2.select();
    document.execCommand('insertText', false, total);
  }, above, total);
  await page.waitForFunction(() => !Edit3.classList.contains('working'), { timeout: 60000 });
  assert.equal(await B.valueOf(page, '#Edit3'), glossbrenner);
  const seen = await page.evaluate(() => window.seen);
  assert.ok(!seen.some((s) => s.startsWith(`${dropped} `)), `the dropped question's score never shown: ${seen.join('; ')}`);
  const workers = await page.evaluate(() => window.workers);
  assert.ok(workers.ended - ended >= 1, 'a worker at a question no longer asked is ended');
  assert.ok(workers.made.every((from) => from === (browser === 'chromium' ? 'blob' : 'table-worker.js') ||
                                         from === 'table-worker.js'), workers.made.join());
  console.log(`  ${browser}: AH at 4,800 digits worked out in a worker from ${workers.made.at(-1)}, the longest frame ` +
              `meanwhile ${longest.toFixed(0)} ms; ${workers.ended} workers ended for questions dropped`);
  await B.close(page);
});

test('Tab goes from the calculator on to the menu and the table, Shift+Tab the same way back', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  await B.pasteTable(page, 'Имя\tПол\tВес\tСумма\nИванов\tМ\t100\t700\n');
  await B.tableDone(page);
  await page.focus('#formula');
  const named = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
  const forward = ['formula'];
  for (let i = 0; i < 22; i++) {
    await page.keyboard.press('Tab');
    forward.push(await named());
  }
  // The places' choices (the step and the protocol wait for what they need), the table's
  // columns to group by; the sort buttons are named by their scores; the table's frame scrolls
  // by keyboard.
  assert.deepEqual(forward, ['formula', 'units', 'age-adjusted', 'ComboBox1', 'Edit1', 'Edit2', 'Edit3', 'N4', 'N5',
                             'table-paste', 'table-open', 'table-copy', 'table-download', 'rank-formula', 'rank-ties',
                             'rank-needed', 'rank-default', 'rank-column-1', 'table-frame', 'Вилкс', 'DOTS', 'IPF GL',
                             'Вилкс 2020']);
  const back = [forward.at(-1)];
  for (let i = 0; i < 22; i++) {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    back.push(await named());
  }
  assert.deepEqual(back, forward.slice().reverse(), 'Shift+Tab the inverse of Tab');
  await B.close(page);
});

test('without WebAssembly: the page says so above the window and in the table, its disabled controls look it', async (browser) => {
  // Chromium's JIT switched off takes WebAssembly with it; Firefox has a switch of its own.
  const page = await B.open(browser, { url: fileUrl, wait: false, args: ['--js-flags=--jitless'],
                                       prefs: { 'javascript.options.wasm': false } });
  await page.waitForSelector('#table-no-core', { visible: true });
  assert.equal(await page.evaluate(() => typeof WebAssembly), 'undefined');
  assert.equal(await B.textOf(page, '#no-core'), 'Калькулятору нужен WebAssembly, а этот браузер его не запускает.');
  assert.equal(await B.textOf(page, '#table-no-core'), 'Таблице тоже нужен WebAssembly: в этом браузере она не считает.');
  const looks = await page.evaluate(() => ['N4', 'N5', 'table-open'].map((id) => {
    const e = document.getElementById(id);
    const s = getComputedStyle(e);
    return [e.disabled, `${s.color} ${s.backgroundColor}`];
  }));
  assert.deepEqual(looks.map(([disabled]) => disabled), [true, false, true]);
  assert.notEqual(looks[0][1], looks[1][1], 'the disabled "Точность" is drawn unlike the enabled "О программе"');
  assert.ok(await page.$eval('#table-paste', (t) => t.disabled));
  await page.screenshot({ path: path.join(shots, `no-webassembly-${browser}.png`), fullPage: true });
  await B.close(page);
});

test('in pounds an out-of-range body weight is told in pounds', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  await B.formulasReady(page);
  await page.select('#units', '1');
  // 35 to 205 kg are 77.1617... to 451.9476... lb; 30 to 150 kg, 66.1386... to 330.6933... lb.
  const rows = [
    { sex: 0, weight: '77.16', status: 'Для мужчин вес может быть от 77.17 до 451.94 фунта.' },
    { sex: 0, weight: '77.17', status: 'ОК' },
    { sex: 0, weight: '451.95', status: 'Для мужчин вес может быть от 77.17 до 451.94 фунта.' },
    { sex: 1, weight: '330.69', status: 'ОК' },
    { sex: 1, weight: '330.7', status: 'Для женщин вес может быть от 66.14 до 330.69 фунта.' },
  ];
  for (const row of rows) {
    await page.select('#ComboBox1', row.sex ? 'ЖЕН' : 'МУЖ');
    await page.$eval('#Edit1', (e, text) => { e.value = text; e.dispatchEvent(new Event('input', { bubbles: true })); }, row.weight);
    await page.$eval('#Edit2', (e) => { e.value = '1000'; e.dispatchEvent(new Event('input', { bubbles: true })); });
    assert.equal(await B.textOf(page, '#StatusBar1'), row.status, row.weight);
  }
  await B.close(page);
});

test('the table\'s box names Ctrl+V except where a finger is the pointer; no manifest fetched from disk', async (browser) => {
  const placeholder = (page) => page.$eval('#table-paste', (t) => t.placeholder);
  const desktop = await B.open(browser, { url: fileUrl });
  assert.equal(await placeholder(desktop), 'Вставьте таблицу сюда (Ctrl+V)');
  assert.equal(await desktop.$('link[rel=manifest]'), null, 'from disk: no manifest, no CORS error for it');
  await B.close(desktop); // no console error
  // A phone: Chromium's touch emulation, Firefox's pointer set to a finger.
  const phone = await B.open(browser, { url: server.url, viewport: { width: 360, height: 740, hasTouch: true, isMobile: true },
                                        prefs: { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } });
  assert.equal(await placeholder(phone), 'Вставьте таблицу сюда');
  assert.equal(await phone.$eval('link[rel=manifest]', (l) => l.getAttribute('href')), 'manifest.webmanifest', 'over HTTP');
  await B.close(phone);
});

// Start-up as the page measures it, from navigation start: the later of its first contentful
// paint and the core being ready, against a plain page with the same fields and style sheet
// and no script, the page and the plain page alternating: cold (each in a fresh browser
// context), and warm (loaded again in one context, once the page's service worker is in
// charge). Printed; the machine's load moves every figure. Fifteen loads of each where asked
// (WILKS_STARTUP_LOADS=15, as the README's figures were measured), three otherwise.
const startupLoads = Number(process.env.WILKS_STARTUP_LOADS ?? 3);
test.alone('start-up against a plain page, cold and warm', async (browser) => {
  const plain = mkdtempSync(path.join(os.tmpdir(), 'wilks-plain-'));
  for (const file of ['style.css', 'lifter.png']) cpSync(path.join(site, file), path.join(plain, file));
  const html = readFileSync(path.join(site, 'index.html'), 'utf8');
  const withoutScripts = html.replace(/<script\b[^>]*><\/script>\n?/g, '');
  assert.ok(!withoutScripts.includes('<script'));
  writeFileSync(path.join(plain, 'index.html'), withoutScripts);
  const plainServer = await B.serve(plain);
  const readyAt = (page, isPage) => page.waitForFunction((isPage) => {
    const painted = performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
    const core = isPage ? performance.getEntriesByName('wilks-ready')[0]?.startTime : 0;
    return painted !== undefined && core !== undefined && Math.max(painted, core);
  }, {}, isPage).then((ready) => ready.jsonValue());
  const fresh = async (url) => {
    const context = await (await B.launch(browser)).createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 700 });
    return page;
  };
  const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
  const figure = (name, page, other) => `${name} ${(median(page) / median(other)).toFixed(2)} ` +
    `(${median(page).toFixed(0)} ms against ${median(other).toFixed(0)} ms)`;
  // Cold: each load in a fresh context.
  const cold = [[], []];
  for (let i = 0; i < startupLoads; i++) {
    for (const [k, url] of [server.url, plainServer.url].entries()) {
      const page = await fresh();
      await page.goto(url);
      cold[k].push(await readyAt(page, k === 0));
      await page.browserContext().close();
    }
  }
  // Warm: loaded again and again in one context each, once the page's service worker is in charge.
  const warmPages = [await fresh(), await fresh()];
  await warmPages[0].goto(server.url);
  await warmPages[0].evaluate(() => navigator.serviceWorker.ready);
  await warmPages[1].goto(plainServer.url);
  const warm = [[], []];
  for (let i = 0; i < startupLoads; i++) {
    for (const [k, page] of warmPages.entries()) {
      await page.bringToFront(); // a tab behind another paints nothing in Firefox
      await page.goto(`${k === 0 ? server.url : plainServer.url}?warm=${i}`); // a new navigation each time
      warm[k].push(await readyAt(page, k === 0));
    }
  }
  for (const page of warmPages) await page.browserContext().close();
  const figures = [figure('cold', ...cold), figure('warm', ...warm)];
  await plainServer.stop();
  rmSync(plain, { recursive: true, force: true });
  console.log(`  start-up in ${browser} over HTTP, medians of ${startupLoads} alternate loads each (load average ` +
              `${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores), the page painted and ready against the plain ` +
              `page painted: ${figures.join('; ')} (goal: at most 1.2)`);
});

const failed = await runTests(tests, 'calculator');
await B.closeBrowsers();
await server.stop();
process.exit(failed ? 1 : 0);
