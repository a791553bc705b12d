// The page's behaviour: it hands the fields' texts to the core (wilks-core.js, the numeric
// core in WebAssembly, for the calculator's own Wilks; the core with every formula through
// formula-scoring.js for the others) on every change and writes back the texts the core
// returns. No number is read, rounded or written here.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const ComboBox1 = byId('ComboBox1'); // sex: 0 "МУЖ", 1 "ЖЕН"
  const Edit1 = byId('Edit1');         // body weight
  const Edit2 = byId('Edit2');         // total
  const Edit3 = byId('Edit3');         // score, read-only
  const StatusBar1 = byId('StatusBar1');
  const scoreAnnouncement = byId('score-announcement');
  const Form2 = byId('Form2');         // precision panel
  const SpinEdit1 = byId('SpinEdit1');
  const BitBtn1 = byId('BitBtn1');     // OK
  const BitBtn2 = byId('BitBtn2');     // Отмена
  const Form3 = byId('Form3');         // About panel
  const Button1 = byId('Button1');     // Закрыть
  const errorBox = byId('error-box');
  // The formula and its settings: the values are the core's numbers for them (binding.h).
  const formulaSelect = byId('formula');     // 0 Wilks, 1 DOTS, 2 IPF GL, 3 Wilks 2020, ... 10 McCulloch
  const unitsSelect = byId('units');         // 0 kg, 1 lb
  const eventSelect = byId('event');         // IPF GL and IPF points: 0 full power, 1 bench press, 2 squat, 3 deadlift
  const equipmentSelect = byId('equipment'); // IPF GL and IPF points: 0 raw, 1 equipped
  const ageAdjustedBox = byId('age-adjusted');
  const ageField = byId('age');              // the lifter's age, where the score takes it
  const IPF_GL = '2', MCCULLOCH = '10';
  const takesAge = () => formulaSelect.value === MCCULLOCH || ageAdjustedBox.checked;

  // The core is compiled at once from the bytes of wilks-core-bytes.js, loaded before this
  // script (core_start.js says why). Without WebAssembly (switched off, or a browser without
  // it) the page says so.
  const coreLoading = new Promise((resolve) => {
    if (typeof WebAssembly !== 'object') throw new Error('no WebAssembly');
    resolve(WilksCore());
  });
  let core = null;
  let Precision = 4;

  // The separator is read when first needed: a page's first Intl call loads the browser's
  // locale data (30 to 150 ms here), kept out of the start. Empty fields are no number
  // whatever the separator, so the start needs none.
  let separator = null;
  const currentSeparator = () => (separator ??= readSeparator());

  // The browser's decimal separator for the user's language, as text; the core decides
  // whether it can serve (one byte, not a digit or sign) and uses "." otherwise.
  function readSeparator() {
    try {
      const language = navigator.language || undefined;
      const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
      return part ? part.value : '.';
    } catch (e) {
      return '.';
    }
  }

  // Each output is written only when its text changes, so a selection in the score field
  // survives and the status line is announced only when it says something new. The score's
  // length goes to the style sheet, which sizes a long score to fit its field on one line.
  function showScore(text) {
    if (Edit3.value === text) return;
    Edit3.value = text;
    Edit3.style.setProperty('--length', text.length);
    announceScore(text);
  }

  // The overflow's message is the core's English text; every other status is Russian.
  function showStatus(text, english) {
    if (StatusBar1.textContent !== text) StatusBar1.textContent = text;
    if (english) StatusBar1.lang = 'en';
    else StatusBar1.removeAttribute('lang');
  }

  // The score is read out once it has stayed for half a second, not at every keystroke;
  // an emptied score is not read (the status line says why).
  let announcing = null;
  function announceScore(text) {
    clearTimeout(announcing);
    if (!text) scoreAnnouncement.textContent = '';
    else announcing = setTimeout(() => { scoreAnnouncement.textContent = `${byId('Edit3-label').textContent}: ${text}`; }, 500);
  }

  // The overflow box comes once per distinct input: while the same overflowing texts stay in
  // the fields it is not shown again; any other input resets this.
  let reportedOverflow = null;

  // Every formula but the calculator's own Wilks in kilograms comes from the core with every
  // formula (formula-scoring.js, loaded once the page is ready); until it is there, such a
  // score waits, marked as being worked out.
  let scoring = null;        // that core, and the asker of its worker
  let scoringLoading = null; // its promise, from the start on
  const SHORT_TEXTS = 64;    // texts this short are worked out at once, whatever the bound says

  // An overflow empties the score and puts the error's text in the status line.
  function recalculate() {
    if (!core) return;
    const fieldSeparator = Edit1.value === '' && Edit2.value === '' ? '.' : currentSeparator();
    const formula = Number(formulaSelect.value), units = Number(unitsSelect.value);
    if (formula === 0 && units === 0 && !ageAdjustedBox.checked) {
      scoring?.asker.stop();
      show(core.recalculate(ComboBox1.selectedIndex, Edit1.value, Edit2.value, Precision, fieldSeparator), fieldSeparator);
      return;
    }
    if (!scoring) { // answered once it is loaded
      showWorking();
      return;
    }
    const args = [formula, units, Number(eventSelect.value), Number(equipmentSelect.value), ageAdjustedBox.checked,
                  takesAge() ? ageField.value : '', ComboBox1.selectedIndex, Edit1.value, Edit2.value, Precision,
                  fieldSeparator];
    let r = scoring.core.score(...args, true);
    if (r.pending && Edit1.value.length + Edit2.value.length <= SHORT_TEXTS) r = scoring.core.score(...args, false);
    if (r.pending) {
      showWorking();
      scoring.asker.ask(args);
      return;
    }
    scoring.asker.stop();
    show(r, fieldSeparator);
  }

  // A score being worked out: the last one stays, marked so, and the status line says why.
  function showWorking() {
    Edit3.classList.add('working');
    Edit3.setAttribute('aria-busy', 'true');
    showStatus('Считается…', false);
  }

  function show(r, fieldSeparator) {
    Edit3.classList.remove('working');
    Edit3.removeAttribute('aria-busy');
    showScore(r.score);
    showStatus(r.status, r.overflow);
    if (!r.overflow) {
      reportedOverflow = null;
      return;
    }
    const input = [ComboBox1.selectedIndex, Edit1.value, Edit2.value, fieldSeparator, formulaSelect.value,
                   unitsSelect.value, ageAdjustedBox.checked, ageField.value].join('\n');
    if (input !== reportedOverflow && !errorBox.open) {
      reportedOverflow = input;
      byId('error-text').textContent = r.message;
      errorBox.showModal();
    }
  }

  // --- The fields ---------------------------------------------------------------------------

  // The longest text a field takes, as in the desktop program: far above any number (the
  // whole-number rule allows 4933 digits, leading zeros aside), and short enough for the browser
  // to lay out and the core to read at every keystroke. A longer paste, drop or key is refused
  // and leaves the text as it was: a maxlength would cut the number short without a word.
  const MAX_TEXT = 20000;
  const insertedText = (event) => event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
  const tooLong = (field, inserted) =>
    field.value.length - (field.selectionEnd - field.selectionStart) + inserted.length > MAX_TEXT;

  // Inserts a text where the caret is as the browser's own editing does, so that undo and redo
  // keep it; setting the field's value would wipe their history.
  function insertAsTyped(field, text) {
    if (document.execCommand('insertText', false, text)) return;
    field.setRangeText(text, field.selectionStart, field.selectionEnd, 'end');
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }

  // What an input method composes cannot be refused before it is in: when its committed text
  // is not taken (`accepts(field, committed)` false), the text before the composition is put back.
  function guardComposition(field, accepts) {
    let before = null;
    field.addEventListener('compositionstart', () => {
      before = [field.value, field.selectionStart, field.selectionEnd];
    });
    field.addEventListener('compositionend', (event) => {
      if (before && !accepts(field, event.data)) {
        const [text, start, end] = before;
        field.value = text;
        field.setSelectionRange(start, end);
        field.dispatchEvent(new Event('input', { bubbles: true }));
      }
      before = null;
    });
  }
  const withinLength = (field) => field.value.length <= MAX_TEXT;

  // Letters typed, pasted or dropped into the body weight go in as capitals ("1e2" shows
  // "1E2"), inserted as typed. What an input method composes becomes capitals once it commits
  // (it would insert its text again before), and so does any text that came in otherwise (what
  // was typed before this script ran): only the letters that change are replaced, and the
  // caret stays after the same characters, also where a capital is longer ("ß" is "SS").
  function upperCaseBodyWeight() {
    const text = Edit1.value;
    const upper = text.toUpperCase();
    if (upper === text) return;
    let first = 0;
    while (text[first] === upper[first]) first++;
    let last = 0; // characters alike at the end
    while (last < text.length - first && last < upper.length - first &&
           text[text.length - 1 - last] === upper[upper.length - 1 - last]) last++;
    const at = (offset) => text.slice(0, offset).toUpperCase().length;
    const start = at(Edit1.selectionStart);
    const end = at(Edit1.selectionEnd);
    if (document.activeElement === Edit1) {
      Edit1.setSelectionRange(first, text.length - last);
      insertAsTyped(Edit1, upper.slice(first, upper.length - last));
    } else {
      Edit1.value = upper;
    }
    Edit1.setSelectionRange(start, end);
  }

  for (const field of [Edit1, Edit2, ageField]) {
    field.addEventListener('beforeinput', (event) => {
      if (!event.inputType.startsWith('insert') || event.inputType === 'insertCompositionText') return;
      const text = insertedText(event);
      const wanted = field === Edit1 ? text.toUpperCase() : text;
      if (tooLong(field, wanted)) {
        event.preventDefault();
      } else if (wanted !== text && ['insertText', 'insertFromPaste', 'insertFromDrop'].includes(event.inputType)) {
        event.preventDefault();
        insertAsTyped(field, wanted);
        const end = field.selectionEnd;
        if (event.inputType === 'insertFromDrop') field.setSelectionRange(end - wanted.length, end); // as dropped
      }
    });
    guardComposition(field, withinLength);
  }

  // The labels say the unit and the formula; IPF GL and IPF points show their event and
  // equipment, a score that takes the age its field. IPF GL has no squat and no deadlift.
  const unitNames = ['кг', 'фунты'];
  function showFormula() {
    const unit = unitNames[Number(unitsSelect.value)];
    byId('Edit1-label').textContent = `Вес (${unit})`;
    byId('Edit2-label').textContent = `Сумма (${unit})`;
    const scoreLabel = byId('Edit3-label'); // also what a screen reader hears before the score
    const chosen = formulaSelect.options[formulaSelect.selectedIndex];
    const adjusted = ageAdjustedBox.checked && formulaSelect.value !== MCCULLOCH;
    scoreLabel.textContent = adjusted ? `${chosen.text}, с учётом возраста` : chosen.text;
    if (chosen.lang && !adjusted) scoreLabel.lang = chosen.lang; else scoreLabel.removeAttribute('lang');
    for (const field of document.querySelectorAll('[data-for]')) {
      field.hidden = !field.dataset.for.split(' ').includes(formulaSelect.value);
    }
    byId('age-field').hidden = !takesAge();
    for (const option of eventSelect.options) option.disabled = formulaSelect.value === IPF_GL && option.value >= '2';
    recalculate();
  }
  for (const select of [formulaSelect, unitsSelect, ageAdjustedBox]) select.addEventListener('change', showFormula);
  for (const select of [eventSelect, equipmentSelect]) select.addEventListener('change', recalculate);
  ageField.addEventListener('input', recalculate);
  byId('formulas').addEventListener('submit', (submitted) => submitted.preventDefault());

  byId('fields').addEventListener('submit', (event) => event.preventDefault());
  Edit1.addEventListener('input', (event) => {
    if (!event.isComposing) upperCaseBodyWeight();
    recalculate();
  });
  Edit1.addEventListener('compositionend', () => { upperCaseBodyWeight(); recalculate(); });
  Edit2.addEventListener('input', recalculate);
  ComboBox1.addEventListener('input', recalculate);
  ComboBox1.addEventListener('change', recalculate);
  for (const field of [Edit1, Edit2]) field.addEventListener('input', keepResultInView);

  // The tab order is the page's order: the formula row, the sex selector, the two fields (and
  // the age, where it is asked) and the score, in the desktop window's order, then the menu and
  // the table below; Shift+Tab goes the same way back. Entering the score by keyboard selects it, as the browser does for
  // every field.

  // On a phone the on-screen keyboard leaves a strip of the page: while a field is typed into,
  // the page scrolls so that the field and, below it, the score and the status line are in
  // that strip as far as they fit, the title, the menu and the field's label giving way. The
  // browser itself brings only the field.
  function keepResultInView() {
    const field = document.activeElement;
    if (field !== Edit1 && field !== Edit2) return;
    const view = window.visualViewport;
    const top = view ? view.offsetTop : 0;
    const bottom = top + (view ? view.height : innerHeight);
    const fieldTop = field.getBoundingClientRect().top;
    const resultBottom = StatusBar1.getBoundingClientRect().bottom;
    if (resultBottom > bottom && fieldTop > top) window.scrollBy(0, Math.min(resultBottom - bottom, fieldTop - top));
  }
  for (const field of [Edit1, Edit2]) field.addEventListener('focus', () => requestAnimationFrame(keepResultInView));
  (window.visualViewport ?? window).addEventListener('resize', keepResultInView);

  // Type-ahead on the sex selector as the desktop drop-down does it: letters typed within
  // 500 ms of each other make one search, in any case; the same letter again moves on to
  // the next item starting with it. Space still opens the list.
  let typeAhead = '';
  let typeAheadAt = -Infinity;
  ComboBox1.addEventListener('blur', () => { typeAheadAt = -Infinity; }); // a search ends here too
  ComboBox1.addEventListener('keydown', (event) => {
    if ([...event.key].length !== 1 || event.key === ' ' || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    const now = performance.now();
    const fresh = now - typeAheadAt > 500;
    typeAheadAt = now;
    typeAhead = fresh ? event.key : typeAhead + event.key;
    const sameKey = typeAhead.length > 1 && [...typeAhead].every((c) => c === event.key);
    const wanted = typeAhead.toLocaleLowerCase();
    const options = ComboBox1.options;
    const first = ComboBox1.selectedIndex + (fresh || sameKey ? 1 : 0);
    for (let i = 0; i < options.length; i++) {
      const index = (first + i) % options.length;
      if (options[index].text.toLocaleLowerCase().startsWith(sameKey ? wanted.slice(-1) : wanted)) {
        if (index !== ComboBox1.selectedIndex) {
          ComboBox1.selectedIndex = index;
          recalculate();
        }
        return;
      }
    }
  });
  window.addEventListener('languagechange', () => { separator = null; recalculate(); });
  window.addEventListener('pageshow', showFormula); // fields restored by the back button

  // --- Precision panel ----------------------------------------------------------------------
  // Not modal: the page keeps working under it. Every time it is entered from the rest of the
  // page its box is refilled from Precision, which discards an edit that was not confirmed.

  let precisionFocus = null; // the control that had the focus when the panel was last left
  const returnFocus = new WeakMap(); // panel -> where the focus was on the page when it opened

  function refillPrecisionBox() {
    if (!core) return;
    SpinEdit1.value = core.precisionText(Precision);
    describePrecisionBox();
  }

  // What assistive technology reads as the box's value: the integer its text holds, bounds or
  // not ("15" is 15 until the box brings it to 10), with the text itself where that says
  // more (" 7", "0x1F"), and no value while the text holds no integer.
  function describePrecisionBox() {
    const text = SpinEdit1.value;
    const value = core ? core.precisionReading(text) : '';
    if (value === '') SpinEdit1.removeAttribute('aria-valuenow');
    else SpinEdit1.setAttribute('aria-valuenow', value);
    if (value === text || text === '') SpinEdit1.removeAttribute('aria-valuetext');
    else SpinEdit1.setAttribute('aria-valuetext', text);
  }

  // Shows a panel, or brings it into view when it is open already.
  function showPanel(panel) {
    if (!panel.open) {
      returnFocus.set(panel, document.activeElement);
      panel.show();
    }
    panel.scrollIntoView({ block: 'nearest' });
  }

  function hidePanel(panel) {
    const back = returnFocus.get(panel);
    panel.close();
    (back && document.contains(back) && back !== document.body ? back : ComboBox1).focus();
  }

  function N4Click() {
    const target = precisionFocus || SpinEdit1; // before show() moves the focus itself
    showPanel(Form2);
    refillPrecisionBox();
    target.focus();
    if (target === SpinEdit1) SpinEdit1.select();
  }

  Form2.addEventListener('focusin', (event) => {
    if (event.relatedTarget && !Form2.contains(event.relatedTarget)) refillPrecisionBox();
    precisionFocus = event.target;
  });
  Form2.addEventListener('pointerdown', () => {
    if (!Form2.contains(document.activeElement)) refillPrecisionBox();
  });

  // The box takes what the core accepts (digits, signs, the fields' decimal separator);
  // anything else typed is refused and changes nothing. What an input method commits is
  // filtered the same way: it cannot be refused before it is in, so it is taken out again.
  // Its texts are as long as the fields' at most.
  SpinEdit1.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertText' && event.data !== null) {
      if (!core || !core.precisionAccepts(event.data, currentSeparator())) event.preventDefault();
    } else if (event.inputType === 'insertLineBreak') {
      event.preventDefault();
    }
    if (event.inputType.startsWith('insert') && event.inputType !== 'insertCompositionText' &&
        tooLong(SpinEdit1, insertedText(event))) event.preventDefault();
  });
  guardComposition(SpinEdit1, (field, data) =>
    core !== null && core.precisionAccepts(data, currentSeparator()) && withinLength(field));
  SpinEdit1.addEventListener('input', describePrecisionBox);

  function step(delta) {
    if (!core) return;
    SpinEdit1.value = core.precisionStepped(SpinEdit1.value, delta);
    describePrecisionBox();
  }

  SpinEdit1.addEventListener('keydown', (event) => {
    if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      step(event.key === 'ArrowUp' ? 1 : -1);
    } else if (event.key === 'Enter') {
      event.preventDefault(); // Enter in the box confirms nothing
    }
  });
  // An arrow steps when released over it; held down, it steps after 400 ms and then every
  // 100 ms while the pointer stays over it.
  let repeat = null;
  function stopRepeat() {
    clearTimeout(repeat);
    repeat = null;
  }
  for (const arrow of Form2.querySelectorAll('[data-step]')) {
    const delta = Number(arrow.dataset.step);
    let over = false;
    arrow.addEventListener('pointerenter', () => { over = true; });
    arrow.addEventListener('pointerleave', () => { over = false; });
    arrow.addEventListener('mousedown', (event) => event.preventDefault()); // keep the caret
    arrow.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      SpinEdit1.focus();
      over = true;
      stopRepeat();
      const tick = (wait) => {
        repeat = setTimeout(() => {
          if (over) step(delta);
          tick(100);
        }, wait);
      };
      tick(400);
    });
    arrow.addEventListener('click', () => {
      SpinEdit1.focus();
      step(delta);
    });
  }
  window.addEventListener('pointerup', stopRepeat);
  window.addEventListener('pointercancel', stopRepeat);
  window.addEventListener('blur', stopRepeat);

  // Leaving the box for another control of the panel brings an integer outside 0 to 10 to
  // the nearer bound; leaving it for the page under the panel or another window does not.
  SpinEdit1.addEventListener('blur', (event) => {
    if (core && event.relatedTarget && Form2.contains(event.relatedTarget)) {
      SpinEdit1.value = core.precisionOnLeaving(SpinEdit1.value);
      describePrecisionBox();
    }
  });

  function BitBtn1Click() {
    if (!core) return;
    SpinEdit1.value = core.precisionOnLeaving(SpinEdit1.value);
    Precision = core.precisionConfirmed(SpinEdit1.value);
    hidePanel(Form2);
    recalculate();
  }

  function BitBtn2Click() { hidePanel(Form2); }

  BitBtn1.addEventListener('click', BitBtn1Click);
  BitBtn2.addEventListener('click', BitBtn2Click);
  // Esc on either button cancels; in the box it does nothing.
  for (const button of [BitBtn1, BitBtn2]) {
    button.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        BitBtn2Click();
      }
    });
  }
  Form2.addEventListener('cancel', (event) => event.preventDefault());

  // --- About panel --------------------------------------------------------------------------

  function N5Click() {
    showPanel(Form3);
    Button1.focus();
  }

  Button1.addEventListener('click', () => hidePanel(Form3));
  Form3.addEventListener('cancel', (event) => event.preventDefault());

  byId('N4').addEventListener('click', N4Click);
  byId('N5').addEventListener('click', N5Click);

  // --- For the table below the window (table.js) ----------------------------------------------
  // What it scores with: the same precision, separator, units, category and age as the fields;
  // told by a "wilks-settings" event when any of them changes, and by "wilks-formula" when
  // another formula is chosen (its scores come first).
  window.wilksPage = () => ({
    core: coreLoading,
    fullCore: () => scoringLoading.then(() => scoring.core),
    newWorker: () => WilksScoring.newWorker(),
    settings: { formula: Number(formulaSelect.value), units: Number(unitsSelect.value), event: Number(eventSelect.value),
                equipment: Number(equipmentSelect.value), ageAdjusted: ageAdjustedBox.checked, precision: Precision,
                separator: currentSeparator() },
  });
  const settingsChanged = () => document.dispatchEvent(new Event('wilks-settings'));
  for (const select of [unitsSelect, eventSelect, equipmentSelect, ageAdjustedBox]) {
    select.addEventListener('change', settingsChanged);
  }
  formulaSelect.addEventListener('change', () => document.dispatchEvent(new Event('wilks-formula')));
  BitBtn1.addEventListener('click', settingsChanged);
  window.addEventListener('languagechange', settingsChanged);

  // The table's box names the paste key except where a finger is the pointer (a phone or a
  // tablet, which paste from a menu).
  if (!matchMedia('(pointer: coarse)').matches) {
    const mac = /Mac|iPhone|iPad/.test(navigator.platform);
    byId('table-paste').placeholder += mac ? ' (⌘V)' : ' (Ctrl+V)';
  }

  // --- Start ---------------------------------------------------------------------------------

  // The precision menu waits for the core (disabled in the page until then): its box is
  // filled by it. What is typed into the fields before is answered as soon as it is ready.
  coreLoading.then((instance) => {
    core = instance;
    byId('N4').disabled = false;
    upperCaseBodyWeight(); // what was typed before this script ran
    showFormula(); // and the formula chosen before
    performance.mark('wilks-ready'); // when the page can answer: the load figure the tests print
    // Then what can wait: the separator (for the first number typed), the meet's table below
    // the window, and the offline copy.
    setTimeout(currentSeparator, 0);
    const loaded = (file) => new Promise((resolve, reject) => {
      const script = Object.assign(document.createElement('script'), { src: file, onload: resolve, onerror: reject });
      script.async = false; // in this order
      document.head.append(script);
    });
    const scripts = ['formula-scoring.js', 'table-sheet.js', 'table-export.js', 'table-worker.js', 'table-places.js',
                     'table-protocol.js', 'table.js'].map(loaded);
    scoringLoading = scripts[0].then(() => WilksScoring.core()).then((fullCore) => {
      const asker = new WilksScoring.Asker((r) => show(r, currentSeparator()), (args) => fullCore.score(...args, false));
      scoring = { core: fullCore, asker };
      performance.mark('wilks-formulas-ready'); // every formula answers from here on
    });
    scoringLoading.then(recalculate, () => showStatus('Не удалось загрузить формулы.', false));
  }, () => {
    byId('no-core').hidden = false;
    byId('table-no-core').hidden = false; // the table cannot be scored either: said where it is
    for (const id of ['table-paste', 'table-open']) byId(id).disabled = true;
  });

  // Served over HTTP(S), the page keeps a copy of its few files for use without a network and
  // can be installed as an app (manifest.webmanifest). Opened from disk it has no service
  // worker (browsers allow none there) and needs none.
  // The manifest is linked only there: from disk a browser refuses to fetch it (a CORS error
  // on every load).
  if (/^https?:$/.test(location.protocol)) {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
  }
  window.addEventListener('load', () => {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('no offline copy:', error));
  });
})();
