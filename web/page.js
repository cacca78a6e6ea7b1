// The page around the program: the start card, the focus, full screen, the
// application file's download, and on touch devices the typing, the bar of
// keys and taps on the form. The program itself is velmapp.js.
'use strict';

(function() {
  var app = document.getElementById('app');
  var canvas = document.getElementById('screen');
  var typing = document.getElementById('typing');
  var card = document.getElementById('card');
  var cardText = document.getElementById('card-text');
  var refocus = document.getElementById('refocus');
  var keys = document.getElementById('keys');
  var keysToggle = document.getElementById('keys-toggle');
  // The status line: what keeps the journal from being stored, while it
  // lasts, then the help or the latest message.
  var status = document.getElementById('status-text');
  var journalProblem = document.getElementById('journal-problem');
  var download = document.getElementById('download');
  var fullScreenButton = document.getElementById('fullscreen');
  var state = 'loading';
  var startWanted = false;  // a key, click or tap came while the program loaded
  var fileSaved = true;  // no application file waits for its download

  // On a touch device the page's editable element holds the focus, so that a
  // soft keyboard rises; a mouse gives it back to the picture.
  var coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  var touch = coarse;
  var pointerType = coarse ? 'touch' : 'mouse';  // of the last press
  var helpShown = true;  // the help line, not a message, is in the status line
  var focusHelp = '';  // the focused control's part of it
  var kKeyboardHelp = status.textContent;
  var kTouchHelp = 'Tap a field to type in it, a check box or button twice to press it; ' +
                   'the keys below give Tab, Enter, Esc (tap it twice to leave) and the rest.';

  function setState(s) {
    state = s;
    document.body.dataset.state = s;
  }
  setState('loading');

  function focusProgram() {
    (touch ? typing : canvas).focus({preventScroll: true});
  }

  // On the forms the focused control's help comes first (focusHelp).
  function showHelp() {
    if (!helpShown) return;
    var general = touch ? kTouchHelp : kKeyboardHelp;
    if (!focusHelp) {
      status.textContent = general;
      return;
    }
    var line = document.createElement('span');
    line.setAttribute('aria-hidden', 'true');  // #announce says it
    line.textContent = focusHelp + ' ' + general;
    status.replaceChildren(line);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (app.requestFullscreen) {
      app.requestFullscreen().catch(function() {});
    }
    // A finger's tap on the button does not raise the soft keyboard.
    if (!touch) focusProgram();
  }

  function run() {
    setState('running');
    card.hidden = anew.hidden = takeUp.hidden = true;
    focusProgram();
    Module.start();
  }

  // Browsers allow sound only after a gesture: the program starts on the
  // first key, click or tap, which go no further. One while the program still
  // loads starts it as soon as it is ready.
  function start(event) {
    if (state !== 'ready' && state !== 'loading' || tabOwner === 'other') return;
    // Not on a modifier alone, nor on the browser's own shortcuts.
    if (event.type === 'keydown' &&
        (/^(Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|ScrollLock)$/.test(event.key) ||
         event.ctrlKey || event.altKey || event.metaKey))
      return;
    event.preventDefault();
    event.stopPropagation();
    if (event.type !== 'keydown') touch = pointerType !== 'mouse';
    showHelp();
    if (state === 'ready') {
      if (event.target === anew) Module.discardJournal();
      if (event.target === takeUp) {
        takeUpJournal();
        offerJournal();  // for its notes
      }
      run();
    } else if (!startWanted) {
      startWanted = true;
      cardText.textContent = 'loading\u2026 it starts by itself';
    }
  }

  // The journal of an unfinished application, in the page's localStorage
  // (browser.js): the card offers to continue it, or to start anew. It goes
  // once the application's file is downloaded. The one given up by Escape
  // stays, offered to take up, until the next Escape with keys replaces it.
  var anew = document.getElementById('start-anew');
  var takeUp = document.getElementById('take-up');
  // The items' names as web_journal.h gives them.
  var kUnfinished = 'velmapp.unfinished', kGivenUp = 'velmapp.given-up';

  function storedItem(name) {
    try {
      return localStorage.getItem(name);
    } catch (e) {
      return null;
    }
  }

  // The given-up journal becomes the unfinished one, and an unfinished one
  // the given-up one: neither is lost.
  function takeUpJournal() {
    var givenUp = storedItem(kGivenUp), unfinished = storedItem(kUnfinished);
    try {
      localStorage.removeItem(kGivenUp);
      localStorage.setItem(kUnfinished, givenUp);
      if (unfinished !== null) localStorage.setItem(kGivenUp, unfinished);
    } catch (e) {
    }
  }

  // The card's words for it; "" when there is none. One the storage could
  // not hold whole is offered as such, and the status line says why.
  function offerJournal() {
    var journal = Module.unfinishedJournal();
    takeUp.hidden = storedItem(kGivenUp) === null;
    anew.hidden = journal.keys === 0 && takeUp.hidden;
    if (journal.incomplete) {
      var missing = journal.missingKeys ? journal.missingKeys + ' keys' : 'keys';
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
    var text = '';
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

  function fileTaken() {
    fileSaved = true;
    Module.discardJournal();
    showJournalProblem(null);  // nothing left to store
  }

  var Module = window.Module = window.Module || {};
  Module.canvas = canvas;
  Module.typing = typing;
  Module.onRuntimeInitialized = function() {
    if (tabHolds(Module.onRuntimeInitialized)) return;
    setState('ready');
    card.removeAttribute('aria-disabled');
    if (startWanted) return run();
    cardText.textContent = offerJournal() || (coarse ? 'tap' : 'press a key or click') + ' to start';
    card.focus();
  };
  Module.onFullScreen = toggleFullScreen;
  Module.onJournalProblem = showJournalProblem;
  Module.onJournalNote = function(text) {
    helpShown = false;
    status.textContent = text;
  };
  Module.onFile = function(name, blob) {
    if (download.href) URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(blob);
    download.download = name;
    download.textContent = 'download ' + name;
    download.hidden = false;
    fileSaved = false;
    helpShown = false;
    status.textContent = 'Your application file is ready. Press "' + download.textContent + '" to keep it.';
    offerSubmission(new File([blob], name, {type: blob.type}));
    sayNow(name + ' is ready; the closing message plays.');
  };
  // The picture stands still until a key: the status line says what it waits for.
  var statusBeforeWait = '';
  Module.onWaitingForKey = function(waiting) {
    if (waiting) statusBeforeWait = status.textContent;
    if (waiting) sayNow('Press a key.');
    status.textContent = waiting ? 'press a key' : statusBeforeWait;
  };
  Module.onEnded = function() {
    setState('ended');
    refocus.hidden = true;
    helpShown = false;
    typing.blur();  // the soft keyboard goes down over the last screen
    if (download.hidden) status.textContent = 'The program has ended. Reload the page to start again.';
    sayNow('The program has ended. ' + (download.hidden ? '' : 'Download ' + download.download + '. ' + nextSteps()));
  };

  window.addEventListener('pointerdown', function(event) {
    pointerType = event.pointerType || 'mouse';
  }, true);
  window.addEventListener('keydown', start, true);
  card.addEventListener('click', start);
  anew.addEventListener('click', start);
  takeUp.addEventListener('click', start);
  canvas.addEventListener('mousedown', function(event) {
    if (state === 'ready' || state === 'loading') start(event);
  });
  fullScreenButton.addEventListener('click', toggleFullScreen);
  download.addEventListener('click', fileTaken);

  // The submission: the application file and the pieces of art in one zip,
  // made by a worker (zip_worker.js) so that large pieces never hold up the
  // page; shared to the mail app where the browser can share files, and the
  // group's address, from the program's closing text, as a mail link. All of
  // it stays in the browser until the user sends it.
  var submission = document.getElementById('submission');
  var addArt = document.getElementById('add-art');
  var art = document.getElementById('art');
  var zipStatus = document.getElementById('zip-status');
  var zipLink = document.getElementById('zip');
  var send = document.getElementById('send');
  var address = document.getElementById('address');
  var applicationFile = null;
  var zipWorker = null;
  var zipFile = null;

  function offerSubmission(file) {
    applicationFile = file;
    var to = Module.submissionAddress();
    address.href = 'mailto:' + to;
    address.textContent = to;
    submission.hidden = false;
  }

  // Entry names as chosen; a name already taken (phones may call every
  // photo image.jpg) gets a number, as "image (2).jpg".
  function entryNames(names) {
    var taken = {}, out = [];
    names.forEach(function(name) {
      var dot = name.lastIndexOf('.'), stem = dot > 0 ? name.slice(0, dot) : name;
      var ending = dot > 0 ? name.slice(dot) : '', unique = name;
      for (var n = 2; taken[unique.toLowerCase()]; ++n) unique = stem + ' (' + n + ')' + ending;
      taken[unique.toLowerCase()] = true;
      out.push(unique);
    });
    return out;
  }

  function makeZip() {
    var pieces = Array.prototype.slice.call(art.files);
    if (!pieces.length || !applicationFile) return;  // a picker left empty changes nothing
    var files = [applicationFile].concat(pieces);
    var names = entryNames(files.map(function(f) { return f.name || 'piece'; }));
    var zipName = applicationFile.name.replace(/\.[^.]*$/, '') + '.zip';
    if (zipWorker) zipWorker.terminate();  // a newer choice wins
    var worker = zipWorker = new Worker('zip_worker.js');
    // The zip of an earlier choice is no longer the one to send.
    zipLink.hidden = send.hidden = true;
    zipStatus.textContent = 'making ' + zipName + '\u2026';
    function done(result) {
      worker.terminate();
      zipWorker = null;
      if (result.error) {
        zipStatus.textContent = zipName + ' could not be made: ' + result.error;
        return;
      }
      zipFile = new File([result.blob], zipName, {type: 'application/zip'});
      if (zipLink.href) URL.revokeObjectURL(zipLink.href);
      zipLink.href = URL.createObjectURL(zipFile);
      zipLink.download = zipName;
      zipLink.textContent = 'download ' + zipName;
      zipLink.hidden = false;
      send.hidden = !(navigator.canShare && navigator.canShare({files: [zipFile]}));
      var count = pieces.length;
      zipStatus.textContent = zipName + ': the application and ' + count + (count === 1 ? ' piece' : ' pieces') +
          (count < 2 ? '; the group asks for 2 or more' : '');
    }
    worker.onmessage = function(event) {
      done(event.data);
    };
    worker.onerror = function(event) {
      event.preventDefault();
      done({error: event.message || 'the zip library failed'});
    };
    worker.postMessage(files.map(function(file, i) { return {name: names[i], file: file}; }));
  }

  addArt.addEventListener('click', function() {
    art.click();
  });
  art.addEventListener('change', makeZip);
  zipLink.addEventListener('click', fileTaken);
  send.addEventListener('click', function() {
    var to = address.textContent;
    navigator.share({files: [zipFile], title: zipFile.name, text: 'send it to: ' + to}).then(fileTaken, function(error) {
      if (error.name !== 'AbortError') zipStatus.textContent = 'It could not be shared: send it to ' + to + ' by mail.';
    });
  });

  // The focused control in words, from the program's facts (Module.onFocus):
  // once the focus or the text has stood still, in #announce for a screen
  // reader, with the text: one announcement a change, none while the keys
  // fly. The help line, for the eyes, has the program's words (Module.onHelp).
  var announce = document.getElementById('announce');
  var announceTimer = null, focusMoved = false, focused = {};
  var buttonHelp = {next: 'Enter goes to the next form', prev: 'Enter goes back to the previous form',
                    quit: 'Enter finishes the application'};

  // As "a number from 10 to 40, rounded by Tab", "up to 3 letters, digits, - or _", "only m or f".
  function textRules(d) {
    if (d.number) {
      return (d.bounded ? 'a number from ' + d.minValue + ' to ' + d.maxValue
                        : 'a number of up to ' + d.maxLength + ' characters') + ', rounded by Tab';
    }
    var kinds = (d.letters ? ['letters'] : []).concat(d.digits ? ['digits'] : [], d.otherCharacters.split(''));
    var what = d.anyCharacter ? 'characters' : kinds.slice(0, -1).join(', ') + (kinds.length > 1 ? ' or ' : '') +
        kinds[kinds.length - 1];
    if (d.rows) return (d.rowsLocked ? 'up to ' + d.rows + ' rows of ' : 'rows of ') + d.rowLength + ' ' + what;
    return (d.anyCharacter || d.letters || d.digits ? 'up to ' + d.maxLength + ' ' : 'only ') + what;
  }

  // The control by the words the form shows for it, and what it is at.
  function said(d, moved) {
    var name = d.kind === 'button' ? d['function'] + ' button' :
        d.kind === 'check' ? (d.label ? d.label + ' ' : '') + d.caption : d.label || 'text box';
    name += /[:?]$/.test(name) ? ' ' : ': ';
    if (d.kind === 'button') return name + (buttonHelp[d['function']] || 'Enter does nothing') + '.';
    if (d.kind === 'check') {
      return name + (d.ticked ? 'ticked.' : 'not ticked.') + (moved !== false ? ' Enter ticks or unticks it.' : '');
    }
    var rules = textRules(d);
    // A box with rows: the words around the caret.
    var text = d.rows ? wordsAround(d.text, d.selectionStart) : d.text;
    var selected = d.text.substr(d.selectionStart, d.selectionLength);
    return name + (text || 'empty') +
        (!selected ? '' : selected === d.text ? ', all selected' : ', selected: ' + selected.slice(0, 80)) +
        (moved ? '. ' + rules.charAt(0).toUpperCase() + rules.slice(1) + '.' : '');
  }

  // A box with rows, the essay: the whole words around the caret.
  function wordsAround(text, at) {
    var from = Math.max(0, at - 60), to = at + 30;
    for (var n = 0; n < 20 && from > 0 && /\S/.test(text.charAt(from - 1)); ++n) --from;
    for (n = 0; n < 20 && /\S/.test(text.charAt(to)); ++n) ++to;
    return text.slice(from, to).replace(/\s+/g, ' ').trim();
  }

  // A form's first announcement begins with its number: the records give
  // the forms no titles, and its first control's label follows.
  var announcedForm = -1;
  function formHeading(d) {
    if (d.form === announcedForm) return '';
    announcedForm = d.form;
    return 'Form ' + d.form + ' of 4. ';
  }

  // After the forms: what happens now, at once.
  function sayNow(text) {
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
      var text = formHeading(focused) + said(focused, focusMoved);
      focusMoved = false;
      if (announce.textContent !== text) announce.textContent = text;
    }, 400);
  };

  // A copy of the page's files for a start without a network (sw.js); what
  // is typed stays in the page's own journal. A new sw.js is looked for at
  // the server, never in the HTTP cache.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(function() {});
    });
  }

  // One tab owns the application, and it alone journals: the first holds a
  // Web Lock while it is open. A later one says so on its card and may take
  // the application over; the first then stores its journal a last time and
  // stops. Without Web Locks the tabs ask each other through storage events:
  // an owner answers a newcomer's "ask" with "here", and gives up on "take".
  var otherTab = document.getElementById('other-tab');
  var takeOver = document.getElementById('take-over');
  var tabOwner = 'asking';  // then 'own', 'other' (another tab has it) or 'lost' (taken over while running)
  var tabWaiting = null;  // the card's set-up, until this tab owns the application
  var tabId = Math.random().toString(36).slice(2);
  Module.journaling = false;

  // True while this tab may not start: `then` runs once it owns the application.
  function tabHolds(then) {
    if (tabOwner === 'own') return false;
    tabWaiting = then;
    return true;
  }

  function ownTab() {
    tabOwner = 'own';
    Module.journaling = true;
    otherTab.hidden = takeOver.hidden = true;
    otherTab.textContent = '';
    cardText.hidden = false;
    if (state === 'other-tab') setState('loading');
    var then = tabWaiting;
    tabWaiting = null;
    if (then) then();
  }

  function showOtherTab() {
    tabOwner = 'other';
    Module.journaling = false;
    startWanted = false;
    if (state === 'ready') tabWaiting = Module.onRuntimeInitialized;  // the card again on a take-over
    setState('other-tab');
    cardText.hidden = anew.hidden = true;
    otherTab.textContent = 'this application is open in another tab';
    otherTab.hidden = takeOver.hidden = false;
    card.focus();  // not the button: a key meant to start takes nothing over
  }

  function loseTab() {
    if (tabOwner !== 'own') return;
    Module.storeJournal && Module.storeJournal();
    if (state === 'ready' || state === 'loading') return showOtherTab();  // still on its card
    tabOwner = 'lost';
    Module.journaling = false;
    journalProblem.textContent = 'Another tab has the application now: this one keeps no journal. ';
    journalProblem.hidden = false;
  }

  // An item of the page's own beside the journal; null removes it.
  function setItem(name, value) {
    try {
      if (value === null) localStorage.removeItem(name);
      else localStorage.setItem(name, value);
    } catch (e) {
    }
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
      var what = event.newValue.split(' ')[0];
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

  // Mute, remembered in the storage; muted, the program makes no audio context.
  var mute = document.getElementById('mute');
  try {
    Module.muted = localStorage.getItem('velmapp.muted') === '1';
  } catch (e) {
    Module.muted = false;
  }
  mute.setAttribute('aria-pressed', String(Module.muted));
  mute.addEventListener('pointerdown', keepFocus);
  mute.addEventListener('mousedown', keepFocus);
  mute.addEventListener('click', function() {
    var on = Module.muted = !Module.muted;
    setItem('velmapp.muted', on ? '1' : null);
    if (Module.setMuted) Module.setMuted(on);
    mute.setAttribute('aria-pressed', String(on));
  });

  // Once a file is downloaded the status line says what is left to do: the
  // zip of the application and the art, then sending it to the group.
  function nextSteps(zipTaken) {
    var to = ' by mail to ' + address.textContent;
    if (zipTaken) return 'Now send ' + zipLink.download + to + ': that is your submission.';
    if (zipFile) return 'Download ' + zipLink.download + ' and send it' + to + '.';
    return 'Next, "add your art" (2 or more pieces) makes the zip to send' + to + '.';
  }
  download.addEventListener('click', function() {
    helpShown = false;
    status.textContent = download.download + ' is downloaded. ' + nextSteps(false);
  });
  zipLink.addEventListener('click', function() {
    helpShown = false;
    status.textContent = nextSteps(true);
  });

  // Leaving the page would lose the answers typed so far, or the file not yet
  // downloaded: the browser asks first.
  window.addEventListener('beforeunload', function(event) {
    if (state === 'running' || !fileSaved) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // Keys reach the program only while its picture (or on a touch device the
  // typing) has the focus: with a keyboard, say so when the focus goes
  // elsewhere; a finger just taps the picture again.
  function focusLeft() {
    setTimeout(function() {
      var at = document.activeElement;
      if (state === 'running' && !touch && at !== canvas && at !== typing) refocus.hidden = false;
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

  // Typing. Key presses on the editable element go to the program as on the
  // canvas (velmapp.js listens); a soft keyboard's characters and an input
  // method's committed text come as input events, and the element keeps none
  // of them. A press that names no key (Android's 229) types nothing itself:
  // its input event does.
  var armed = {Shift: false, Control: false};  // the bar's sticky modifiers

  function arm(name, on) {
    armed[name] = on;
    keys.querySelector('[data-key="' + name + '"]').setAttribute('aria-pressed', String(on));
  }

  // A second tap on an armed modifier locks it for every key after, as a
  // held key would be, until a third tap lets it go.
  var locked = {Shift: false, Control: false};

  function tapModifier(name) {
    var lock = armed[name] && !locked[name];
    locked[name] = lock;
    keys.querySelector('[data-key="' + name + '"]').toggleAttribute('data-locked', lock);
    arm(name, lock || !armed[name]);
  }

  // The key for the program, with what the bar armed; true when it took it.
  function sendKey(key, shift) {
    var withShift = !!shift || armed.Shift, withCtrl = armed.Control;
    if (armed.Shift && !locked.Shift) arm('Shift', false);
    if (armed.Control && !locked.Control) arm('Control', false);
    return Module.pressKey(key, withShift, withCtrl);
  }

  function sendText(text) {
    while (text && (armed.Shift || armed.Control)) {
      // The armed modifiers go with the first character: Ctrl then c copies;
      // locked ones with each.
      var chars = Array.from(text), first = chars.shift();
      var upper = first.toUpperCase();
      sendKey(armed.Shift && !armed.Control && Array.from(upper).length === 1 ? upper : first);
      text = chars.join('');
    }
    Module.typeText(text);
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
    if (state !== 'running' || composing(event) || !event.cancelable) return;
    event.preventDefault();
    applyInput(event, inputData(event));
  });
  // Only what the browser would not let beforeinput keep out.
  typing.addEventListener('input', function(event) {
    if (composing(event)) return;
    if (state === 'running') applyInput(event, inputData(event) || typing.value);
    typing.value = '';
  });
  typing.addEventListener('compositionend', function(event) {
    if (state === 'running' && event.data) act({text: event.data});
    typing.value = '';
  });

  // The bar of keys. A press on a button keeps the focus, and with it the
  // soft keyboard, where it was.
  keys.hidden = !coarse;
  keysToggle.setAttribute('aria-pressed', String(!keys.hidden));
  function keepFocus(event) {
    event.preventDefault();
  }
  keys.addEventListener('pointerdown', keepFocus);
  keys.addEventListener('mousedown', keepFocus);
  [keysToggle, fullScreenButton].forEach(function(button) {
    button.addEventListener('pointerdown', keepFocus);
    button.addEventListener('mousedown', keepFocus);
  });
  // The bar's Esc gives the answers up at once, and a finger slips: until the
  // file is offered it asks for a second tap within 3 s. Anything else
  // meanwhile disarms it and goes on. The keyboard's Escape acts at once.
  var kEscAgain = 'tap Esc again to give up your answers';
  var escTimer = null, statusBeforeEsc = '';

  function disarmEsc() {
    if (escTimer === null) return;
    clearTimeout(escTimer);
    escTimer = null;
    if (status.textContent !== kEscAgain) return;  // a newer message stays
    if (helpShown) showHelp();
    else status.textContent = statusBeforeEsc;
  }
  window.addEventListener('keydown', disarmEsc, true);

  keys.addEventListener('click', function(event) {
    var button = event.target.closest('button[data-key]');
    if (!button || state !== 'running') return;
    var key = button.dataset.key;
    if (key === 'Escape' && escTimer === null && download.hidden) {
      statusBeforeEsc = status.textContent;
      status.textContent = kEscAgain;
      escTimer = setTimeout(disarmEsc, 3000);
      return;
    }
    if (key === 'Shift' || key === 'Control') return act({arm: key});
    act({key: key, shift: 'shift' in button.dataset});
  });
  keysToggle.addEventListener('click', function() {
    keys.hidden = !keys.hidden;
    keysToggle.setAttribute('aria-pressed', String(!keys.hidden));
  });

  // Taps on the form. The program tells where its controls lie; a tap goes to
  // the nearest, measured to its rectangle, if a finger's width off at most
  // (a tap on a field's edge or between rows), and moves
  // the focus there by the keys a keyboard user would press, the shorter way
  // round, though never back out of a number, which only Tab commits; a
  // second tap on a focused check box or button presses Enter.
  var kReachPixels = 12;  // how far off a control a finger may land

  function tapTarget(controls, x, y) {
    var best = null, bestDistance = kReachPixels;
    controls.forEach(function(c) {
      var dx = Math.max(c.x - x, 0, x - (c.x + c.width));
      var dy = Math.max(c.y - y, 0, y - (c.y + c.height));
      var distance = Math.sqrt(dx * dx + dy * dy);
      if (distance <= bestDistance) {
        best = c;
        bestDistance = distance;
      }
    });
    return best;
  }

  function tapAt(x, y) {
    var text = Module.formState();
    if (!text) return;
    var form = JSON.parse(text), controls = form.controls;
    var target = tapTarget(controls, x, y);
    if (!target) return;
    if (target.number === form.focus) {
      if (target.kind !== 'text') Module.pressKey('Enter', false, false);
      return;
    }
    // Tab's order from the focus on: the numbers after it, then round.
    var after = controls.filter(function(c) { return c.number > form.focus; });
    var before = controls.filter(function(c) { return c.number < form.focus; });
    var order = after.concat(before);
    var forward = order.indexOf(target) + 1, backward = order.length + 1 - forward;
    var focused = controls.filter(function(c) { return c.number === form.focus; })[0];
    var back = backward < forward && !(focused && focused.numeric);
    for (var i = 0, n = back ? backward : forward; i < n; ++i) Module.pressKey('Tab', back, false);
  }

  // What the page gives the program, in order: a tap waits for the keys
  // before it, so that it starts from the focus they leave, and what comes
  // after it waits for the tap.
  var actions = [];
  var actionTimer = null;

  function act(action) {
    disarmEsc();
    actions.push(action);
    if (actionTimer === null) takeActions();
  }

  function takeActions() {
    actionTimer = null;
    while (actions.length) {
      if (state !== 'running') {
        actions = [];
        return;
      }
      if (actions[0].tap && Module.keysWaiting() > 0) {
        actionTimer = setTimeout(takeActions, 20);
        return;
      }
      var action = actions.shift();
      if (action.tap) tapAt(action.x, action.y);
      else if (action.arm) tapModifier(action.arm);
      else if (action.text) sendText(action.text);
      else sendKey(action.key, action.shift);
    }
  }

  canvas.addEventListener('click', function(event) {
    if (state !== 'running') return;
    touch = pointerType !== 'mouse';
    showHelp();
    focusProgram();  // in the gesture itself, or no soft keyboard rises
    var box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return;
    act({tap: true, x: (event.clientX - box.left) * 320 / box.width, y: (event.clientY - box.top) * 200 / box.height});
  });

  // The soft keyboard covers part of the screen: the page keeps to what it
  // leaves, the picture and the keys in view (not while zoomed in).
  function followViewport() {
    var view = window.visualViewport;
    if (!view) return;
    var zoomed = Math.abs(view.scale - 1) > 0.01;
    app.style.setProperty('--view-height', zoomed ? '100%' : view.height + 'px');
    app.style.transform = zoomed || !view.offsetTop ? '' : 'translateY(' + view.offsetTop + 'px)';
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', followViewport);
    window.visualViewport.addEventListener('scroll', followViewport);
    followViewport();
  }
  showHelp();
})();
