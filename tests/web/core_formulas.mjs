// Every formula of the page's core (wilks-core-fast.js) against the native batch scorer: the
// calculator's `score` against `wilks-batch --formula F` line for line, in every unit, event
// and equipment, age-adjusted or not with an age in each line's fourth field; and the table's
// `scoreSlice` against `wilks-batch --table` with every formula, its event, equipment and age
// columns. The page says in Russian what the batch scorer says in English: `pageStatus`
// (batch_words.mjs) turns one into the other, so that everything else must be byte for byte
// the same.
import { spawnSync } from 'node:child_process';
import { formulaNames, pageStatus } from './batch_words.mjs';

const eventNames = ['sbd', 'bench', 'squat', 'deadlift'];

function batch(batchPath, args, input) {
  const run = spawnSync(batchPath, args, { input, maxBuffer: 1 << 28, env: { LC_ALL: 'C' } });
  // Status 1 with every line answered: lines it could not score.
  if (run.error || (run.status !== 0 && run.status !== 1)) {
    throw new Error(`wilks-batch ${args.join(' ')}: ${run.error ?? `status ${run.status}`}: ${run.stderr}`);
  }
  return run.stdout.toString('utf8').replace(/\n$/, '').split('\n');
}

// The ages the lines carry: whole years, "n.5" either side of 30, every edge of the table,
// texts the reader takes otherwise ("4E1", " 40 "), and ones that are no age.
const ages = ['', '23', '40', '41', '55', '29.5', '30.5', '4', '5', '13', '14', '22', '100', '101', '200', '0', '4E1',
              ' 40 ', '200.5', '201', '40.25', '-1', 'sixty', '1E3', '.5', '35.', '+7'];

// The calculator's score, every formula and setting, against the batch scorer's line mode.
// `inputs` are "sex\tweight\ttotal" lines; each gets an age.
export function compareFormulas(core, batchPath, inputs, fail) {
  const lines = inputs.map((line, i) => `${line}\t${ages[i % ages.length]}`);
  // Each formula in every unit, age-adjusted or not; IPF GL and IPF points in each of their
  // events and equipment; the precision and the separator going round.
  const runs = [];
  for (const [formula, name] of formulaNames.entries()) {
    const events = name === 'gl' ? [0, 1] : name === 'ipf' ? [0, 1, 2, 3] : [0];
    for (const units of [0, 1]) {
      for (const ageAdjusted of name === 'mcculloch' ? [false] : [false, true]) {
        for (const event of events) {
          for (const equipment of events.length > 1 ? [0, 1] : [0]) {
            const k = runs.length;
            runs.push({ formula, units, ageAdjusted, event, equipment, precision: [4, 0, 10, 2][k % 4],
                        separator: ['.', ',', '#'][k % 3] });
          }
        }
      }
    }
  }
  let compared = 0;
  for (const run of runs) {
    const swapped = run.separator === '.' ? lines : lines.map((line) => line.replaceAll('.', run.separator));
    const args = ['--formula', formulaNames[run.formula], '--units', run.units ? 'lb' : 'kg', '--event', eventNames[run.event],
                  '--equipment', run.equipment ? 'equipped' : 'raw', '--precision', String(run.precision),
                  '--separator', run.separator, ...(run.ageAdjusted ? ['--age-adjusted'] : [])];
    const want = batch(batchPath, args, swapped.join('\n') + '\n');
    swapped.forEach((line, i) => {
      const [sex, weight, total, age] = line.split('\t');
      const call = [run.formula, run.units, run.event, run.equipment, run.ageAdjusted, age, Number(sex), weight, total,
                    run.precision, run.separator];
      const r = core.score(...call, false);
      const [score, status] = want[i].split('\t');
      const expected = `${score}\t${pageStatus(status, run.separator, { weightPounds: run.units === 1 })}`;
      if (`${r.score}\t${r.status}` !== expected || r.pending) {
        fail(`score ${args.join(' ')} line ${i + 1}: ${JSON.stringify(line.slice(0, 80))}\n` +
             `  native ${JSON.stringify(expected)}\n  wasm   ${JSON.stringify(`${r.score}\t${r.status}`)}`);
      }
      // The quick answer is the same, or pending (then the worker gives the one above).
      const quick = core.score(...call, true);
      if (!(quick.pending ? quick.score === '' : `${quick.score}\t${quick.status}` === `${r.score}\t${r.status}`)) {
        fail(`quick score ${args.join(' ')} line ${i + 1}: ${JSON.stringify(quick)}, the whole answer ${JSON.stringify(r)}`);
      }
    });
    compared += lines.length;
  }
  // IPF GL has no squat or deadlift: the batch scorer refuses the option, the page says so.
  for (const event of [2, 3]) {
    const r = core.score(2, 0, event, 0, false, '', 0, '100', '700', 4, '.', true);
    if (r.score !== '' || r.status !== 'У IPF GL коэффициенты есть только для троеборья и жима лёжа.' || r.pending) {
      fail(`IPF GL at event ${event}: ${JSON.stringify(r)}`);
    }
  }
  return { compared, runs: runs.length };
}

