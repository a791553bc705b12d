// What the batch scorer says in English, as the page says it in Russian: the added columns'
// titles and the rows' statuses. The tests ask wilks-batch for a table's expected output and
// compare the page's with it byte for byte, these words apart.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

// The page's formulas, in the order of its selector and its added columns (web/binding.h).
export const formulaNames = ['wilks', 'dots', 'gl', 'wilks2020', 'ipf', 'glossbrenner', 'schwartzmalone', 'reshel', 'nasa',
                             'ah', 'mcculloch'];
const titles = {
  Wilks: 'Вилкс', DOTS: 'DOTS', 'IPF GL': 'IPF GL', 'Wilks 2020': 'Вилкс 2020', 'IPF Points': 'Очки IPF',
  Glossbrenner: 'Глоссбреннер', 'Schwartz/Malone': 'Шварц/Мэлоун', Reshel: 'Решель', NASA: 'NASA', AH: 'AH (Халечко)',
  McCulloch: 'Маккаллох', Status: 'Статус',
};

// A cell in the page's statuses: «text», its first 40 characters, control characters as spaces.
const quoted = (text) => {
  const characters = [...text];
  return `«${characters.slice(0, 40).join('').replace(/[\x00-\x1F\x7F]/g, ' ')}${characters.length > 40 ? '…' : ''}»`;
};

// A tie as the page words it: "tie with lines 3, 4, 5 and 40 more, place shared" is "ничья со
// строками 3, 4, 5 и ещё 40: место поделено".
export function pageTie(text) {
  const tie = text.match(/^tie with lines? (\d+(?:, \d+)*)(?: and (\d+) more)?, (.*)$/);
  if (!tie) return null;
  return `ничья со ${tie[1].includes(',') || tie[2] ? 'строками' : 'строкой'} ${tie[1]}` +
         `${tie[2] ? ` и ещё ${tie[2]}` : ''}: ${tieWords[tie[3]]}`;
}

// The batch scorer's status as the page words it (the value a status names is taken from it:
// a plain text, quoted and shown whole).
const tieWords = { 'the lighter lifter ahead': 'выше более лёгкий', 'place shared': 'место поделено',
                  'the earlier row ahead': 'выше строка, что раньше в таблице' };
