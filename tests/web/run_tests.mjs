// Runs a suite's cases in each browser (WILKS_BROWSERS, both by default): the two browsers'
// sequences side by side, so that one's waits (a page loading, a worker starting) are the
// other's time to work; then the cases that measure (`alone`), one browser at a time. Each
// case's result is printed as it ends, with its time.
//
//   WILKS_PAGE_TEST=pattern   only the cases whose name matches
//   WILKS_ONE_BROWSER_AT_A_TIME=1   one browser after the other
import * as B from './browsers.mjs';

export async function runTests(tests, suite) {
  const chosen = tests.filter((t) => new RegExp(process.env.WILKS_PAGE_TEST ?? '').test(t.name));
  let failed = 0, passed = 0;
  const runIn = (cases) => async (browser) => {
    for (const { name, body } of cases) {
      const started = Date.now();
      try {
        await body(browser);
        passed++;
        console.log(`ok   ${browser}: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (error) {
        failed++;
        console.log(`FAIL ${browser}: ${name}\n${error.stack ?? error}`);
      }
    }
  };
  const together = runIn(chosen.filter((t) => !t.alone));
  if (process.env.WILKS_ONE_BROWSER_AT_A_TIME) {
    for (const browser of B.browserNames) await together(browser);
  } else {
    await Promise.all(B.browserNames.map(together));
  }
  for (const browser of B.browserNames) await runIn(chosen.filter((t) => t.alone))(browser);
  console.log(`${suite}: ${passed} passed, ${failed} failed`);
  return failed;
}
