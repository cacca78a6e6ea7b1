// The status line and the announcements: the program's help for the focused
// control (Module.onHelp) for the eyes, and the same control in words for a
// screen reader (Module.onFocus), in #announce once the focus or the text has
// stood still; the page's own messages in the line after the forms.
import {Module, page} from './shared.js';

// The line: what keeps the journal from being stored, while it lasts
// (journal.js), then the help or the latest message.
const status = document.getElementById('status-text');
const announce = document.getElementById('announce');
const kKeyboardHelp = status.textContent;
const kTouchHelp = 'Tap a field to type in it, a check box or button twice to press it; ' +
                   'the keys below give Tab, Enter, Esc (tap it twice to leave) and the rest.';
let helpShown = true;  // the help, not a message, is in the line
let focusHelp = '';  // the focused control's part of it

// On the forms the focused control's help comes first (focusHelp).
export function showHelp() {
  if (!helpShown) return;
  const general = page.touch ? kTouchHelp : kKeyboardHelp;
  if (!focusHelp) {
    status.textContent = general;
    return;
  }
  const line = document.createElement('span');
  line.setAttribute('aria-hidden', 'true');  // #announce says it
  line.textContent = focusHelp + ' ' + general;
  status.replaceChildren(line);
}

// A message in place of the help, until the next.
export function showMessage(text) {
  helpShown = false;
  status.textContent = text;
}

// The help no longer applies: the line keeps its words until the next.
export function stopHelp() {
  helpShown = false;
}

export function statusText() {
  return status.textContent;
}

// Words for a moment (a wait, a question) over whatever the line says; the
// line goes back with restoreStatus.
export function setStatusText(text) {
  status.textContent = text;
}

export function restoreStatus(before) {
  if (helpShown) showHelp();
  else status.textContent = before;
}

// The focused control in words, from the program's facts: one announcement
// a change, none while the keys fly.
let announceTimer = null, focusMoved = false, focused = {};
const buttonHelp = {next: 'Enter goes to the next form', prev: 'Enter goes back to the previous form',
                    quit: 'Enter finishes the application'};

// As "a number from 10 to 40, rounded by Tab", "up to 3 letters, digits, - or _", "only m or f".
function textRules(d) {
  if (d.number) {
    return (d.bounded ? 'a number from ' + d.minValue + ' to ' + d.maxValue
                      : 'a number of up to ' + d.maxLength + ' characters') + ', rounded by Tab';
  }
  const kinds = (d.letters ? ['letters'] : []).concat(d.digits ? ['digits'] : [], d.otherCharacters.split(''));
  const what = d.anyCharacter ? 'characters' : kinds.slice(0, -1).join(', ') + (kinds.length > 1 ? ' or ' : '') +
      kinds[kinds.length - 1];
  if (d.rows) return (d.rowsLocked ? 'up to ' + d.rows + ' rows of ' : 'rows of ') + d.rowLength + ' ' + what;
  return (d.anyCharacter || d.letters || d.digits ? 'up to ' + d.maxLength + ' ' : 'only ') + what;
}

// A box with rows, the essay: the whole words around the caret.
function wordsAround(text, at) {
  let from = Math.max(0, at - 60), to = at + 30;
  for (let n = 0; n < 20 && from > 0 && /\S/.test(text.charAt(from - 1)); ++n) --from;
  for (let n = 0; n < 20 && /\S/.test(text.charAt(to)); ++n) ++to;
  return text.slice(from, to).replace(/\s+/g, ' ').trim();
}

// The control by the words the form shows for it, and what it is at.
function said(d, moved) {
  let name = d.kind === 'button' ? d['function'] + ' button' :
      d.kind === 'check' ? (d.label ? d.label + ' ' : '') + d.caption : d.label || 'text box';
  name += /[:?]$/.test(name) ? ' ' : ': ';
  if (d.kind === 'button') return name + (buttonHelp[d['function']] || 'Enter does nothing') + '.';
  if (d.kind === 'check') {
    return name + (d.ticked ? 'ticked.' : 'not ticked.') + (moved !== false ? ' Enter ticks or unticks it.' : '');
  }
  const rules = textRules(d);
  const text = d.rows ? wordsAround(d.text, d.selectionStart) : d.text;
  const selected = d.text.substr(d.selectionStart, d.selectionLength);
  return name + (text || 'empty') +
      (!selected ? '' : selected === d.text ? ', all selected' : ', selected: ' + selected.slice(0, 80)) +
      (moved ? '. ' + rules.charAt(0).toUpperCase() + rules.slice(1) + '.' : '');
}

// A form's first announcement begins with its number: the records give
// the forms no titles, and its first control's label follows.
let announcedForm = -1;
function formHeading(d) {
  if (d.form === announcedForm) return '';
  announcedForm = d.form;
  return 'Form ' + d.form + ' of 4. ';
}

// After the forms: what happens now, at once.
export function sayNow(text) {
  clearTimeout(announceTimer);
  announce.textContent = text;
}

// The help line's words are the program's, as the window's strip says them:
// the focused control and what it takes, or why a key was refused.
Module.onHelp = function(text) {
  focusHelp = text;
  showHelp();
};

Module.onFocus = function(d) {
  clearTimeout(announceTimer);
  if (d.kind === 'none') {
    // The forms are over: no help applies, and a message stays.
    if (helpShown) status.textContent = '';
    helpShown = false;
    return;
  }
  focusMoved = focusMoved || d.control !== focused.control;
  focused = d;
  announceTimer = setTimeout(function() {
    const text = formHeading(focused) + said(focused, focusMoved);
    focusMoved = false;
    if (announce.textContent !== text) announce.textContent = text;
  }, 400);
};
