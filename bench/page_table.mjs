// The page scoring a meet's table, side by side with the native batch scorer on the same file:
// CPU seconds per 100,000 rows and wall seconds. The page in headless Chromium and Firefox ESR
// (the CPU of every process of the browser, the worker's included, while the table is read and
// scored), and its pieces under Node, the same code without a browser: reading and scoring
// (table-sheet.js and table-worker.js around the core) the first time and again, and the
// core's scoreSlice alone (the records taken apart and scored).
//
//   node bench/page_table.mjs SITE_FOLDER WILKS_BATCH TABLE.csv
// (bench/page_table_compare.sh makes the table and runs this.)
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import vm from 'node:vm';

const [site, batch, tableFile] = process.argv.slice(2).map((a) => path.resolve(a));
const require = createRequire(path.resolve('tests/web/package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const text = readFileSync(tableFile, 'utf8');
const rows = text.split('\n').length - 2;
const per100k = (seconds) => (seconds * 100000 / rows).toFixed(2);
const lines = [];
const report = (what, cpu, wall) => {
  lines.push([what, per100k(cpu), wall === undefined ? '' : per100k(wall)]);
  console.log(`  ${what}: ${per100k(cpu)} CPU s${wall === undefined ? '' : `, ${per100k(wall)} wall s`} per 100,000 rows`);
};
const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
// Every formula the page scores a row by, in its order.
const formulas = 'wilks,dots,gl,wilks2020,ipf,glossbrenner,schwartzmalone,reshel,nasa,ah,mcculloch';

// --- Native --------------------------------------------------------------------------------
function native() {
  const run = spawnSync('/usr/bin/time', ['-f', '%U %S %e', batch, '--table', '--formula', formulas, tableFile],
                        { maxBuffer: 1 << 30 });
  const [user, system, wall] = run.stderr.toString().trim().split('\n').at(-1).split(' ').map(Number);
  return { cpu: user + system, wall };
}

// --- The page's code under Node ------------------------------------------------------------
async function underNode() {
  const context = { self: {}, console, TextDecoder, TextEncoder, setTimeout };
  vm.createContext(context);
  for (const file of ['table-sheet.js', 'table-worker.js']) {
    vm.runInContext(`${readFileSync(path.join(site, file), 'utf8')}\nthis.${file === 'table-sheet.js' ? 'WilksSheet = WilksSheet' : 'WilksTable = WilksTable'};`, context);
  }
  const core = await require(path.join(site, 'wilks-core-fast.js'))(); // the worker's
  const settings = { formula: 0, units: 0, event: 0, equipment: 0, ageAdjusted: false, precision: 4, separator: '.' };
  const cpu = () => { const u = process.cpuUsage(); return (u.user + u.system) / 1e6; };
  const timed = async (body) => {
    const start = cpu();
    await body();
    return cpu() - start;
  };
  // As the worker gets an opened file: its bytes. Twice, the second with the engine warm.
  const utf8 = new Uint8Array(readFileSync(tableFile));
  const run = () => context.WilksTable.run(core, { utf8 }, settings, () => {}, async () => true, 2000);
  const first = await timed(run);
  const whole = await timed(run);
  // The core alone: its scoreSlice calls (the records taken apart and scored) within the same run.
  const scoreSlice = core.scoreSlice;
  let coreOnly = 0;
  core.scoreSlice = (...args) => {
    const start = cpu();
    const answer = scoreSlice(...args);
    coreOnly += cpu() - start;
    return answer;
  };
  await run();
  core.scoreSlice = scoreSlice;
  return { first, whole, coreOnly };
}

// --- The page in a browser -----------------------------------------------------------------
// The CPU seconds of a process and all its descendants, from /proc.
function treeCpu(pid) {
  const ticks = 100; // USER_HZ
  const stats = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats.push({ pid: Number(entry), ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ticks });
    } catch (e) { /* gone */ }
  }
  const tree = new Set([pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const s of stats) if (tree.has(s.ppid) && !tree.has(s.pid)) { tree.add(s.pid); grew = true; }
  }
  return stats.filter((s) => tree.has(s.pid)).reduce((sum, s) => sum + s.cpu, 0);
}

async function inBrowser(name, url) {
  const browser = await (name === 'firefox'
    ? puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi', executablePath: '/usr/bin/firefox-esr', headless: true })
    : puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] }));
  const runs = [];
  for (let round = 0; round < 3; round++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('wilks-table-ready').length > 0);
    await new Promise((resolve) => setTimeout(resolve, 4000)); // the start settled, the worker's core compiled
    const input = await page.$('#table-file');
    nativeRuns.push(native()); // beside each round: this machine's speed drifts from one minute to the next
    const cpuBefore = treeCpu(browser.process().pid);
    const start = Date.now();
    await input.uploadFile(tableFile);
    await page.waitForFunction(() => document.getElementById('table-progress').hidden &&
      /^Строк/.test(document.getElementById('table-progress-text').textContent), { timeout: 600000, polling: 50 });
    runs.push({ wall: (Date.now() - start) / 1000, cpu: treeCpu(browser.process().pid) - cpuBefore });
    await context.close();
  }
  await browser.close();
  return { cpu: median(runs.map((r) => r.cpu)), wall: median(runs.map((r) => r.wall)),
           nativeCpu: median(nativeRuns.slice(-3).map((r) => r.cpu)), nativeWall: median(nativeRuns.slice(-3).map((r) => r.wall)) };
}

// The site over HTTP, for the worker.
const http = await import('node:http');
const server = http.createServer((request, response) => {
  const file = path.join(site, new URL(request.url, 'http://x').pathname.replace(/\/$/, '/index.html'));
  try {
    const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css' };
    const body = readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
  } catch (e) {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

console.log(`table: ${rows.toLocaleString('en')} rows, ${(text.length / 1e6).toFixed(1)} MB`);
const nativeRuns = [native(), native(), native()];
const nativeCpu = median(nativeRuns.map((r) => r.cpu));
report('wilks-batch --table (native)', nativeCpu, median(nativeRuns.map((r) => r.wall)));
const pieces = await underNode();
report('page code under Node: reading and scoring (WilksTable.run), first run', pieces.first);
report('page code under Node: reading and scoring (WilksTable.run), again', pieces.whole);
report('page code under Node: the core\'s scoreSlice alone', pieces.coreOnly);
const results = {};
for (const name of ['chromium', 'firefox']) {
  results[name] = await inBrowser(name, url);
  report(`the page in ${name} (every process of the browser)`, results[name].cpu, results[name].wall);
}
server.close();
for (const name of Object.keys(results)) {
  const r = results[name];
  console.log(`${name}: the page costs ${(r.cpu / r.nativeCpu).toFixed(1)} times the native scorer's CPU ` +
              `(${per100k(r.cpu)} against ${per100k(r.nativeCpu)}, measured beside it; goal: at most 3), ` +
              `${(r.wall / r.nativeWall).toFixed(1)} times its wall time`);
}
