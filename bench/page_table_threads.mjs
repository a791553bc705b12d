// Where the page's CPU goes while it scores a table: the CPU seconds of every thread of the
// browser (from /proc, summed by process type and thread name: the table's worker, the page's
// own thread, the engine's compiler and collector threads...), for the first table a fresh
// page scores and for the same table scored again in that page (the code compiled and
// optimized by then).
//
//   node bench/page_table_threads.mjs SITE_FOLDER TABLE.csv [chromium|firefox]
// (make the table as bench/page_table_compare.sh does; the page built by scripts/web.sh.)
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import * as B from '../tests/web/browsers.mjs';

const [site, table] = process.argv.slice(2, 4).map((a) => path.resolve(a));
const browser = process.argv[4] ?? 'chromium';

// The CPU seconds of each thread of the browser's processes, by "process-type thread-name".
function threads() {
  const seconds = new Map();
  for (const pid of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    let command;
    try {
      command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch (e) { continue; }
    if (!/chromium|firefox/.test(command) || Number(pid) === process.pid) continue;
    // Chromium's --type=renderer...; Firefox's content processes end their command with their kind ("tab").
    const type = command.match(/--type=([a-z-]+)/)?.[1] ??
                 (/-contentproc/.test(command) ? command.split(/[\0 ]/).filter(Boolean).at(-1) : 'main');
    let tasks;
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch (e) { continue; }
    for (const task of tasks) {
      try {
        const stat = readFileSync(`/proc/${pid}/task/${task}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/[#\d]+$/, '');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const key = `${type} ${name}`;
        seconds.set(key, (seconds.get(key) ?? 0) + (Number(fields[11]) + Number(fields[12])) / 100);
      } catch (e) { /* gone */ }
    }
  }
  return seconds;
}

const server = await B.serve(site);
const page = await B.open(browser, { url: server.url });
await new Promise((resolve) => setTimeout(resolve, 4000)); // the start settled
for (const round of ['first table', 'the same again']) {
  const before = threads();
  const start = Date.now();
  await B.openFile(page, table);
  await page.waitForFunction(() => !document.getElementById('table-progress').hidden, { polling: 'mutation' });
  await B.tableDone(page);
  const after = threads();
  const spent = [...after].map(([key, s]) => [key, s - (before.get(key) ?? 0)]).filter(([, s]) => s >= 0.02)
    .sort((a, b) => b[1] - a[1]);
  const total = spent.reduce((sum, [, s]) => sum + s, 0);
  console.log(`${browser}, ${round}: ${total.toFixed(2)} CPU s, ${((Date.now() - start) / 1000).toFixed(2)} wall s`);
  for (const [key, s] of spent) console.log(`  ${s.toFixed(2).padStart(5)}  ${key}`);
}
await B.close(page);
await B.closeBrowsers();
await server.stop();