export function pageStatus(status, separator, { weightPounds = false } = {}) {
  // A placed row's tie, after its status (wilks-batch --rank).
  const tie = status.match(/^(.*); (tie with lines? .*)$/);
  if (tie) return `${pageStatus(tie[1], separator, { weightPounds })}; ${pageTie(tie[2])}`;
  const n5 = separator === '.' ? 'n.5' : `n${separator}5`;
  const rules = [
    [/^age not a whole number or n\.5 from 0 to 200$/, () => `Возраст — целое число лет или ${n5} от 0 до 200.`],
    [/^age "(.*)" is not a whole number or n\.5 from 0 to 200$/,
      (m) => `возраст ${quoted(m[1])} — не целое число лет и не ${n5} от 0 до 200`],
    [/^unknown sex: expected /, () => 'неизвестный пол: нужен М или Ж, M или F, МУЖ или ЖЕН, 0 или 1'],
    [/^expected at least (\d+) fields, found (\d+)$/, (m) => `полей в строке: ${m[2]}, а нужно не меньше ${m[1]}`],
    [/^unknown event "(.*)"$/, (m) => `неизвестная дисциплина ${quoted(m[1])}`],
    [/^unknown equipment "(.*)"$/, (m) => `неизвестная экипировка ${quoted(m[1])}`],
    [/^no coefficients for the event "(.*)" \(IPF GL/, (m) => `нет коэффициентов IPF GL и очков IPF для дисциплины ${quoted(m[1])}`],
    [/^IPF GL has no coefficients for the event "(.*)" \(only/,
      (m) => `у IPF GL нет коэффициентов для дисциплины ${quoted(m[1])} (только для троеборья и жима лёжа)`],
    // A body weight out of range in pounds is told in pounds by the page.
    [/^Для мужчин вес может быть от 35 до 205 кг\.$/,
      () => (weightPounds ? `Для мужчин вес может быть от 77${separator}17 до 451${separator}94 фунта.` : status)],
    [/^Для женщин вес может быть от 30 до 150 кг\.$/,
      () => (weightPounds ? `Для женщин вес может быть от 66${separator}14 до 330${separator}69 фунта.` : status)],
  ];
  for (const [pattern, replace] of rules) {
    const m = status.match(pattern);
    if (m) return replace(m);
  }
  return status;
}

// The records of a table (each with its own line end) and the fields of one, quotes kept, as
// the batch scorer reads them: a quote opens a field only at its start; one that never closes
// is text, its record its first line and every line after it a record of its own.
export function records(text, delimiter) {
  const lines = (from) => text.slice(from).split(/(?<=\r\n|\n|\r(?!\n))/).map((line) => {
    const end = line.match(/\r\n$|\n$|\r$/)?.[0] ?? '';
    return [line.slice(0, line.length - end.length), end];
  });
  const out = [];
  let start = 0, quoted = false, fieldStart = true;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"') {
        if (text[i + 1] === '"') i++;
        else quoted = false;
      }
      fieldStart = false;
    } else if (c === '"' && fieldStart) {
      quoted = true;
    } else if (c === '\n' || c === '\r') {
      const end = c === '\r' && text[i + 1] === '\n' ? i + 2 : i + 1;
      out.push([text.slice(start, i), text.slice(i, end)]);
      start = end;
      i = end - 1;
      fieldStart = true;
    } else {
      fieldStart = c === delimiter;
    }
  }
  if (quoted) return [...out, ...lines(start)];
  if (start < text.length) out.push([text.slice(start), '']);
  return out;
}
export function fields(record, delimiter) {
  const out = [];
  for (let start = 0; ;) {
    let i = start;
    if (record[i] === '"') {
      let j = i + 1;
      for (; ; j += 2) {
        j = record.indexOf('"', j);
        if (j < 0 || record[j + 1] !== '"') break;
      }
      if (j >= 0) i = j + 1;
    }
    let end = record.indexOf(delimiter, i);
    if (end < 0) end = record.length;
    out.push(record.slice(start, end));
    if (end === record.length) return out;
    start = end + 1;
  }
}
export const valueOf = (field) => (/^".*"$/s.test(field) && field.length > 1 ? field.slice(1, -1).replaceAll('""', '"') : field);
const asField = (value, delimiter) =>
  (value.includes(delimiter) || /["\r\n]|^ | $/.test(value) ? `"${value.replaceAll('"', '""')}"` : value);

// The batch scorer's output for a table (text) in the page's words: the added columns' titles
// at the header's end and each row's status, its last field. `dotsAsMcCulloch`: the output has
// every score but McCulloch's, which is DOTS x 1 where the table gives no age: put in.
// `placed`: the place columns (--rank, --needed) before the status.
export function inPageWords(output, delimiter, separator, { dotsAsMcCulloch = false, placed = 0 } = {}) {
  const added = formulaNames.length + 1 + placed;
  const placeTitles = { Place: 'Место', Место: 'Место', 'Needed to lead': 'Нужно для 1-го места',
                        'Нужно для 1-го места': 'Нужно для 1-го места' };
  return records(output, delimiter).map(([record, end], k) => {
    const f = fields(record, delimiter);
    if (dotsAsMcCulloch && record !== '') {
      f.splice(f.length - 1 - placed, 0, k === 0 ? 'McCulloch' : f[f.length - 10 - placed]);
    }
    if (k === 0) {
      for (let i = f.length - added; i < f.length; i++) {
        const place = valueOf(f[i]).match(/^(Place|Место|Needed to lead|Нужно для 1-го места) \((.*)\)$/);
        f[i] = asField(place ? `${placeTitles[place[1]]} (${titles[place[2]] ?? place[2]})`
          : valueOf(f[i]).replace(/^(.*?)( \(age-adjusted\))?( \(wilks-batch\))?$/, (_, title, age, ours) =>
            `${titles[title] ?? title}${age ? ' (с учётом возраста)' : ''}${ours ? ' (калькулятор)' : ''}`), delimiter);
      }
    } else if (record !== '') {
      f[f.length - 1] = asField(pageStatus(valueOf(f[f.length - 1]), separator), delimiter);
    }
    return f.join(delimiter) + end;
  }).join('');
}

// What the batch scorer writes for a table scored by every formula, in the page's words, as
// text (decoded from `encoding`: Windows-1251 comes back so, UTF-16 as UTF-8). A table without
// an age column is scored by the others, McCulloch being DOTS there.
export function batchTable(batch, input, { delimiter = ',', separator = '.', options = [], encoding = 'utf-8' } = {}) {
  const score = (formulas) => spawnSync(batch, ['--table', '--formula', formulas.join(','), ...options],
                                        { input, env: { ...process.env, LC_ALL: 'C' } });
  let run = score(formulaNames);
  const noAge = run.status === 2 && /\n  age: /.test(run.stderr.toString());
  if (noAge) run = score(formulaNames.filter((name) => name !== 'mcculloch'));
  assert.ok(run.status === 0 || run.status === 1, `wilks-batch: ${run.stderr}`); // 1: rows it could not score
  const placed = options.includes('--rank') ? (options.includes('--needed') ? 2 : 1) : 0;
  return inPageWords(new TextDecoder(encoding).decode(run.stdout), delimiter, separator, { dotsAsMcCulloch: noAge, placed });
}

// One lifter's scores by every formula, in the page's order, from the batch scorer's line mode.
export function batchScores(batch, sex, weight, total, { precision = 4, age = '', options = [] } = {}) {
  const run = spawnSync(batch, ['--formula', formulaNames.join(','), '--precision', String(precision), '--separator', '.',
                                ...options], { input: `${sex}\t${weight}\t${total}\t${age}\n` });
  assert.equal(run.status, 0, `wilks-batch: ${run.stderr}`);
  return run.stdout.toString('utf8').trim().split('\t');
}

// One lifter's score by one formula and its status, from the batch scorer's line mode.
export function batchScore(batch, formula, sex, weight, total, { precision = 4, age = '', options = [] } = {}) {
  const run = spawnSync(batch, ['--formula', formula, '--precision', String(precision), '--separator', '.', ...options],
                        { input: `${sex}\t${weight}\t${total}\t${age}\n` });
  assert.ok(run.status === 0 || run.status === 1, `wilks-batch: ${run.stderr}`);
  const [score, status] = run.stdout.toString('utf8').replace(/\n$/, '').split('\t');
  return [score, pageStatus(status, '.', { weightPounds: options.includes('lb') })];
}
