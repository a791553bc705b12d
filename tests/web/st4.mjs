import * as B from './browsers.mjs';
import { mkdtempSync, cpSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os'; import path from 'node:path';
const sites = process.argv.slice(2, -1); const N = Number(process.argv.at(-1));
const plain = mkdtempSync(path.join(os.tmpdir(), 'plain-'));
for (const f of ['style.css', 'lifter.png']) cpSync(path.join(sites[0], f), path.join(plain, f));
writeFileSync(path.join(plain, 'index.html'), readFileSync(path.join(sites[0], 'index.html'), 'utf8').replace(/<script\b[^>]*><\/script>\n?/g, ''));
const servers = await Promise.all([...sites, plain].map((s) => B.serve(s)));
const measure = async (name, url, ready, warm) => {
  const browser = await B.launch(name);
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  if (warm) { await page.goto(url); if (ready) await page.evaluate(() => navigator.serviceWorker.ready); }
  await page.goto(url);
  const r = await page.waitForFunction((ready) => {
    const fcp = performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
    const core = ready ? performance.getEntriesByName('wilks-ready')[0]?.startTime : 0;
    if (fcp === undefined || core === undefined) return null;
    return Math.max(fcp, core);
  }, {}, ready);
  const v = await r.jsonValue(); await ctx.close(); return v;
};
for (const name of ['chromium', 'firefox']) for (const warm of [false, true]) {
  const t = servers.map(() => []);
  for (let i = 0; i < N; i++) for (let k = 0; k < servers.length; k++) t[k].push(await measure(name, servers[k].url, k < sites.length, warm));
  const med = (xs) => xs.slice().sort((p, q) => p - q)[xs.length >> 1];
  console.log(name, warm ? 'warm' : 'cold', t.map((x) => med(x).toFixed(0)).join(' '), 'ratios', t.slice(0, -1).map((x) => (med(x) / med(t.at(-1))).toFixed(2)).join(' '), 'load', os.loadavg()[0].toFixed(1));
}
await B.closeBrowsers(); for (const s of servers) await s.stop();
