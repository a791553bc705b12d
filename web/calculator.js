// The page's behaviour: it hands the fields' texts to the core (wilks-core.js, the numeric
// core in WebAssembly) on every change and writes back the texts the core returns. No number
// is read, rounded or written here.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const ComboBox1 = byId('ComboBox1'); // sex: 0 "МУЖ", 1 "ЖЕН"
  const Edit1 = byId('Edit1');         // body weight
  const Edit2 = byId('Edit2');         // total
  const Edit3 = byId('Edit3');         // score, read-only
  const StatusBar1 = byId('StatusBar1');
  const Form2 = byId('Form2');         // precision panel
  const SpinEdit1 = byId('SpinEdit1');
  const BitBtn1 = byId('BitBtn1');     // OK
  const BitBtn2 = byId('BitBtn2');     // Отмена
  const Form3 = byId('Form3');         // About panel
  const Button1 = byId('Button1');     // Закрыть
  const errorBox = byId('error-box');
  // The formula and its settings: the values are the core's numbers for them.
  const formulaSelect = byId('formula');     // 0 Wilks, 1 DOTS, 2 IPF GL, 3 Wilks 2020
  const unitsSelect = byId('units');         // 0 kg, 1 lb
  const eventSelect = byId('event');         // IPF GL: 0 full power, 1 bench press
  const equipmentSelect = byId('equipment'); // IPF GL: 0 raw, 1 equipped

  // The core compiles in the background while the rest of the page starts; reading the
  // separator below is the other slow step of a start (the browser's first Intl call loads
  // its locale data).
  const coreLoading = WilksCore();
  let core = null;
  let Precision = 4;
  let separator = readSeparator();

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
  // survives and the status line is announced only when it says something new.
  function show(field, text) {
    if (field === StatusBar1) {
      if (StatusBar1.textContent !== text) StatusBar1.textContent = text;
    } else if (field.value !== text) {
      field.value = text;
    }
  }

  // The overflow box comes once per distinct input: while the same overflowing texts stay in
  // the fields it is not shown again; any other input resets this.
  let reportedOverflow = null;

  // An overflow empties the score and puts the error's text in the status line.
  function recalculate() {
    if (!core) return;
    const r = core.score(Number(formulaSelect.value), Number(unitsSelect.value), Number(eventSelect.value),
      Number(equipmentSelect.value), ComboBox1.selectedIndex, Edit1.value, Edit2.value, Precision, separator);
    show(Edit3, r.score);
    show(StatusBar1, r.status);
    if (!r.overflow) {
      reportedOverflow = null;
      return;
    }
    const input = [ComboBox1.selectedIndex, Edit1.value, Edit2.value, separator, formulaSelect.value, unitsSelect.value].join('\n');
    if (input !== reportedOverflow && !errorBox.open) {
      reportedOverflow = input;
      byId('error-text').textContent = r.message;
      errorBox.showModal();
    }
  }

  // Letters typed into the body weight become capitals ("1e2" shows "1E2"), not while an input
  // method is still composing them (it would insert its text again) but once it commits. The
  // caret stays after the same characters, also where a capital is longer ("ß" is "SS").
  function upperCaseBodyWeight() {
    const text = Edit1.value;
    const upper = text.toUpperCase();
    if (upper === text) return;
    const at = (offset) => text.slice(0, offset).toUpperCase().length;
    const start = at(Edit1.selectionStart);
    const end = at(Edit1.selectionEnd);
    Edit1.value = upper;
    Edit1.setSelectionRange(start, end);
  }

  // The labels say the unit and the formula; IPF GL shows its event and equipment.
  const unitNames = ['кг', 'фунты'];
  function showFormula() {
    const unit = unitNames[Number(unitsSelect.value)];
    byId('Edit1-label').textContent = `Вес (${unit})`;
    byId('Edit2-label').textContent = `Сумма (${unit})`;
    const scoreLabel = byId('Edit3-label');
    const chosen = formulaSelect.options[formulaSelect.selectedIndex];
    scoreLabel.textContent = chosen.text;
    if (chosen.lang) scoreLabel.lang = chosen.lang; else scoreLabel.removeAttribute('lang');
    for (const field of document.querySelectorAll('[data-for]')) field.hidden = field.dataset.for !== formulaSelect.value;
    recalculate();
  }
  for (const select of [formulaSelect, unitsSelect]) select.addEventListener('change', showFormula);
  for (const select of [eventSelect, equipmentSelect]) select.addEventListener('change', recalculate);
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
  window.addEventListener('languagechange', () => { separator = readSeparator(); recalculate(); });
  window.addEventListener('pageshow', showFormula); // fields restored by the back button

  // --- Precision panel ----------------------------------------------------------------------
  // Not modal: the page keeps working under it. Every time it is entered from the rest of the
  // page its box is refilled from Precision, which discards an edit that was not confirmed.

  let precisionFocus = null; // the control that had the focus when the panel was last left
  const returnFocus = new WeakMap(); // panel -> where the focus was on the page when it opened

  function refillPrecisionBox() {
    if (!core) return;
    SpinEdit1.value = core.precisionText(Precision);
    SpinEdit1.setAttribute('aria-valuenow', SpinEdit1.value);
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
  SpinEdit1.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertText' && event.data !== null) {
      if (!core || !core.precisionAccepts(event.data, separator)) event.preventDefault();
    } else if (event.inputType === 'insertLineBreak') {
      event.preventDefault();
    }
  });
  let beforeComposing = null;
  SpinEdit1.addEventListener('compositionstart', () => {
    beforeComposing = [SpinEdit1.value, SpinEdit1.selectionStart, SpinEdit1.selectionEnd];
  });
  SpinEdit1.addEventListener('compositionend', (event) => {
    if (beforeComposing && core && !core.precisionAccepts(event.data, separator)) {
      const [text, start, end] = beforeComposing;
      SpinEdit1.value = text;
      SpinEdit1.setSelectionRange(start, end);
      SpinEdit1.setAttribute('aria-valuenow', core.precisionConfirmed(text));
    }
    beforeComposing = null;
  });
  SpinEdit1.addEventListener('input', () => {
    if (core) SpinEdit1.setAttribute('aria-valuenow', core.precisionConfirmed(SpinEdit1.value));
  });

  function step(delta) {
    if (!core) return;
    SpinEdit1.value = core.precisionStepped(SpinEdit1.value, delta);
    SpinEdit1.setAttribute('aria-valuenow', SpinEdit1.value);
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
  // What it scores with: the same precision, separator, units and IPF GL category as the
  // fields; told by a "wilks-settings" event when any of them changes.
  window.wilksPage = () => ({
    core: coreLoading,
    settings: { units: Number(unitsSelect.value), event: Number(eventSelect.value),
                equipment: Number(equipmentSelect.value), precision: Precision, separator },
  });
  const settingsChanged = () => document.dispatchEvent(new Event('wilks-settings'));
  for (const select of [unitsSelect, eventSelect, equipmentSelect]) select.addEventListener('change', settingsChanged);
  BitBtn1.addEventListener('click', settingsChanged);
  window.addEventListener('languagechange', settingsChanged);

  // --- Start ---------------------------------------------------------------------------------

  // The precision menu waits for the core (disabled in the page until then): its box is
  // filled by it. What is typed into the fields before is answered as soon as it is ready.
  coreLoading.then((instance) => {
    core = instance;
    byId('N4').disabled = false;
    performance.mark('wilks-ready'); // when the page can answer: the load figure the tests print
    upperCaseBodyWeight(); // what was typed before this script ran
    showFormula(); // and the formula chosen before
  });
})();
