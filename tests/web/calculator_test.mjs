// The calculator's side of the page in both browsers (Chromium and Firefox ESR): the tab
// order through the whole page, the page without WebAssembly, a pound weight's range in
// pounds, the paste key only where there is a keyboard, no manifest from disk; and the start-
// up figures, printed (a figure to read, never a pass or a fail: the machine's load moves it).
//
//   node calculator_test.mjs SITE_FOLDER [SCREENSHOT_FOLDER]
//   WILKS_PAGE_TEST=pattern, WILKS_BROWSERS=chromium|firefox   only those cases, that browser
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import * as B from './browsers.mjs';

const site = path.resolve(process.argv[2] ?? '');
if (!statSync(path.join(site, 'index.html'), { throwIfNoEntry: false })) {
  console.error('usage: node calculator_test.mjs SITE_FOLDER');
  process.exit(2);
}
const server = await B.serve(site);
const fileUrl = pathToFileURL(path.join(site, 'index.html')).href;

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('Tab goes from the calculator on to the menu and the table, Shift+Tab the same way back', async (browser) => {
  const page = await B.open(browser, { url: server.url });
  await B.pasteTable(page, 'Имя\tПол\tВес\tСумма\nИванов\tМ\t100\t700\n');
  await B.tableDone(page);
  await page.focus('#formula');
  const named = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
  const forward = ['formula'];
  for (let i = 0; i < 16; i++) {
    await page.keyboard.press('Tab');
    forward.push(await named());
  }
  // The four sort buttons are named by their scores; the table's frame scrolls by keyboard.
  assert.deepEqual(forward, ['formula', 'units', 'ComboBox1', 'Edit1', 'Edit2', 'Edit3', 'N4', 'N5', 'table-paste',
                             'table-open', 'table-copy', 'table-download', 'table-frame', 'Вилкс', 'DOTS', 'IPF GL',
                             'Вилкс 2020']);
  const back = [forward.at(-1)];
  for (let i = 0; i < 16; i++) {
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
// and no script, the page and the plain page alternating, fifteen loads of each: cold (each in
// a fresh browser context), and warm (loaded again in one context, once the page's service
// worker is in charge). Printed; the machine's load moves every figure.
test('start-up against a plain page, cold and warm', async (browser) => {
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
  for (let i = 0; i < 15; i++) {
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
  for (let i = 0; i < 15; i++) {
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
  console.log(`  start-up in ${browser} over HTTP, medians of 15 alternate loads each (load average ` +
              `${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores), the page painted and ready against the plain ` +
              `page painted: ${figures.join('; ')} (goal: at most 1.2)`);
});

const shots = path.resolve(process.argv[3] ?? path.join(site, '..', 'screenshots'));
mkdirSync(shots, { recursive: true });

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
console.log(`calculator: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