// The table's rows: a results-database-shaped table of the lines above with sex letters, event,
// equipment and age cells (some not understood, some empty, a heading row, short rows), scored
// by scoreSlice a slice at a time, against wilks-batch --table --formula (all of them).
export function compareTableRows(core, batchPath, inputs, fail) {
  const sexes = ['M', 'F', 'Ж', 'муж', 'Mx', '?', ''];
  const events = ['SBD', '', 'B', 'Жим лёжа', 'S', 'Становая тяга', 'SD', 'Армлифтинг', 'троеборье'];
  const equipment = ['Raw', '', 'Single-ply', 'Б/Э', 'софт', 'бинты', 'Wraps', 'многослой'];
  const rows = inputs.map((line, i) => {
    const [sex, weight, total] = line.split('\t');
    const cells = { sex: i % 11 === 5 ? sexes[i % sexes.length] : ['M', 'F'][Number(sex)], weight, total,
                    event: events[i % events.length], equipment: equipment[i % equipment.length], age: ages[i % ages.length] };
    if (i % 97 === 3) Object.assign(cells, { sex: '', weight: '', total: '' }); // a heading: "Женщины, 52 кг"
    return cells;
  });
  const texts = rows.map((c, i) => (i % 89 === 7 ? c.sex // a short row
    : [c.sex, c.weight, c.total, c.event, c.equipment, c.age].join('\t')));
  const header = 'Sex\tBodyweightKg\tTotalLbs\tEvent\tEquipment\tAge';
  let compared = 0;
  for (const [k, ageAdjusted] of [false, true].entries()) {
    const precision = [4, 2][k];
    const args = ['--table', '--formula', formulaNames.join(','), '--precision', String(precision), '--separator', '.',
                  ...(ageAdjusted ? ['--age-adjusted'] : [])];
    const want = batch(batchPath, args, [header, ...texts].join('\n') + '\n').slice(1)
      .map((line) => line.split('\t').slice(6));
    const got = [];
    for (let start = 0; start < texts.length; start += 2000) {
      // A slice of the table's own text, taken apart into records and cells by the core.
      const slice = new TextEncoder().encode(texts.slice(start, start + 2000).map((text) => `${text}\n`).join(''));
      const at = core.tableBuffer(slice.length); // (the memory may grow: HEAPU8 read after)
      core.HEAPU8.set(slice, at);
      const r = core.scoreSlice(slice.length, true, 0, 2000, {
        delimiter: '\t', lines: false, scorable: true, sex: 0, weight: 1, total: 2, event: 3, equipment: 4, age: 5,
        weightPounds: false, totalPounds: true, defaultEvent: 0, defaultEquipment: 0, ageAdjusted, precision,
        separator: '.', needed: 2, categoryProblem: '', ageColumnProblem: '' });
      const lines = new TextDecoder().decode(core.HEAPU8.subarray(r.scoresAt, r.scoresAt + r.scoresLength));
      got.push(...lines.replace(/\n$/, '').split('\n'));
    }
    want.forEach((fields, i) => {
      const written = fields.pop(); // a field as the table writes it: quoted where it holds a quote
      const status = /^".*"$/.test(written) ? written.slice(1, -1).replaceAll('""', '"') : written;
      const expected = [...fields, pageStatus(status, '.')].join('\t');
      if (got[i] !== expected) {
        fail(`scoreSlice${ageAdjusted ? ', age-adjusted' : ''}, row ${i + 1}: ${JSON.stringify(texts[i].slice(0, 80))}\n` +
             `  native ${JSON.stringify(expected)}\n  wasm   ${JSON.stringify(got[i])}`);
      }
    });
    compared += want.length;
  }
  return compared;
}
