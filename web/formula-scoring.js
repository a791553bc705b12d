// The calculator's formulas beyond its own Wilks, and the page's workers. Loaded once the page
// is ready (calculator.js): the core with every formula (wilks-core-fast.js), which answers a
// score at once where its quick bound settles the rounding, and a worker that works out the
// rest. A text built to lie near a rounding cut can take the exact path seconds; the page must
// not stop meanwhile, and a running WebAssembly call cannot be interrupted, so a question no
// longer asked ends its worker and a fresh one takes the next.
'use strict';

const WilksScoring = (() => {
  const load = (src) => new Promise((resolve, reject) => {
    const script = Object.assign(document.createElement('script'), { src, async: false, onload: resolve, onerror: reject });
    document.head.append(script);
  });

  let fullCore = null;
  function core() {
    fullCore ??= Promise.all([load('wilks-core-fast-bytes.js'), load('wilks-core-fast.js')]).then(() => WilksCoreFast());
    return fullCore;
  }

  // A worker running table-worker.js. A page opened from disk in Chromium may not start one from
  // a file (its origin is "null"), but may from a blob: the worker's scripts come then as one
  // text in worker-source.js, loaded the first time it is needed. Null where neither can be had.
  let blobUrl = null;
  async function newWorker() {
    try {
      return new Worker('table-worker.js');
    } catch (e) { // not allowed from this origin: from a blob
    }
    try {
      if (!blobUrl) {
        await load('worker-source.js');
        blobUrl = URL.createObjectURL(new Blob([self.wilksWorkerSource], { type: 'text/javascript' }));
      }
      return new Worker(blobUrl);
    } catch (e) {
      return null;
    }
  }

  // Asks a worker for scores the quick bound left open, one question at a time: `answered`
  // gets the worker's answer to the question asked last. Asking anew while a question is being
  // worked out ends that worker; the next question goes to a fresh one.
  class Asker {
    constructor(answered, computeHere) {
      this.answered = answered;
      this.computeHere = computeHere; // where no worker can be had: on the page's thread
      this.worker = null;
      this.asked = null; // { id, key } while a question is being worked out
      this.lastId = 0;
    }

    async ask(args) {
      const key = JSON.stringify(args);
      if (this.asked && this.asked.key === key) return; // on its way already
      this.stop();
      const id = ++this.lastId;
      this.asked = { id, key };
      this.worker ??= newWorker().then((worker) => {
        if (worker) worker.onerror = (event) => { event.preventDefault(); this.failed(); };
        return worker;
      });
      const worker = await this.worker;
      if (!this.asked || this.asked.id !== id) return;
      if (!worker) {
        this.asked = null;
        this.answered(this.computeHere(args));
        return;
      }
      worker.onmessage = ({ data }) => {
        if (!this.asked || data.id !== this.asked.id) return;
        this.asked = null;
        this.answered(data.result);
      };
      worker.postMessage({ type: 'score', id, args });
    }

    // The question asked is no longer wanted: a worker still at it is ended.
    stop() {
      if (!this.asked) return;
      this.asked = null;
      const worker = this.worker;
      this.worker = null;
      worker?.then((w) => w?.terminate());
    }

    failed() { // the worker could not go on (out of memory): the question is answered here
      const asked = this.asked;
      this.stop();
      if (asked) this.answered(this.computeHere(JSON.parse(asked.key)));
    }
  }

  return { core, newWorker, Asker };
})();
