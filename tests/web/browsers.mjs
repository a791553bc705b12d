// The page in both browsers the project meets: the system's Chromium (over the DevTools
// protocol) and Firefox ESR (over WebDriver BiDi, as Debian packages it), both headless and
// driven by puppeteer-core, which downloads no browser. A static server on 127.0.0.1 serves
// the site; tests open it from there or from disk.
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
};

// Serves a folder on 127.0.0.1 (port 0: any free one); stop() ends it and its connections.
export async function serve(folder, port = 0) {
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

const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const firefoxPath = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
export const browserNames = (process.env.WILKS_BROWSERS ?? 'chromium,firefox').split(',');

// One browser of each kind and language, started when first asked for. Chromium's language
// reaches the page's navigator.language through --accept-lang; Firefox's through its
// preference. The clipboard: Chromium grants it per origin, Firefox's testing switch lets a
// script write and read it without a user's gesture.
const running = new Map();
export async function launch(name, { locale = 'en-US', prefs = {}, args = [] } = {}) {
  const key = JSON.stringify([name, locale, prefs, args]);
  if (!running.has(key)) {
    running.set(key, name === 'firefox'
      ? puppeteer.launch({
        browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath, headless: true,
        extraPrefsFirefox: { 'intl.accept_languages': locale, 'intl.locale.requested': locale,
                             'dom.events.testing.asyncClipboard': true, 'dom.events.asyncClipboard.readText': true,
                             ...prefs },
      })
      : puppeteer.launch({
        executablePath: chromiumPath, headless: true,
        args: ['--no-sandbox', `--lang=${locale}`, `--accept-lang=${locale}`, ...args],
      }));
  }
  return running.get(key);
}

export async function closeBrowsers() {
  for (const browser of running.values()) await (await browser).close();
  running.clear();
  kept.clear();
}

// A page loaded and ready to answer. Every request must stay on the page's own folder or
// server; page errors and console errors fail the test at close(). A page closed is kept and
// loaded again by the next open() of the same browser, language, preferences and origin (a
// fresh context costs a second a page here, a new load of a page kept a third of that); `fresh`
// asks for a context of its own, closed with the page (`beforeLoad` is run before its load).
const kept = new Map();
export async function open(name, { url, locale = 'en-US', viewport = { width: 1024, height: 700 }, prefs, args,
                                   wait = true, fresh = false, beforeLoad = null } = {}) {
  const origin = url.startsWith('file:') ? 'file:' : new URL(url).origin;
  const key = JSON.stringify([name, locale, prefs, args, origin, viewport.hasTouch ?? false]);
  let page = fresh ? null : kept.get(key)?.pop();
  if (!page) {
    const browser = await launch(name, { locale, prefs, args });
    const context = await browser.createBrowserContext();
    page = await context.newPage();
    page.problems = [];
    page.on('request', (r) => {
      if (!/^(data|blob):/.test(r.url()) && !r.url().startsWith(origin)) page.problems.push(`request to ${r.url()}`);
    });
    page.on('console', (m) => { if (m.type() === 'error') page.problems.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
    page.browserName = name;
    page.keptAs = fresh ? null : key;
    if (name === 'chromium' && !url.startsWith('file:')) {
      await context.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    }
  }
  // In front: Firefox runs no animation frame in a tab behind another (a kept page may be behind
  // one opened since), and the waits below poll at animation frames.
  await page.bringToFront();
  await page.setViewport(viewport);
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  if (wait) await page.waitForFunction(() => performance.getEntriesByName('wilks-ready').length > 0);
  return page;
}

export async function close(page) {
  const problems = page.problems.splice(0);
  if (page.keptAs && problems.length === 0) {
    await page.goto('about:blank'); // its workers and timers end with the page
    kept.set(page.keptAs, [...(kept.get(page.keptAs) ?? []), page]);
  } else {
    await page.browserContext().close();
  }
  assert.deepEqual(problems, [], `${page.browserName}: errors in the page`);
}

// Every formula answers (the core with them all is loaded once the page is ready).
export const formulasReady = (page) =>
  page.waitForFunction(() => performance.getEntriesByName('wilks-formulas-ready').length > 0);

export const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
export const textOf = (page, selector) => page.$eval(selector, (e) => e.textContent);
export const valueOf = (page, selector) => page.$eval(selector, (e) => e.value);

// --- The table --------------------------------------------------------------------------------

export const tableReady = (page) =>
  page.waitForFunction(() => performance.getEntriesByName('wilks-table-ready').length > 0);

// Forgets what the page said about the table before, so that tableDone waits for the next.
const forgetLastTable = (page) => page.$eval('#table-progress-text', (p) => { p.textContent = ''; });

// A text pasted into the table's box as a person does: put on the clipboard, then Ctrl+V.
export async function pasteTable(page, text) {
  await tableReady(page);
  await forgetLastTable(page);
  await page.evaluate((text) => navigator.clipboard.writeText(text), text);
  await page.focus('#table-paste');
  await page.keyboard.down('Control');
  await page.keyboard.press('v');
  await page.keyboard.up('Control');
}

// A file opened through "Открыть файл…".
export async function openFile(page, file) {
  await tableReady(page);
  await forgetLastTable(page);
  const input = await page.$('#table-file');
  await input.uploadFile(file);
}

// The table read and scored to its end: the progress gone, the page's word about it said.
export const tableDone = (page) => page.waitForFunction(() => document.getElementById('table-progress').hidden &&
  document.getElementById('table-progress-text').textContent !== '', { timeout: 180000 });

// The rows in the page, cell by cell, and the headings.
export const tableRows = (page) => page.evaluate(() => [...document.querySelectorAll('#table-view tbody tr:not(.spacer)')]
  .map((tr) => [...tr.cells].map((td) => td.textContent)));
export const tableHeads = (page) => page.evaluate(() => [...document.querySelectorAll('#table-view th')].map((th) => th.textContent));

// What a click on "Скачать CSV" hands the browser: the file's name and bytes, caught at the
// link the page clicks (both browsers' download machinery stays out of it).
export async function download(page) {
  await page.evaluate(() => {
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.downloadedBlob = blob; return create(blob); };
    window.downloaded = new Promise((resolve) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        HTMLAnchorElement.prototype.click = click;
        URL.createObjectURL = create;
        resolve(this.download);
      };
    });
  });
  await page.click('#table-download');
  const name = await page.evaluate(() => window.downloaded);
  const base64 = await page.evaluate(async () => {
    const bytes = new Uint8Array(await window.downloadedBlob.arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary);
  });
  return { name, bytes: Buffer.from(base64, 'base64') };
}

export const readClipboard = (page) => page.evaluate(() => navigator.clipboard.readText());
