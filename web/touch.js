// Touch: the typing, the bar of keys and taps on the form. Key presses on the
// editable element go to the program as on the canvas (velmapp.js listens);
// a soft keyboard's characters and an input method's committed text come as
// input events, and the element keeps none of them. A press that names no
// key (Android's 229) types nothing itself: its input event does.
import {Module, canvas, focusProgram, keepsFocus, page, typing} from './shared.js';
import {restoreStatus, setStatusText, showHelp, statusText} from './help.js';
import {fileOffered} from './submission.js';

const keys = document.getElementById('keys');

// The bar's sticky modifiers. A second tap on an armed one locks it for
// every key after, as a held key would be, until a third tap lets it go.
const armed = {Shift: false, Control: false};
const locked = {Shift: false, Control: false};

function arm(name, on) {
  armed[name] = on;
  keys.querySelector('[data-key="' + name + '"]').setAttribute('aria-pressed', String(on));
}

function tapModifier(name) {
  const lock = armed[name] && !locked[name];
  locked[name] = lock;
  keys.querySelector('[data-key="' + name + '"]').toggleAttribute('data-locked', lock);
  arm(name, lock || !armed[name]);
}

// The key for the program, with what the bar armed; true when it took it.
function sendKey(key, shift) {
  const withShift = !!shift || armed.Shift, withCtrl = armed.Control;
  if (armed.Shift && !locked.Shift) arm('Shift', false);
  if (armed.Control && !locked.Control) arm('Control', false);
  return Module.pressKey(key, withShift, withCtrl);
}

function sendText(text) {
  while (text && (armed.Shift || armed.Control)) {
    // The armed modifiers go with the first character: Ctrl then c copies;
    // locked ones with each.
    const chars = Array.from(text), first = chars.shift();
    const upper = first.toUpperCase();
    sendKey(armed.Shift && !armed.Control && Array.from(upper).length === 1 ? upper : first);
    text = chars.join('');
  }
  Module.typeText(text);
}

// Taps on the form. The program tells where its controls lie; a tap goes to
// the nearest, measured to its rectangle, if a finger's width off at most
// (a tap on a field's edge or between rows), and moves the focus there by
// the keys a keyboard user would press, the shorter way round, though never
// back out of a number, which only Tab commits; a second tap on a focused
// check box or button presses Enter.
const kReachPixels = 12;  // how far off a control a finger may land

function tapTarget(controls, x, y) {
  let best = null, bestDistance = kReachPixels;
  controls.forEach(function(c) {
    const dx = Math.max(c.x - x, 0, x - (c.x + c.width));
    const dy = Math.max(c.y - y, 0, y - (c.y + c.height));
    const distance = Math.sqrt(dx * dx + dy * dy);
    if (distance <= bestDistance) {
      best = c;
      bestDistance = distance;
    }
  });
  return best;
}

function tapAt(x, y) {
  const text = Module.formState();
  if (!text) return;
  const form = JSON.parse(text), controls = form.controls;
  const target = tapTarget(controls, x, y);
  if (!target) return;
  if (target.number === form.focus) {
    if (target.kind !== 'text') Module.pressKey('Enter', false, false);
    return;
  }
  // Tab's order from the focus on: the numbers after it, then round.
  const after = controls.filter(function(c) { return c.number > form.focus; });
  const before = controls.filter(function(c) { return c.number < form.focus; });
  const order = after.concat(before);
  const forward = order.indexOf(target) + 1, backward = order.length + 1 - forward;
  const focused = controls.filter(function(c) { return c.number === form.focus; })[0];
  const back = backward < forward && !(focused && focused.numeric);
  for (let i = 0, n = back ? backward : forward; i < n; ++i) Module.pressKey('Tab', back, false);
}

// The bar's Esc gives the answers up at once, and a finger slips: until the
// file is offered it asks for a second tap within 3 s. Anything else
// meanwhile disarms it and goes on. The keyboard's Escape acts at once.
const kEscAgain = 'tap Esc again to give up your answers';
let escTimer = null, statusBeforeEsc = '';

function disarmEsc() {
  if (escTimer === null) return;
  clearTimeout(escTimer);
  escTimer = null;
  if (statusText() !== kEscAgain) return;  // a newer message stays
  restoreStatus(statusBeforeEsc);
}

// What the page gives the program, in order: a tap waits for the keys
// before it, so that it starts from the focus they leave, and what comes
// after it waits for the tap.
let actions = [];
let actionTimer = null;

function takeActions() {
  actionTimer = null;
  while (actions.length) {
    if (page.state !== 'running') {
      actions = [];
      return;
    }
    if (actions[0].tap && Module.keysWaiting() > 0) {
      actionTimer = setTimeout(takeActions, 20);
      return;
    }
    const action = actions.shift();
    if (action.tap) tapAt(action.x, action.y);
    else if (action.arm) tapModifier(action.arm);
    else if (action.text) sendText(action.text);
    else sendKey(action.key, action.shift);
  }
}

function act(action) {
  disarmEsc();
  actions.push(action);
  if (actionTimer === null) takeActions();
}

function applyInput(event, data) {
  switch (event.inputType) {
    case 'insertText':
    case 'insertReplacementText':
    case 'insertFromPaste':
      if (data) act({text: data});
      break;
    case 'insertLineBreak':
    case 'insertParagraph':
      act({key: 'Enter'});
      break;
    case 'deleteContentBackward':
      act({key: 'Backspace'});
      break;
    case 'deleteContentForward':
      act({key: 'Delete'});
      break;
  }
}

function inputData(event) {
  if (event.data !== null && event.data !== undefined) return event.data;
  return event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
}

function composing(event) {
  return event.isComposing || event.inputType === 'insertCompositionText';
}

typing.addEventListener('beforeinput', function(event) {
  if (page.state !== 'running' || composing(event) || !event.cancelable) return;
  event.preventDefault();
  applyInput(event, inputData(event));
});
// Only what the browser would not let beforeinput keep out.
typing.addEventListener('input', function(event) {
  if (composing(event)) return;
  if (page.state === 'running') applyInput(event, inputData(event) || typing.value);
  typing.value = '';
});
typing.addEventListener('compositionend', function(event) {
  if (page.state === 'running' && event.data) act({text: event.data});
  typing.value = '';
});

// A tap on the bar keeps the soft keyboard up.
keepsFocus(keys);
window.addEventListener('keydown', disarmEsc, true);
keys.addEventListener('click', function(event) {
  const button = event.target.closest('button[data-key]');
  if (!button || page.state !== 'running') return;
  const key = button.dataset.key;
  if (key === 'Escape' && escTimer === null && !fileOffered()) {
    statusBeforeEsc = statusText();
    setStatusText(kEscAgain);
    escTimer = setTimeout(disarmEsc, 3000);
    return;
  }
  if (key === 'Shift' || key === 'Control') return act({arm: key});
  act({key: key, shift: 'shift' in button.dataset});
});

canvas.addEventListener('click', function(event) {
  if (page.state !== 'running') return;
  page.touch = page.pointerType !== 'mouse';
  showHelp();
  focusProgram();  // in the gesture itself, or no soft keyboard rises
  const box = canvas.getBoundingClientRect();
  if (!box.width || !box.height) return;
  act({tap: true, x: (event.clientX - box.left) * 320 / box.width, y: (event.clientY - box.top) * 200 / box.height});
});
