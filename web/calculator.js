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

  function recalculate() {
    if (!core) return;
    const r = core.recalculate(ComboBox1.selectedIndex, Edit1.value, Edit2.value, Precision, separator);
    if (r.overflow) {
      const input = [ComboBox1.selectedIndex, Edit1.value, Edit2.value, separator].join('\n');
      if (input !== reportedOverflow && !errorBox.open) {
        reportedOverflow = input;
        byId('error-text').textContent = r.message;
        errorBox.showModal();
      }
      return; // the score and the status keep what the last recalculation wrote
    }
    reportedOverflow = null;
    show(Edit3, r.score);
    show(StatusBar1, r.status);
  }

  // Letters typed into the body weight become capitals ("1e2" shows "1E2").
  function upperCaseBodyWeight() {
    const text = Edit1.value;
    const upper = text.toUpperCase();
    if (upper === text) return;
    const start = Edit1.selectionStart;
    const end = Edit1.selectionEnd;
    Edit1.value = upper;
    if (upper.length === text.length) Edit1.setSelectionRange(start, end);
  }

  byId('fields').addEventListener('submit', (event) => event.preventDefault());
  Edit1.addEventListener('input', () => { upperCaseBodyWeight(); recalculate(); });
  Edit2.addEventListener('input', recalculate);
  ComboBox1.addEventListener('input', recalculate);
  ComboBox1.addEventListener('change', recalculate);
  window.addEventListener('languagechange', () => { separator = readSeparator(); recalculate(); });
  window.addEventListener('pageshow', recalculate); // fields restored by the back button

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

  // The box takes digits, signs and the decimal separator; anything else is refused.
  SpinEdit1.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertText' && event.data !== null) {
      for (const c of event.data) {
        if (!('0123456789+-'.includes(c) || c === separator)) {
          event.preventDefault();
          return;
        }
      }
    } else if (event.inputType === 'insertLineBreak') {
      event.preventDefault();
    }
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
  for (const arrow of Form2.querySelectorAll('[data-step]')) {
    arrow.addEventListener('mousedown', (event) => event.preventDefault()); // keep the caret
    arrow.addEventListener('click', () => {
      SpinEdit1.focus();
      step(Number(arrow.dataset.step));
    });
  }

  // Leaving the box brings an integer outside 0 to 10 to the nearer bound.
  SpinEdit1.addEventListener('blur', () => {
    if (core) SpinEdit1.value = core.precisionOnLeaving(SpinEdit1.value);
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

  // --- Start ---------------------------------------------------------------------------------

  coreLoading.then((instance) => {
    core = instance;
    performance.mark('wilks-ready'); // when the page can answer: the load figure the tests print
    recalculate();
  });
})();
