// The journal of an unfinished application, in the page's localStorage
// (browser.js keeps it): the card offers to continue it, or to start anew.
// It goes once the application's file is downloaded. The one given up by
// Escape stays, offered to take up, until the next Escape with keys replaces
// it. The status line says when the storage refuses it.
import {Module, page, storedItem} from './shared.js';
import {showMessage} from './help.js';

// The items' names as web_journal.h gives them.
const kUnfinished = 'velmapp.unfinished', kGivenUp = 'velmapp.given-up';
const journalProblem = document.getElementById('journal-problem');

// The given-up journal becomes the unfinished one, and an unfinished one
// the given-up one: neither is lost.
export function takeUpJournal() {
  const givenUp = storedItem(kGivenUp), unfinished = storedItem(kUnfinished);
  try {
    localStorage.removeItem(kGivenUp);
    localStorage.setItem(kUnfinished, givenUp);
    if (unfinished !== null) localStorage.setItem(kGivenUp, unfinished);
  } catch (e) {
  }
}

export function hasGivenUpJournal() {
  return storedItem(kGivenUp) !== null;
}

// The card's words for the unfinished journal ({keys, incomplete,
// missingKeys}); "" when there is none. One the storage could not hold
// whole is offered as such, and the status line says why.
export function journalOffer(journal) {
  if (journal.incomplete) {
    const missing = journal.missingKeys ? journal.missingKeys + ' keys' : 'keys';
    Module.onJournalNote(journal.keys ?
        'The unfinished application\'s journal is incomplete: the browser\'s storage was full, and ' + missing +
            ' typed after its last ones are missing.' :
        'The unfinished application was not kept: the browser\'s storage was full, and its ' + missing +
            ' are missing; a new application starts.');
  }
  if (journal.keys === 0) return '';
  if (!journal.incomplete) return 'continue your application';
  return 'continue your incomplete application (its last ' + (journal.missingKeys ? journal.missingKeys + ' ' : '') +
      'keys are missing)';
}

// The storage refuses the journal ({reason, keptKeys}), or no more (null).
// Told again at each store tried: the same words are no news for a screen reader.
function showJournalProblem(problem) {
  let text = '';
  if (problem) {
    text = (/^QuotaExceededError/.test(problem.reason) ? 'The browser\'s storage is full (QuotaExceededError)' :
                                                         'The browser\'s storage refuses the journal (' +
                                                             problem.reason + ')') +
        (problem.keptKeys ? ': the journal keeps only the first ' + problem.keptKeys +
                                ' keys, a reload or a closed tab would lose the rest. ' :
                            ': it keeps no key, a reload or a closed tab would lose the answers. ');
  }
  if (journalProblem.textContent === text) return;
  journalProblem.textContent = text;
  journalProblem.hidden = !text;
}

// Another tab has taken the application over (tabs.js).
export function showJournalGone() {
  journalProblem.textContent = 'Another tab has the application now: this one keeps no journal. ';
  journalProblem.hidden = false;
}

// The application file (or its zip) is downloaded: nothing is left to keep.
export function fileTaken() {
  page.fileSaved = true;
  Module.discardJournal();
  showJournalProblem(null);
}

Module.onJournalProblem = showJournalProblem;
Module.onJournalNote = showMessage;
