// The start card and the program's run: browsers allow sound only after a
// gesture, so the program starts on the first key, click or tap, which goes
// no further; one while the program still loads starts it as soon as it is
// ready. The card offers an unfinished application to continue, one given up
// to take up, or a new start. Then the program's hooks for its wait, its end,
// and the focus leaving it.
import {Module, canvas, focusProgram, page, setState, typing} from './shared.js';
import {sayNow, setStatusText, showHelp, statusText, stopHelp} from './help.js';
import {hasGivenUpJournal, journalOffer, takeUpJournal} from './journal.js';
import {otherTabOwns, tabHolds} from './tabs.js';
import {fileName, fileOffered, nextSteps} from './submission.js';

const card = document.getElementById('card');
const cardText = document.getElementById('card-text');
const anew = document.getElementById('start-anew');
const takeUp = document.getElementById('take-up');
const refocus = document.getElementById('refocus');

// The card's words for the journals it offers, and its buttons for them.
function offerJournal() {
  const journal = Module.unfinishedJournal();
  takeUp.hidden = !hasGivenUpJournal();
  anew.hidden = journal.keys === 0 && takeUp.hidden;
  return journalOffer(journal);
}

function run() {
  setState('running');
  card.hidden = anew.hidden = takeUp.hidden = true;
  focusProgram();
  Module.start();
}

function start(event) {
  if (page.state !== 'ready' && page.state !== 'loading' || otherTabOwns()) return;
  // Not on a modifier alone, nor on the browser's own shortcuts.
  if (event.type === 'keydown' &&
      (/^(Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|ScrollLock)$/.test(event.key) ||
       event.ctrlKey || event.altKey || event.metaKey))
    return;
  event.preventDefault();
  event.stopPropagation();
  if (event.type !== 'keydown') page.touch = page.pointerType !== 'mouse';
  showHelp();
  if (page.state === 'ready') {
    if (event.target === anew) Module.discardJournal();
    if (event.target === takeUp) {
      takeUpJournal();
      offerJournal();  // for its notes
    }
    run();
  } else if (!page.startWanted) {
    page.startWanted = true;
    cardText.textContent = 'loading\u2026 it starts by itself';
  }
}

Module.onRuntimeInitialized = function() {
  if (tabHolds(Module.onRuntimeInitialized)) return;
  setState('ready');
  card.removeAttribute('aria-disabled');
  if (page.startWanted) return run();
  cardText.textContent = offerJournal() || (page.coarse ? 'tap' : 'press a key or click') + ' to start';
  card.focus();
};

// The picture stands still until a key: the status line says what it waits for.
let statusBeforeWait = '';
Module.onWaitingForKey = function(waiting) {
  if (waiting) statusBeforeWait = statusText();
  if (waiting) sayNow('Press a key.');
  setStatusText(waiting ? 'press a key' : statusBeforeWait);
};

Module.onEnded = function() {
  setState('ended');
  refocus.hidden = true;
  stopHelp();
  typing.blur();  // the soft keyboard goes down over the last screen
  if (!fileOffered()) setStatusText('The program has ended. Reload the page to start again.');
  sayNow('The program has ended. ' + (fileOffered() ? 'Download ' + fileName() + '. ' + nextSteps() : ''));
};

window.addEventListener('pointerdown', function(event) {
  page.pointerType = event.pointerType || 'mouse';
}, true);
window.addEventListener('keydown', start, true);
card.addEventListener('click', start);
anew.addEventListener('click', start);
takeUp.addEventListener('click', start);
canvas.addEventListener('mousedown', function(event) {
  if (page.state === 'ready' || page.state === 'loading') start(event);
});

// Leaving the page would lose the answers typed so far, or the file not yet
// downloaded: the browser asks first.
window.addEventListener('beforeunload', function(event) {
  if (page.state === 'running' || !page.fileSaved) {
    event.preventDefault();
    event.returnValue = '';
  }
});

// Keys reach the program only while its picture (or on a touch device the
// typing) has the focus: with a keyboard, say so when the focus goes
// elsewhere; a finger just taps the picture again.
function focusLeft() {
  setTimeout(function() {
    const at = document.activeElement;
    if (page.state === 'running' && !page.touch && at !== canvas && at !== typing) refocus.hidden = false;
  }, 0);
}
canvas.addEventListener('blur', focusLeft);
typing.addEventListener('blur', focusLeft);
canvas.addEventListener('focus', function() {
  refocus.hidden = true;
});
typing.addEventListener('focus', function() {
  refocus.hidden = true;
});
refocus.addEventListener('mousedown', function(event) {
  event.preventDefault();
  focusProgram();
});
