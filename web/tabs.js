// One tab owns the application, and it alone journals: the first holds a
// Web Lock while it is open. A later one says so on its card and may take
// the application over; the first then stores its journal a last time and
// stops. Without Web Locks the tabs ask each other through storage events:
// an owner answers a newcomer's "ask" with "here", and gives up on "take".
import {Module, page, setItem, setState} from './shared.js';
import {showJournalGone} from './journal.js';

const card = document.getElementById('card');
const cardText = document.getElementById('card-text');
const anew = document.getElementById('start-anew');
const otherTab = document.getElementById('other-tab');
const takeOver = document.getElementById('take-over');
let tabOwner = 'asking';  // then 'own', 'other' (another tab has it) or 'lost' (taken over while running)
let tabWaiting = null;  // the card's set-up, until this tab owns the application
const tabId = Math.random().toString(36).slice(2);
Module.journaling = false;

// True while this tab may not start: `then` runs once it owns the application.
export function tabHolds(then) {
  if (tabOwner === 'own') return false;
  tabWaiting = then;
  return true;
}

export function otherTabOwns() {
  return tabOwner === 'other';
}

function ownTab() {
  tabOwner = 'own';
  Module.journaling = true;
  otherTab.hidden = takeOver.hidden = true;
  otherTab.textContent = '';
  cardText.hidden = false;
  if (page.state === 'other-tab') setState('loading');
  const then = tabWaiting;
  tabWaiting = null;
  if (then) then();
}

function showOtherTab() {
  tabOwner = 'other';
  Module.journaling = false;
  page.startWanted = false;
  if (page.state === 'ready') tabWaiting = Module.onRuntimeInitialized;  // the card again on a take-over
  setState('other-tab');
  cardText.hidden = anew.hidden = true;
  otherTab.textContent = 'this application is open in another tab';
  otherTab.hidden = takeOver.hidden = false;
  card.focus();  // not the button: a key meant to start takes nothing over
}

function loseTab() {
  if (tabOwner !== 'own') return;
  if (Module.storeJournal) Module.storeJournal();
  if (page.state === 'ready' || page.state === 'loading') return showOtherTab();  // still on its card
  tabOwner = 'lost';
  Module.journaling = false;
  showJournalGone();
}

function tellTabs(what) {
  setItem('velmapp.tab', what + ' ' + tabId + ' ' + Date.now());
}

function holdLock(options) {
  navigator.locks.request('velmapp.owner', options, function(lock) {
    if (!lock) return showOtherTab();
    ownTab();
    return new Promise(function() {});  // held while the page lives
  }).catch(loseTab);
}

if (navigator.locks) {
  holdLock({ifAvailable: true});
} else {
  window.addEventListener('storage', function(event) {
    if (event.key !== 'velmapp.tab' || !event.newValue) return;
    const what = event.newValue.split(' ')[0];
    if (what === 'ask' && tabOwner === 'own') tellTabs('here');
    if (what === 'here' && tabOwner === 'asking') showOtherTab();
    if (what === 'take') loseTab();
  });
  tellTabs('ask');
  setTimeout(function() {
    if (tabOwner === 'asking') ownTab();
  }, 300);
}
takeOver.addEventListener('click', function() {
  if (navigator.locks) return holdLock({steal: true});
  tellTabs('take');
  ownTab();
});
