// The table of a whole meet: pasted from a spreadsheet or opened from a file, read as the
// batch scorer reads it (table-sheet.js and the core), scored by every formula in a worker
// (table-worker.js), shown with the name, the score of the formula chosen above and the status
// first, then the other scores, sorted by any score, and given back in its own row order:
// copied as tab-separated text, or downloaded as the file it came from with the score columns
// added (table-export.js). Only the rows in view are in the page, so a table of a hundred
// thousand rows scrolls as one of ten.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const S = WilksSheet;
  const section = byId('table-section');
  const pasteBox = byId('table-paste');
  const fileInput = byId('table-file');
  const openButton = byId('table-open');
  const progress = byId('table-progress');
  const progressText = byId('table-progress-text');
  const actions = byId('table-actions');
  const actionNote = byId('table-action-note');
  const frame = byId('table-frame');
  const view = byId('table-view');
  const STATUS = WilksExport.scoreTitles.length - 1; // the scores' columns come before it
  const titles = () => (table ? WilksExport.titlesFor(table) : WilksExport.scoreTitles);

  // { id, text, source, delimiter, columns, separator, header, headerEnd, starts, scores, counts,
  //   limit, width, done, order, sort, wantedSort, ageAdjusted, rivals, scorable, notUnderstood }
  let table = null;
  let lastId = 0;
  let worker = null; // a promise of the worker, or of null where none can be had

  // The table's worker (a page opened from disk in Chromium gets one made from a blob:
  // formula-scoring.js); where no worker can be had, the page scores the table itself.
  function startWorker() {
    worker ??= window.wilksPage().newWorker().then((started) => {
      if (!started) return null;
      started.onmessage = ({ data }) => receive(data);
      started.onerror = (event) => { // it could not go on: the page scores the table itself
        event.preventDefault();
        worker = Promise.resolve(null);
        if (table && !table.done) scoreHere(table.text, table.id);
      };
      return started;
    });
    return worker;
  }

  const settings = () => window.wilksPage().settings;

  // A new table: `source` says where it came from ({ file name, encoding, byte-order mark } or
  // a paste), for giving it back the same way; `utf8`, a file's bytes where they are its text as
  // UTF-8, is handed to the worker, which reads them as they are (a copy of megabytes, of the
  // text or of the bytes, costs more than reading them); scored again, the table goes as text.
  function begin(text, source, utf8 = null) {
    const id = ++lastId;
    const rank = WilksPlaces.choice();
    table = { id, text, source, header: null, headerEnd: 0, starts: [], scores: new S.ScoreLines(),
              counts: { lifters: 0, full: 0, none: 0 }, limit: 0, width: 1,
              done: false, order: null, sort: null, wantedSort: null, ageAdjusted: settings().ageAdjusted,
              precision: settings().precision, notUnderstood: [], unclosedAt: undefined, places: null, rank: null,
              kept: null };
    progress.hidden = false;
    progress.removeAttribute('value'); // busy, amount unknown yet
    progressText.textContent = 'Таблица читается…';
    setActions();
    startWorker().then((started) => {
      if (id !== lastId) return;
      if (started && utf8) started.postMessage({ id, utf8, settings: { ...settings(), rank } }, [utf8.buffer]);
      else if (started) started.postMessage({ id, text, settings: { ...settings(), rank } });
      else scoreHere(text, id, rank);
    });
  }

  // Without a worker: the same steps here, a slice of rows between two frames, by the page's
  // core with every formula (calculator.js loads it once the page is ready).
  async function scoreHere(text, id, rank = WilksPlaces.choice()) {
    const core = await window.wilksPage().fullCore();
    if (id !== lastId) return;
    const kept = await WilksTable.run(core, { text }, { ...settings(), rank }, (message) => receive({ id, ...message }),
      () => new Promise((resolve) => setTimeout(() => resolve(id === lastId), 0)), 500);
    if (kept && table && table.id === id) {
      table.kept = kept;
      askPlaces(); // the rules changed while the table was scored
    }
  }

  // --- Places: the core's, by the rules chosen (table-places.js) ----------------------------

  const sameRank = (a, b) => JSON.stringify(a) === JSON.stringify(b);

  // The places by the rules chosen now, once the table is scored: asked of the worker that
  // scored it (or, without one, of the page's core).
  async function askPlaces() {
    WilksPlaces.describe(table ? table.precision : settings().precision);
    if (!table || !table.done) return;
    const rank = WilksPlaces.choice();
    if (sameRank(rank, table.rank)) return;
    if (!rank) {
      receive({ id: table.id, type: 'places', rank: null, places: '' });
      return;
    }
    const id = table.id;
    progressText.textContent = `Места считаются (${rank.needed ? 'с суммами для 1-го места, ' : ''}строк: ` +
                               `${rowCount().toLocaleString('ru')})…`;
    const started = await worker;
    if (!table || table.id !== id) return;
    if (started) { // the scores are the page's: a copy goes with the question
      const scores = table.scores.slices.map(({ bytes, ends }) => ({ bytes: bytes.slice(), ends: ends.slice() }));
      started.postMessage({ id, type: 'place', rank, scores },
                          scores.flatMap(({ bytes, ends }) => [bytes.buffer, ends.buffer]));
    } else {
      if (!table.kept) return; // still being scored here: the places come at its end
      const core = await window.wilksPage().fullCore();
      receive({ id, type: 'places', rank, places: WilksTable.place(core, table.kept, rank, table.scores) });
    }
  }
  WilksPlaces.onChange(askPlaces);

  function receive(message) {
    if (!table || message.id !== table.id) return;
    if (message.type === 'table') {
      Object.assign(table, { delimiter: message.delimiter, columns: message.columns, separator: message.separator,
                             separatorSource: message.separatorSource, header: message.header, rivals: message.rivals,
                             scorable: message.scorable, headerEnd: message.headerEnd,
                             headerUnclosed: message.headerUnclosed,
                             width: Math.max(1, message.header?.length ?? 0) });
      WilksPlaces.setHeader(message.header, message.columns);
      WilksPlaces.show(message.scorable);
      WilksPlaces.describe(table.precision);
      buildHead();
      frame.hidden = WilksExport.empty(table); // said so, and no headings over no rows
      actions.hidden = false;
    } else if (message.type === 'rows') {
      for (const start of message.starts) table.starts.push(start);
      table.scores.push(message.scoreBytes, message.scoreEnds);
      for (const what of ['lifters', 'full', 'none']) table.counts[what] += message.counts[what];
      table.limit = message.next;
      for (const [what, value] of message.notUnderstood) {
        if (!table.notUnderstood.some(([w, v]) => w === what && v.toLowerCase() === value.toLowerCase())) {
          table.notUnderstood.push([what, value]);
        }
      }
      const wider = message.width > table.width;
      if (wider) {
        table.width = message.width; // a row wider than any before: its columns get headings
        buildHead();
      }
      // The progress follows four times a second and the rows in view once (a wide table laid out
      // again at every slice cost the page more than the scoring).
      const now = performance.now();
      if (wider || !(now - table.progressAt < 250)) {
        table.progressAt = now;
        progress.value = table.text.length ? message.next / table.text.length : 1;
        progressText.textContent = `Посчитано строк: ${table.starts.length.toLocaleString('ru')}…` + sortNote();
      }
      if (wider || !(now - table.drawnAt < 1000)) {
        table.drawnAt = now;
        render(wider);
      }
    } else if (message.type === 'places') {
      if (!sameRank(message.rank, WilksPlaces.choice())) return; // asked by other rules since
      table.rank = message.rank;
      table.places = message.rank && message.places ? message.places.slice(0, -1).split('\n') : null; // a line a row
      if (table.done) {
        progressText.textContent = WilksExport.summary(table);
        buildHead();
        drawRows();
        setActions();
      }
    } else if (message.type === 'done') {
      table.done = true;
      table.unclosedAt = message.unclosedAt;
      progress.hidden = true;
      progressText.textContent = WilksExport.summary(table);
      setActions();
      if (table.wantedSort) { // asked while rows were coming: the order now
        sortBy(table.wantedSort.column, table.wantedSort.descending);
        buildHead();
        drawRows();
      } else {
        // The rows in view now, in the same step as the end of the progress; built again only
        // where they are not those drawn (a wide table's rows cost tens of milliseconds to lay out).
        view.setAttribute('aria-rowcount', String(rowCount() + 1));
        drawRows(false);
      }
      askPlaces(); // the rules changed while the table was scored
    }
  }

  const sortNote = () => (table.wantedSort
    ? ` Строки будут упорядочены по «${titles()[table.wantedSort.column]}», когда таблица будет посчитана.` : '');

  // --- The view: a real table, only the rows in view; the name and the scores first ----------

  const rowCount = () => table.starts.length;
  function recordText(index) {
    const start = table.starts[index];
    const end = index + 1 < rowCount() ? table.starts[index + 1] : table.limit;
    return table.text.slice(start, end - S.lineEndLength(table.text, start, end));
  }
  const valuesOf = (index) => S.splitRecord(recordText(index), table.delimiter).map(S.valueOf);

  // The view's columns: the name, the score of the formula chosen above and the status, the
  // other scores, then the table's own.
  function viewColumns() {
    const name = table.columns.name;
    const chosen = table.places ? table.rank.formula : settings().formula; // the score placed by, beside its place
    const cells = [...Array(table.width).keys()].filter((i) => i !== name).map((i) => ({ cell: i }));
    const others = [...Array(STATUS).keys()].filter((k) => k !== chosen).map((k) => ({ score: k }));
    const places = !table.places ? [] : table.rank.needed ? [{ place: true }, { needed: true }] : [{ place: true }];
    const scores = [...places, { score: chosen }, { score: STATUS }, ...others];
    return name >= 0 && name < table.width ? [{ cell: name }, ...scores, ...cells] : [...scores, ...cells];
  }

  // Latin names are read out in English; the others are Russian.
  const english = (title) => /^[A-Z0-9 ]+$/.test(title);

  function buildHead() {
    const row = document.createElement('tr');
    row.setAttribute('aria-rowindex', '1');
    const named = titles();
    const columns = viewColumns();
    for (const column of columns) {
      const th = document.createElement('th');
      th.scope = 'col';
      if (column.place) {
        th.className = 'place';
        th.textContent = WilksExport.placeTitles(table)[0];
      } else if (column.needed) {
        th.className = 'place';
        th.textContent = WilksExport.placeTitles(table)[1];
      } else if (column.score === undefined) {
        th.textContent = shown(table.header?.[column.cell] ?? `Столбец ${column.cell + 1}`);
      } else if (column.score < STATUS) {
        const k = column.score;
        th.className = 'score';
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = named[k];
        if (english(named[k])) button.lang = 'en';
        button.addEventListener('click', () => {
          const now = table.sort ?? table.wantedSort;
          const descending = !(now && now.column === k && now.descending);
          if (!table.done) { // the order waits for the last row
            table.wantedSort = { column: k, descending };
            progressText.textContent = sortNote().trim();
            return;
          }
          sortBy(k, descending);
          buildHead();
          drawRows();
        });
        th.append(button);
        if (table.sort && table.sort.column === k) th.setAttribute('aria-sort', table.sort.descending ? 'descending' : 'ascending');
      } else {
        th.className = 'status';
        th.textContent = named[STATUS];
      }
      row.append(th);
    }
    view.tHead.replaceChildren(row);
    view.setAttribute('aria-colcount', String(columns.length));
    view.setAttribute('aria-rowcount', table.done ? String(rowCount() + 1) : '-1');
  }

  let rowHeight = 0;
  let rendering = false;
  let renderForced = false;
  function render(force = true) {
    renderForced ||= force;
    if (rendering || !table) return;
    rendering = true;
    requestAnimationFrame(() => {
      rendering = false;
      const forced = renderForced;
      renderForced = false;
      drawRows(forced);
    });
  }

  // A cell's text as the view shows it: a megabyte pasted as one cell would cost the browser
  // seconds to lay out on one line; its first 300 characters say what it is (copied and
  // downloaded, it is whole).
  const shown = (text) => (text.length > 300 ? `${text.slice(0, 300)}…` : text);

  // The rows drawn last: while rows arrive below the view, only the spacer under them grows
  // (a wide table's rows cost a frame tens of milliseconds to build again).
  let drawn = null;

  function drawRows(force = true) {
    if (!table || !table.columns) return;
    const body = view.tBodies[0];
    const available = table.order ? table.order.length : rowCount();
    const columns = viewColumns();
    if (!rowHeight) rowHeight = parseFloat(getComputedStyle(view).fontSize) * 1.9;
    const headHeight = view.tHead.offsetHeight;
    const first = Math.min(available, Math.max(0, Math.floor((frame.scrollTop - headHeight) / rowHeight) - 5));
    const last = Math.min(available, first + Math.ceil(frame.clientHeight / rowHeight) + 10);
    if (!force && drawn && drawn.table === table && drawn.first === first && drawn.last === last &&
        drawn.order === table.order && body.lastElementChild) {
      body.lastElementChild.firstElementChild.style.height = `${Math.max(0, available - last) * rowHeight}px`;
      return;
    }
    drawn = { table, first, last, order: table.order };
    const spacer = (height) => {
      const tr = document.createElement('tr');
      tr.className = 'spacer';
      tr.setAttribute('aria-hidden', 'true');
      const td = document.createElement('td');
      td.colSpan = columns.length;
      td.style.height = `${height}px`;
      tr.append(td);
      return tr;
    };
    const rows = [spacer(first * rowHeight)];
    for (let position = first; position < last; position++) {
      const index = table.order ? table.order[position] : position;
      const values = valuesOf(index);
      const scores = table.scores.row(index);
      const tr = document.createElement('tr');
      tr.setAttribute('aria-rowindex', String(position + 2));
      if (scores[STATUS] !== 'ОК' && scores[STATUS] !== '') tr.className = 'unscored';
      const { place, tie, needed } = WilksExport.standingOf(table, index);
      for (const column of columns) {
        const td = document.createElement('td');
        if (column.place) {
          td.className = 'place';
          td.textContent = place;
        } else if (column.needed) {
          td.className = 'score';
          td.textContent = needed;
        } else if (column.score === undefined) {
          td.textContent = shown(values[column.cell] ?? '');
        } else {
          td.className = column.score < STATUS ? 'score' : 'status';
          td.textContent = column.score === STATUS && tie ? `${scores[STATUS]}; ${tie}` : scores[column.score];
          if (column.score === STATUS && td.textContent.length > 20) td.title = td.textContent;
        }
        tr.append(td);
      }
      rows.push(tr);
    }
    rows.push(spacer(Math.max(0, available - last) * rowHeight));
    body.replaceChildren(...rows);
    const firstRow = body.rows[1];
    if (firstRow && firstRow.offsetHeight && Math.abs(firstRow.offsetHeight - rowHeight) > 0.5) {
      rowHeight = firstRow.offsetHeight; // the real height, for the next frame
      render();
    }
  }
  frame.addEventListener('scroll', () => render(false));
  window.addEventListener('resize', () => render());

  // --- Sorting by a score: compared as decimal texts, never as binary numbers ----------------

  function decimalKey(text, separator) {
    if (!text) return null;
    let t = text.trim();
    const negative = t.startsWith('-');
    if (negative || t.startsWith('+')) t = t.slice(1);
    let exponent = 0;
    const e = t.search(/[eE]/);
    if (e >= 0) {
      exponent = parseInt(t.slice(e + 1), 10);
      t = t.slice(0, e);
    }
    const point = t.indexOf(separator);
    const whole = point < 0 ? t : t.slice(0, point);
    const all = whole + (point < 0 ? '' : t.slice(point + 1));
    const significant = all.replace(/^0+/, '');
    const digits = significant.replace(/0+$/, '');
    if (!digits) return { sign: 0, place: 0, digits: '' };
    return { sign: negative ? -1 : 1, place: whole.length - (all.length - significant.length) + exponent, digits };
  }

  // A decimal key as one string that compares as the numbers do: the sign class, then for a
  // positive number its place and digits (a shorter digit string, its prefix, is smaller: " "
  // ends it), for a negative one the same with every digit's complement (and "~" at its end).
  function sortableKey(key) {
    if (key === null) return null;
    if (key.sign === 0) return '1';
    const place = String(key.sign > 0 ? 50000 + key.place : 50000 - key.place).padStart(6, '0');
    if (key.sign > 0) return `2${place}${key.digits} `;
    return `0${place}${key.digits.replace(/\d/g, (d) => String(9 - Number(d)))}~`;
  }

  function sortBy(column, descending) {
    const keys = new Array(table.scores.length);
    for (let i = 0; i < keys.length; i++) keys[i] = sortableKey(decimalKey(table.scores.row(i)[column], table.separator));
    const order = keys.map((_, i) => i);
    order.sort((a, b) => {
      const ka = keys[a], kb = keys[b];
      if (ka === null || kb === null) return ka === kb ? a - b : ka === null ? 1 : -1; // empty scores last
      if (ka === kb) return a - b;
      return (ka < kb) === !descending ? -1 : 1;
    });
    table.order = order;
    table.sort = { column, descending };
    table.wantedSort = null;
    frame.scrollTop = 0;
  }

  // --- Giving it back: only a whole table ---------------------------------------------------

  function setActions() {
    const ready = table && table.done && WilksExport.scorable(table);
    for (const id of ['table-copy', 'table-download']) byId(id).disabled = !ready;
    byId('table-protocol').disabled = !(ready && table.places);
    actionNote.textContent = !table ? '' : !table.done
      ? 'Копировать и скачать можно будет, когда вся таблица будет посчитана.'
      : ready ? '' : 'Копировать и скачивать нечего: очки не посчитаны.';
  }

  byId('table-copy').addEventListener('click', async () => {
    if (!table || !table.done) return;
    const { text, rows } = WilksExport.forClipboard(table, valuesOf, recordText);
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) { // no clipboard permission: the old way, through a selection
      const scratch = document.createElement('textarea');
      scratch.value = text;
      document.body.append(scratch);
      scratch.select();
      document.execCommand('copy');
      scratch.remove();
    }
    actionNote.textContent = `Скопировано строк: ${rows.toLocaleString('ru')}, столбцы через табуляцию. ` +
                             'Вставьте их в электронную таблицу.';
  });

  byId('table-download').addEventListener('click', () => {
    if (!table || !table.done) return;
    const file = WilksExport.forDownload(table, valuesOf, recordText);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([file.bytes], { type: file.type }));
    link.download = file.name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    actionNote.textContent = file.said;
  });

  // --- Taking a table in: a paste, an opened file or a dropped one ---------------------------

  pasteBox.addEventListener('paste', (event) => {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!text) return;
    event.preventDefault(); // the text goes to the table, not into the box
    begin(text, { paste: true });
  });

  async function readFile(file) {
    const decoded = S.decode(new Uint8Array(await file.arrayBuffer()));
    begin(decoded.text, { name: file.name, encoding: decoded.encoding, byteOrderMark: decoded.byteOrderMark },
          decoded.utf8);
  }

  openButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length) readFile(fileInput.files[0]);
    fileInput.value = '';
  });
  section.addEventListener('dragover', (event) => {
    event.preventDefault();
    section.classList.add('dropping');
  });
  section.addEventListener('dragleave', () => section.classList.remove('dropping'));
  section.addEventListener('drop', (event) => {
    event.preventDefault();
    section.classList.remove('dropping');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) readFile(file);
  });

  // The page's settings changed (precision, units, category, age, separator): score again.
  // Another formula chosen: its scores come first.
  document.addEventListener('wilks-settings', () => {
    if (table) begin(table.text, table.source);
  });
  document.addEventListener('wilks-formula', () => {
    if (!table || !table.columns) return;
    buildHead();
    drawRows();
  });
  // What the protocol prints (table-protocol.js).
  window.wilksTableView = () => ({ table, valuesOf });

  // The worker starts once the page is idle (not while its first paint is still due): its core
  // compiled before a table comes.
  if (window.requestIdleCallback) requestIdleCallback(() => startWorker(), { timeout: 3000 });
  else setTimeout(startWorker, 1000);
  performance.mark('wilks-table-ready');
})();
