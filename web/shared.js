// What the parts of the page share: the program's Module (velmapp.js, which
// loads after them), the picture and the editable element, the facts every
// part reads, and the storage's small helpers.
export const Module = window.Module = window.Module || {};

// On a touch device the page's editable element holds the focus, so that a
// soft keyboard rises; a mouse gives it back to the picture.
const coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);

export const page = {
  // 'loading', 'ready' (the card waits), 'running', 'ended', or 'other-tab'
  // (another tab has the application); also the body's data-state.
  state: 'loading',
  coarse: coarse,
  touch: coarse,  // the focus goes to the editable element
  pointerType: coarse ? 'touch' : 'mouse',  // of the last press
  startWanted: false,  // a key, click or tap came while the program loaded
  fileSaved: true,  // no application file waits for its download
};

export const canvas = document.getElementById('screen');
export const typing = document.getElementById('typing');
Module.canvas = canvas;
Module.typing = typing;

export function setState(state) {
  page.state = state;
  document.body.dataset.state = state;
}
setState('loading');

export function focusProgram() {
  (page.touch ? typing : canvas).focus({preventScroll: true});
}

// A press on the page's own buttons keeps the focus, and with it the soft
// keyboard, where it was.
export function keepFocus(event) {
  event.preventDefault();
}

export function keepsFocus(element) {
  element.addEventListener('pointerdown', keepFocus);
  element.addEventListener('mousedown', keepFocus);
}

// The page's own items beside the journal, where the browser keeps any: a
// storage that is missing or refuses gives null and keeps nothing.
export function storedItem(name) {
  try {
    return localStorage.getItem(name);
  } catch (e) {
    return null;
  }
}

// null removes the item.
export function setItem(name, value) {
  try {
    if (value === null) localStorage.removeItem(name);
    else localStorage.setItem(name, value);
  } catch (e) {
  }
}
