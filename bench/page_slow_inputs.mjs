// The slowest inputs we know for each formula (bench/slow_inputs.py) in the page's core: the
// core with every formula (wilks-core-fast.js), the one the page's worker works the exact path
// out with, under Node and in both browsers (Chromium and Firefox ESR, each in the page itself),
// and what its quick answer costs on the page's thread. Prints milliseconds, the median of
// three calls each.
//
//   node bench/page_slow_inputs.mjs SITE_FOLDER INPUTS.tsv
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [site, inputsFile] = process.argv.slice(2).map((p) => path.resolve(p));
const testsFolder = new URL('../tests/web/', import.meta.url);
const B = await import(new URL('browsers.mjs', testsFolder));
const formulas = ['wilks', 'dots', 'gl', 'wilks2020', 'ipf', 'glossbrenner', 'schwartzmalone', 'reshel', 'nasa', 'ah',
                  'mcculloch'];
const inputs = readFileSync(inputsFile, 'utf8').trim().split('\n').map((line) => {
  const [name, sex, weight, total] = line.split('\t');
  return { name, args: [formulas.indexOf(name), 0, 0, 0, false, '', Number(sex), weight, total, 4, '.'] };
});

// In the page or under Node alike: each input three times, by the whole path and the quick one.
function timeAll(core, inputs) {
  const median = (xs) => xs.sort((a, b) => a - b)[1];
  return inputs.map(({ name, args }) => {
    const whole = [], quick = [];
    let answer = null;
    for (let i = 0; i < 3; i++) {
      let start = performance.now();
      answer = core.score(...args, false);
      whole.push(performance.now() - start);
      start = performance.now();
      core.score(...args, true);
      quick.push(performance.now() - start);
    }
    return { name, whole: median(whole), quick: median(quick), score: answer.score };
  });
}

const results = {};
const WilksCoreFast = createRequire(import.meta.url)(path.join(site, 'wilks-core-fast.js'));
results.node = timeAll(await WilksCoreFast(), inputs);
const server = await B.serve(site);
for (const browser of B.browserNames) {
  const page = await B.open(browser, { url: server.url });
  // The same function in the page (a text the browser's debugger runs: the page's own policy
  // forbids making functions of text).
  results[browser] = await page.evaluate(`window.wilksPage().fullCore()
    .then((core) => (${timeAll.toString()})(core, ${JSON.stringify(inputs)}))`);
  await B.close(page);
}
await B.closeBrowsers();
await server.stop();

const columns = Object.keys(results);
console.log(`ms per score, median of 3: the whole path (the worker's) / the quick answer (the page's thread)`);
console.log(['formula', ...columns].map((c) => c.padEnd(18)).join(''));
inputs.forEach(({ name }, i) => {
  const cells = columns.map((c) => `${results[c][i].whole.toFixed(0)} / ${results[c][i].quick.toFixed(1)}`);
  console.log([name, ...cells].map((c) => c.padEnd(18)).join(''), results.node[i].score);
});
