// The protocol of a placed table, for printing (or saving as PDF from the print dialog): the
// title and the meet's name as typed, the score and its formula named, the rules of places in
// words, then each group in its own section, on its own pages, its lifters in the order of
// their places (the core's: table.js), ties and lifters without a place marked. A4 portrait;
// the group's title and the column headings head every page (style.css).
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const view = byId('protocol');
  const sheet = byId('protocol-sheet');
  const titleInput = byId('protocol-title');
  const meetInput = byId('protocol-meet');
  const STATUS = WilksExport.scoreTitles.length - 1;

  // Each score's formula, named in full.
  const formulas = ['формула Вилкса', 'формула DOTS', 'формула IPF GL (Good Lift)', 'формула Вилкса 2020 года',
                    'формула очков IPF', 'формула Глоссбреннера', 'формулы Шварца (мужчины) и Мэлоун (женщины)',
                    'формула Решеля', 'формула NASA', 'формула AH (Халечко)',
                    'формула Маккаллоха (Вилкс с возрастным коэффициентом)'];
  // How a tie was decided (places_binding.cpp), as the protocol marks it.
  const tieMarks = ['', 'равные очки: выше более лёгкий', 'равные очки и вес: место поделено',
                    'равные очки и вес: выше тот, кто раньше в таблице'];

  const element = (tag, className, text) => {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  };

  // The table's lifters in their groups, in the order the groups first come in the table; in
  // each, the placed in the order of their places (a shared place in row order, as the core
  // orders it), then those without a place.
  function groupsOf(table, valuesOf) {
    const c = table.columns;
    const rank = table.rank;
    const columns = [...(rank.defaults ? [c.sex, c.event, c.equipment] : []), ...rank.columns];
    const groups = new Map();
    for (let index = 0; index < table.scores.length; index++) {
      const scores = table.scores.row(index);
      if (scores[STATUS] === '') continue; // a blank line, a heading: no lifter
      const values = valuesOf(index);
      const cells = columns.map((column) => (column < 0 ? '' : (values[column] ?? '').replace(/^[ \t]+|[ \t]+$/g, '')));
      const key = cells.join('\x1F');
      if (!groups.has(key)) groups.set(key, { cells, rows: [] });
      const { place, decided, needed } = WilksExport.standingOf(table, index);
      groups.get(key).rows.push({ index, values, scores, place: place ? Number(place) : 0, decided, needed });
    }
    for (const group of groups.values()) {
      group.rows.sort((a, b) => (a.place || Infinity) - (b.place || Infinity) || a.index - b.index);
    }
    return { columns, groups: [...groups.values()] };
  }

  // A group's title in Russian: its sex, event and equipment in words, as the core reads them
  // (a value it does not understand as written), then the other columns' "Name: value".
  const sexes = ['Мужчины', 'Женщины'];
  const events = ['Троеборье', 'Жим лёжа', 'Присед', 'Становая тяга', 'Присед и жим лёжа', 'Присед и становая тяга',
                  'Жим лёжа и становая тяга'];
  const equipments = ['Без экипировки', 'В экипировке'];
  function groupTitle(core, table, columns, cells) {
    const c = table.columns;
    const words = new Map([[c.sex, (v) => sexes[core.sexOf(v)]], [c.event, (v) => events[core.eventOf(v)]],
                           [c.equipment, (v) => equipments[core.equipmentOf(v)]]]);
    const parts = [];
    columns.forEach((column, k) => {
      if (column < 0 || !cells[k]) return;
      const word = words.get(column)?.(cells[k]);
      parts.push(word ?? `${table.header?.[column] ?? `Столбец ${column + 1}`}: ${cells[k]}`);
    });
    return parts.length ? parts.join(' · ') : columns.length ? 'Группа не указана' : 'Абсолютный зачёт';
  }

  // The groups' titles. Groups are told apart by their cells as written ("M" and "МУЖ", "Raw"
  // and "Wraps" are groups of their own): where two groups read alike in words, their cells
  // follow, so that no reader takes them for one group with two winners.
  function groupTitles(core, table, columns, groups) {
    const titles = groups.map((group) => groupTitle(core, table, columns, group.cells));
    const count = new Map();
    for (const title of titles) count.set(title, (count.get(title) ?? 0) + 1);
    return titles.map((title, k) => (count.get(title) > 1
      ? `${title} (${groups[k].cells.filter(Boolean).join(', ')})` : title));
  }

  // Why a lifter has no place: the table's own mark, or the status.
  function withoutPlace(table, row) {
    const own = table.columns.place;
    const mark = own >= 0 ? (row.values[own] ?? '').trim() : '';
    if (mark && core.outOfCompetition(mark)) return `вне зачёта (${mark})`;
    return row.scores[STATUS] === 'ОК' ? 'нет очков' : `нет очков: ${row.scores[STATUS]}`;
  }

  let core = null; // the page's, with the sheet's rules

  // The protocol's head: the title and the meet's name as typed, the score and the rules. Typing
  // in those two boxes redraws it alone, not the groups.
  function buildHead(rank) {
    const scoreName = WilksPlaces.nameOf(rank.formula);
    const head = element('header', 'protocol-head');
    const title = titleInput.value.trim() || 'Протокол соревнований', meet = meetInput.value.trim();
    head.append(element('h1', '', title));
    if (meet) head.append(element('p', 'protocol-meet', meet));
    document.title = meet ? `${title} — ${meet}` : title; // the name a PDF is saved under
    head.append(element('p', 'protocol-rules',
                        `Очки: «${scoreName}» — ${formulas[rank.formula]}. ${byId('rank-rules').textContent}`));
    return head;
  }
  const retitle = () => sheet.firstElementChild.replaceWith(buildHead(window.wilksTableView().table.rank));

  function build() {
    const { table, valuesOf } = window.wilksTableView();
    const rank = table.rank;
    const c = table.columns;
    const scoreName = WilksPlaces.nameOf(rank.formula);
    const head = buildHead(rank);
    const { columns, groups } = groupsOf(table, valuesOf);
    const unit = (pounds) => (pounds ? 'фунты' : 'кг');
    const headings = ['Место', c.name >= 0 ? 'Участник' : '№ строки', `Вес, ${unit(c.weightPounds)}`,
                      `Сумма, ${unit(c.totalPounds)}`, `Очки (${scoreName})`,
                      ...(rank.needed ? ['Нужно для 1-го места'] : []), 'Отметка'];
    const kinds = ['place', 'name', 'number', 'number', 'number', ...(rank.needed ? ['number'] : []), 'mark'];
    const groupNames = groupTitles(core, table, columns, groups);
    const lines = c.name >= 0 ? null : WilksSheet.linesOf(table.text, table.starts); // as the tie marks count them
    const sections = groups.map((group, g) => {
      const section = element('section', 'protocol-group');
      const tableElement = element('table');
      const thead = element('thead');
      const titleRow = element('tr', 'protocol-group-title');
      const title = element('th', '', groupNames[g]);
      title.colSpan = headings.length;
      title.scope = 'colgroup';
      titleRow.append(title);
      const headingRow = element('tr');
      for (const heading of headings) {
        const th = element('th', '', heading);
        th.scope = 'col';
        headingRow.append(th);
      }
      thead.append(titleRow, headingRow);
      const tbody = element('tbody');
      for (const row of group.rows) {
        const tr = element('tr');
        const name = c.name >= 0 ? row.values[c.name] ?? '' : String(lines[row.index]);
        const mark = row.place ? tieMarks[row.decided] ?? '' : withoutPlace(table, row);
        const cells = [row.place ? String(row.place) : '—', name, row.values[c.weight] ?? '', row.values[c.total] ?? '',
                       row.scores[rank.formula], ...(rank.needed ? [row.needed] : []), mark];
        cells.forEach((text, k) => tr.append(element('td', kinds[k], text)));
        tbody.append(tr);
      }
      tableElement.append(thead, tbody);
      section.append(tableElement);
      return section;
    });
    sheet.replaceChildren(head, ...sections);
  }

  let pageTitle = document.title;
  async function open() {
    core = await window.wilksPage().fullCore();
    pageTitle = document.title;
    build();
    document.body.classList.add('protocol-open');
    view.hidden = false;
    titleInput.focus();
  }

  function close() {
    view.hidden = true;
    document.body.classList.remove('protocol-open');
    document.title = pageTitle;
    byId('table-protocol').focus();
  }

  byId('table-protocol').addEventListener('click', open);
  byId('protocol-close').addEventListener('click', close);
  byId('protocol-print').addEventListener('click', () => window.print());
  for (const input of [titleInput, meetInput]) input.addEventListener('input', retitle);
  byId('protocol-toolbar').addEventListener('submit', (event) => event.preventDefault());
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !view.hidden) close();
  });
})();
