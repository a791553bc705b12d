// The table of a whole meet: pasted from a spreadsheet or opened from a file, shown with its
// scores by every formula (computed by the core in a worker, table-worker.js), sorted by any
// score, and given back in its own row order: copied as tab-separated text that pastes
// straight into the spreadsheet, or downloaded as CSV. Only the rows in view are in the page,
// so a table of a hundred thousand rows scrolls as one of ten.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const section = byId('table-section');
  const pasteBox = byId('table-paste');
  const fileInput = byId('table-file');
  const openButton = byId('table-open');
  const progress = byId('table-progress');
  const progressText = byId('table-progress-text');
  const actions = byId('table-actions');
  const frame = byId('table-frame');
  const view = byId('table-view');
  const scoreTitles = ['Вилкс', 'DOTS', 'IPF GL', 'Вилкс 2020', 'Статус'];

  let table = null; // { id, header, delimiter, fromFile, cells: [], scores: [], count, order, sort }
  let lastId = 0;
  let worker = null;
  let workerFailed = false;
  let pendingText = null; // the last table's text, to score again when the settings change

  function startWorker() {
    if (worker || workerFailed) return worker;
    try {
      worker = new Worker('table-worker.js');
      worker.onmessage = ({ data }) => receive(data);
      worker.onerror = () => { // not allowed here (a page opened from disk): the page scores itself
        worker = null;
        workerFailed = true;
        if (pendingText !== null && table) scoreHere(pendingText, table.id);
      };
    } catch (e) {
      workerFailed = true;
    }
    return worker;
  }

  function settings() {
    const page = window.wilksPage ? window.wilksPage() : null;
    return page ? page.settings : { units: 0, event: 0, equipment: 0, precision: 4, separator: '.' };
  }

  function begin(text, fromFile) {
    pendingText = text;
    const id = ++lastId;
    table = { id, header: null, delimiter: ',', fromFile, cells: [], scores: [], count: 0, order: null,
              sort: null, done: false };
    progress.hidden = false;
    progress.value = 0;
    progressText.textContent = 'Таблица читается…';
    if (startWorker()) worker.postMessage({ id, text, settings: settings() });
    else scoreHere(text, id);
  }

  // Without a worker: the same steps here, a slice of rows between two frames.
  async function scoreHere(text, id) {
    const page = window.wilksPage ? window.wilksPage() : null;
    const core = page ? await page.core : null;
    if (!core || id !== lastId) return;
    const delimiter = WilksTable.findDelimiter(text);
    const records = WilksTable.parse(text, delimiter);
    const columns = WilksTable.findColumns(records);
    const body = columns.header ? records.slice(1) : records;
    receive({ id, type: 'table', delimiter, columns, header: columns.header ? records[0] : null, count: body.length });
    for (let start = 0; start < body.length; start += 500) {
      if (id !== lastId) return;
      const end = Math.min(body.length, start + 500);
      receive({ id, type: 'rows', start, cells: body.slice(start, end),
                scores: WilksTable.score(core, body, columns, settings(), start, end) });
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    receive({ id, type: 'done' });
  }

  function receive(message) {
    if (!table || message.id !== table.id) return;
    if (message.type === 'table') {
      table.header = message.header;
      table.delimiter = message.delimiter;
      table.columns = message.columns;
      table.count = message.count;
      table.width = Math.max(message.header ? message.header.length : 0, 1);
      buildHead();
      frame.hidden = false;
      actions.hidden = false;
    } else if (message.type === 'rows') {
      for (let i = 0; i < message.cells.length; i++) {
        table.cells[message.start + i] = message.cells[i];
        table.scores[message.start + i] = message.scores[i];
        table.width = Math.max(table.width, message.cells[i].length);
      }
      const done = message.start + message.cells.length;
      progress.value = table.count ? done / table.count : 1;
      progressText.textContent = `Посчитано ${done.toLocaleString('ru')} из ${table.count.toLocaleString('ru')} строк`;
      if (message.start === 0) buildHead(); // the width is known now for a table without a header
      render();
    } else if (message.type === 'done') {
      table.done = true;
      progress.hidden = true;
      const found = table.columns;
      const unread = table.scores.filter((s) => s[4] !== 'ОК').length;
      progressText.textContent = found.sex < 0 || found.weight < 0 || found.total < 0
        ? 'Не найдены столбцы пола, веса или суммы: нужны заголовки «Пол», «Вес», «Сумма» (или Sex, BodyweightKg, TotalKg).'
        : `Посчитано строк: ${table.count.toLocaleString('ru')}` + (unread ? `, не посчитано: ${unread.toLocaleString('ru')}` : '') +
          (found.pounds ? ' (веса в фунтах)' : '');
      if (table.sort) sortBy(table.sort.column, table.sort.descending);
      drawRows(); // now, in the same step as the end of the progress
    }
  }

  // --- The view: a real table, only the rows in view --------------------------------------

  function columnTitle(i) {
    return table.header && table.header[i] !== undefined ? table.header[i] : `Столбец ${i + 1}`;
  }

  function buildHead() {
    const row = document.createElement('tr');
    row.setAttribute('aria-rowindex', '1');
    for (let i = 0; i < table.width; i++) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = columnTitle(i);
      row.append(th);
    }
    scoreTitles.forEach((title, k) => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.className = 'score';
      if (k < 4) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = title;
        if (k === 1 || k === 2) button.lang = 'en';
        button.addEventListener('click', () => {
          const descending = !(table.sort && table.sort.column === k && table.sort.descending);
          sortBy(k, descending);
          drawRows();
        });
        th.append(button);
        if (table.sort && table.sort.column === k) th.setAttribute('aria-sort', table.sort.descending ? 'descending' : 'ascending');
      } else {
        th.textContent = title;
      }
      row.append(th);
    });
    view.tHead.replaceChildren(row);
    view.setAttribute('aria-colcount', String(table.width + scoreTitles.length));
    view.setAttribute('aria-rowcount', String(table.count + 1));
  }

  let rowHeight = 0;
  let rendering = false;
  function render() {
    if (rendering || !table) return;
    rendering = true;
    requestAnimationFrame(() => {
      rendering = false;
      drawRows();
    });
  }

  function drawRows() {
    const body = view.tBodies[0];
    const available = table.cells.length;
    if (!rowHeight) rowHeight = parseFloat(getComputedStyle(view).fontSize) * 1.9;
    const headHeight = view.tHead.offsetHeight;
    const first = Math.max(0, Math.floor((frame.scrollTop - headHeight) / rowHeight) - 5);
    const last = Math.min(available, first + Math.ceil(frame.clientHeight / rowHeight) + 10);
    const rows = [];
    const spacer = (height) => {
      const tr = document.createElement('tr');
      tr.className = 'spacer';
      tr.setAttribute('aria-hidden', 'true');
      const td = document.createElement('td');
      td.colSpan = table.width + scoreTitles.length;
      td.style.height = `${height}px`;
      tr.append(td);
      return tr;
    };
    rows.push(spacer(first * rowHeight));
    for (let position = first; position < last; position++) {
      const index = table.order ? table.order[position] : position;
      const cells = table.cells[index];
      const scores = table.scores[index];
      const tr = document.createElement('tr');
      tr.setAttribute('aria-rowindex', String(position + 2));
      if (scores && scores[4] !== 'ОК') tr.className = 'unscored';
      for (let i = 0; i < table.width; i++) {
        const td = document.createElement('td');
        td.textContent = cells[i] ?? '';
        tr.append(td);
      }
      for (let k = 0; k < 5; k++) {
        const td = document.createElement('td');
        td.className = k < 4 ? 'score' : 'status';
        td.textContent = scores ? scores[k] : '';
        tr.append(td);
      }
      rows.push(tr);
    }
    rows.push(spacer(Math.max(0, available - last) * rowHeight));
    body.replaceChildren(...rows);
    const drawn = body.rows[1];
    if (drawn && drawn.offsetHeight && Math.abs(drawn.offsetHeight - rowHeight) > 0.5) {
      rowHeight = drawn.offsetHeight; // the real height, for the next frame
      render();
    }
  }
  frame.addEventListener('scroll', render);
  window.addEventListener('resize', render);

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
    let digits = (whole + (point < 0 ? '' : t.slice(point + 1))).replace(/^0+/, '');
    const leading = (whole + (point < 0 ? '' : t.slice(point + 1))).length - digits.length;
    digits = digits.replace(/0+$/, '');
    if (!digits) return { sign: 0, place: 0, digits: '' };
    return { sign: negative ? -1 : 1, place: whole.length - leading + exponent, digits };
  }

  function compareKeys(a, b) {
    if (a === null || b === null) return a === b ? 0 : a === null ? 1 : -1; // empty scores last
    if (a.sign !== b.sign) return a.sign - b.sign;
    if (a.sign === 0) return 0;
    let c = a.place !== b.place ? a.place - b.place : a.digits < b.digits ? -1 : a.digits > b.digits ? 1 : 0;
    return a.sign * Math.sign(c);
  }

  function sortBy(column, descending) {
    const separator = settings().separator.length === 1 ? settings().separator : '.';
    const keys = table.scores.map((s) => decimalKey(s ? s[column] : '', separator));
    const order = keys.map((_, i) => i);
    order.sort((a, b) => {
      const ka = keys[a], kb = keys[b];
      if (ka === null || kb === null) return compareKeys(ka, kb) || a - b;
      return (descending ? compareKeys(kb, ka) : compareKeys(ka, kb)) || a - b;
    });
    table.order = order;
    table.sort = { column, descending };
    buildHead();
    frame.scrollTop = 0;
  }

  // --- Giving it back, in its own row order -------------------------------------------------

  function asField(value, delimiter) {
    return /["\r\n]/.test(value) || value.includes(delimiter) ? `"${value.replaceAll('"', '""')}"` : value;
  }

  function textOf(delimiter, lineEnd) {
    const lines = [];
    const titles = [...Array(table.width).keys()].map((i) => table.header ? table.header[i] ?? '' : null);
    if (table.header) lines.push([...titles, ...scoreTitles].map((v) => asField(v, delimiter)).join(delimiter));
    for (let i = 0; i < table.cells.length; i++) {
      const cells = table.cells[i];
      const row = [...Array(table.width).keys()].map((c) => cells[c] ?? '');
      lines.push([...row, ...(table.scores[i] || ['', '', '', '', ''])].map((v) => asField(v, delimiter)).join(delimiter));
    }
    return lines.join(lineEnd) + lineEnd;
  }

  byId('table-copy').addEventListener('click', async () => {
    if (!table) return;
    const text = textOf('\t', '\n');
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
    progressText.textContent = `Скопировано строк: ${table.cells.length.toLocaleString('ru')}. Вставьте их в таблицу.`;
  });

  byId('table-download').addEventListener('click', () => {
    if (!table) return;
    const delimiter = table.fromFile ? table.delimiter : settings().separator === ',' ? ';' : ',';
    const blob = new Blob(['\uFEFF' + textOf(delimiter, '\r\n')], { type: 'text/csv;charset=utf-8' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'очки.csv';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // --- Taking a table in: a paste, an opened file or a dropped one ---------------------------

  pasteBox.addEventListener('paste', (event) => {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!text) return;
    event.preventDefault(); // the text goes to the table, not into the box
    begin(text, false);
  });

  async function readFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const encoding = bytes[0] === 0xFF && bytes[1] === 0xFE ? 'utf-16le'
      : bytes[0] === 0xFE && bytes[1] === 0xFF ? 'utf-16be' : 'utf-8';
    begin(new TextDecoder(encoding).decode(bytes), true);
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

  // The page's settings changed (precision, units, IPF GL category, separator): score again.
  document.addEventListener('wilks-settings', () => {
    if (pendingText !== null && table) begin(pendingText, table.fromFile);
  });
  performance.mark('wilks-table-ready');
})();
