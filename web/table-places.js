// The places of the meet's table, as the user asks for them: by which score (none until one is
// picked), in which groups (sex, event and equipment, and any of
// the table's columns by name, or none: the absolute standings), and how a tie left after body
// weight is decided; and those rules said in words. The places themselves are the core's
// (places_binding.cpp, by the batch scorer's rules): table.js asks the worker for them.
'use strict';

const WilksPlaces = (() => {
  const byId = (id) => document.getElementById(id);
  const box = byId('table-places');
  const formulaSelect = byId('rank-formula');
  const tiesSelect = byId('rank-ties');
  const defaultBox = byId('rank-default');
  const neededBox = byId('rank-needed');
  const stepSelect = byId('rank-step');
  const columnsBox = byId('rank-columns');
  const rules = byId('rank-rules');
  let header = null;
  let defaultColumns = []; // the table's sex, event and equipment columns
  let changed = () => {};

  // The scores to place by: the formula row's, in its order.
  formulaSelect.append(...[...byId('formula').options].map((option) => option.cloneNode(true)));
  const formulaNames = [...formulaSelect.options].map((o) => o.textContent);
  const nameOf = (formula) => formulaNames[formula + 1];

  // What the worker places by: null for no places.
  function choice() {
    const formula = Number(formulaSelect.value);
    if (formula < 0) return null;
    // A column of the default groups checked as well counts once.
    const columns = [...columnsBox.querySelectorAll('input:checked')].map((input) => Number(input.value))
      .filter((column) => !(defaultBox.checked && defaultColumns.includes(column)));
    return { formula, share: tiesSelect.value === 'share', defaults: defaultBox.checked, columns,
             ...(neededBox.checked ? { needed: true, step: stepSelect.value } : {}) };
  }

  // The groups in words: "пол, дисциплина, экипировка, «Весовая категория»".
  function groupWords(rank) {
    const words = rank.defaults ? ['пол', 'дисциплина', 'экипировка'] : [];
    for (const column of rank.columns) words.push(`«${header?.[column] ?? `Столбец ${column + 1}`}»`);
    return words;
  }

  function describe(precision) {
    const rank = choice();
    if (!rank) {
      rules.textContent = 'Места не присуждаются.';
      return;
    }
    const groups = groupWords(rank);
    const places = precision === 1 ? 'знак' : precision >= 2 && precision <= 4 ? 'знака' : 'знаков';
    rules.textContent = (groups.length ? `Места — отдельно в каждой группе (${groups.join(', ')})` : 'Места — в абсолютном зачёте') +
      `: выше тот, у кого больше очков «${nameOf(rank.formula)}», как они показаны (${precision} ${places} после ` +
      'запятой); при равных очках выше более лёгкий участник, а при равном весе ' +
      (rank.share ? 'место делится (двое вторых, следующий — четвёртый).' : 'выше тот, кто раньше в таблице.') +
      ' Без места: строки без этих очков и отмеченные в столбце места как DQ, DD, NS или G.' +
      (rank.needed ? ` «Нужно для 1-го места» — наименьшая сумма, кратная ${stepSelect.selectedOptions[0].textContent}, ` +
                     'с которой участник при своём весе стал бы в группе первым один.' : '');
  }

  // A new table's header: its columns offered to group by, by name (a table without one has
  // only the sex, event and equipment its cells were found to hold).
  function setHeader(names, columns) {
    defaultColumns = [columns.sex, columns.event, columns.equipment].filter((column) => column >= 0);
    const same = header && names && header.length === names.length && header.every((h, i) => h === names[i]);
    if (same) return;
    header = names;
    const own = new Set([columns.weight, columns.total, columns.name, columns.place]);
    const boxes = [];
    for (const [index, name] of (names ?? []).entries()) {
      if (own.has(index) || !name.trim()) continue;
      const label = document.createElement('label');
      const input = Object.assign(document.createElement('input'), { type: 'checkbox', value: String(index),
                                                                     id: `rank-column-${index}` });
      input.addEventListener('change', () => changed());
      label.append(input, name.length > 40 ? `${name.slice(0, 40)}…` : name);
      boxes.push(label);
    }
    columnsBox.replaceChildren(...boxes);
  }

  function show(visible) {
    box.hidden = !visible;
  }

  const setStep = () => { stepSelect.disabled = !neededBox.checked; };
  neededBox.addEventListener('change', setStep);
  setStep();
  for (const control of [formulaSelect, tiesSelect, defaultBox, neededBox, stepSelect]) {
    control.addEventListener('change', () => changed());
  }

  return { choice, describe, setHeader, show, nameOf, groupWords,
           onChange: (callback) => { changed = callback; } };
})();
