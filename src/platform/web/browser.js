// The browser side of the web machine: the canvas, the key events, the
// speaker on WebAudio, the clock and the downloads. The page (web/page.js
// and its modules) sets Module.canvas (and Module.typing, the editable
// element that holds the focus on touch devices; key presses there count as
// on the canvas) before the program loads, calls Module.start() from the
// user's first key or click, gives the program keys with
// Module.pressKey(key, shift, ctrl) (a KeyboardEvent.key) and
// Module.typeText(text), reads the current form with Module.formState()
// (JSON text, null outside the program), and may set these hooks:
//   onFile(name, blob)   the program wrote its application file
//   onEnded(exitCode)    the program is over; its last screen stays up
//   onWaitingForKey(waiting)  the program stands still until a key (true), or goes on
//   onHelp(text)         what the help beside the picture says now, as the window's
//                        strip says it: the focused control, why a key was refused
//   onFocus(description) the focused control changed, or its text: what it is and
//                        takes (src/ui/control_description.h), kind "none" off the
//                        forms; its members named as FocusJson in main_web.cpp writes them
//   onFullScreen()       Alt+Enter was pressed
//   onFrame(frame)       a picture was shown, for tests: frame.source holds its
//                        RGBA bytes at its own size (frame.width x frame.height),
//                        valid during the call; frame.view is the canvas's context
//   onJournalNote(text)  a line about the journal in localStorage, to show
//   onJournalProblem(problem)  the storage refuses the journal: {reason (the
//                        browser's, as "QuotaExceededError: ..."), keptKeys (the
//                        keys it still holds)}, to say until it is called with null
// and read Module.textRows(), Module.keysWaiting(), Module.tones,
// Module.submissionAddress() (where the closing text sends the application)
// and Module.focusDescription() (the last description onFocus was given).
// Before the start, Module.unfinishedJournal() says how many keys the journal
// of an unfinished application holds ({keys, incomplete, missingKeys}: an
// incomplete one lacks keys the storage refused, missingKeys of them when
// known, else 0); Module.discardJournal() removes it (a new application, or
// its file downloaded). The page itself takes up the journal an Escape
// keeps (web_journal.h).
// The page sets Module.muted (true: no audio context is made, and one made
// is closed) before the start, and calls Module.setMuted(on) to change it;
// it sets Module.journaling to false while another tab owns the application
// (nothing is written to the storage then), after Module.storeJournal()
// has stored what this tab holds.

mergeInto(LibraryManager.library, {
  $VelmBrowser__postset: 'VelmBrowser.install();',
  $VelmBrowser: {
    platform: 0,
    app: 0,
    // Program time: performance.now() since the start, less hidden time.
    startMs: 0,
    hiddenMs: 0,
    hiddenSince: null,
    view: null,
    image: null,  // the picture's ImageData over the heap
    audio: null,
    audioOffset: null,  // audio time less program time, in seconds
    toneEnd: 0,         // audio time at which the last queued tone ends
    idleTimer: null,
    started: false,
    tones: [],
    focus: {kind: 'none'},
    focusJson: '',
    noted: null,  // the last line about the journal

    install: function() {
      Module['start'] = VelmBrowser.start;
      Module['tones'] = VelmBrowser.tones;
      Module['textRows'] = function() {
        if (!VelmBrowser.platform) return '';
        return UTF8ToString(Module['_velm_web_text_rows'](VelmBrowser.platform));
      };
      Module['submissionAddress'] = function() {
        return UTF8ToString(Module['_velm_web_submission_address']());
      };
      Module['focusDescription'] = function() {
        return VelmBrowser.focus;
      };
      Module['keysWaiting'] = function() {
        return VelmBrowser.platform ? Module['_velm_web_keys_waiting'](VelmBrowser.platform) : 0;
      };
      Module['pressKey'] = function(key, shift, ctrl) {
        return VelmBrowser.press(key, '', shift, ctrl, false, false);
      };
      Module['typeText'] = function(text) {
        if (!VelmBrowser.platform || !text) return;
        VelmBrowser.withTexts([text], function(utf8) {
          Module['_velm_web_type_text'](VelmBrowser.platform, utf8);
        });
      };
      Module['formState'] = VelmBrowser.formState;
      Module['unfinishedJournal'] = function() {
        var stack = stackSave();
        try {
          var missing = stackAlloc(4);
          var keys = Module['_velm_web_unfinished_keys'](missing);
          return {keys: keys, incomplete: HEAP32[missing >> 2] >= 0, missingKeys: Math.max(0, HEAP32[missing >> 2])};
        } finally {
          stackRestore(stack);
        }
      };
      Module['discardJournal'] = function() {
        Module['_velm_web_discard_journal']();
      };
      Module['storeJournal'] = VelmBrowser.storeJournal;
      Module['setMuted'] = VelmBrowser.setMuted;
      document.addEventListener('visibilitychange', VelmBrowser.visibilityChanged);
      // A hidden page may be discarded, a page left is gone: the journal is
      // stored first, with the keys still waiting for the program.
      window.addEventListener('pagehide', VelmBrowser.storeJournal);
      window.addEventListener('beforeunload', VelmBrowser.storeJournal);
    },

    storeJournal: function() {
      if (VelmBrowser.platform) Module['_velm_web_journal_flush'](VelmBrowser.platform);
    },

    // Called from the user's first key press or click: the one moment a page
    // may start its sound.
    start: function() {
      VelmBrowser.started = true;
      VelmBrowser.sound();
      VelmBrowser.startMs = performance.now();
      VelmBrowser.hiddenMs = 0;
      VelmBrowser.hiddenSince = document.hidden ? VelmBrowser.startMs : null;
      callMain([]);
    },

    // The audio context, made in a gesture; none while muted.
    sound: function() {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context || Module['muted'] || VelmBrowser.audio || !VelmBrowser.started) return;
      try {
        VelmBrowser.audio = new Context({latencyHint: 'interactive'});
        VelmBrowser.audio.resume();
        VelmBrowser.rest();
      } catch (e) {
        VelmBrowser.audio = null;  // no sound; the program runs all the same
      }
    },

    // Muted, the context goes, and the tones' times start anew with the next.
    setMuted: function(on) {
      Module['muted'] = on;
      var audio = VelmBrowser.audio;
      if (on && audio) {
        clearTimeout(VelmBrowser.idleTimer);
        audio.close();
        VelmBrowser.audio = VelmBrowser.audioOffset = null;
        VelmBrowser.toneEnd = 0;
      }
      VelmBrowser.sound();
    },

    // A running audio context costs its thread even when silent: it rests
    // from a second after the last tone on, and wakes for the next one.
    rest: function() {
      var audio = VelmBrowser.audio;
      clearTimeout(VelmBrowser.idleTimer);
      var left = Math.max(0, VelmBrowser.toneEnd - audio.currentTime);
      VelmBrowser.idleTimer = setTimeout(function() {
        if (audio.state === 'running') audio.suspend();
      }, 1000 * left + 1000);
    },

    visibilityChanged: function() {
      var now = performance.now();
      if (document.hidden) {
        VelmBrowser.storeJournal();
        if (VelmBrowser.hiddenSince === null) VelmBrowser.hiddenSince = now;
      } else if (VelmBrowser.hiddenSince !== null) {
        VelmBrowser.hiddenMs += now - VelmBrowser.hiddenSince;
        VelmBrowser.hiddenSince = null;
      }
    },

    nowMs: function() {
      var now = performance.now();
      var hidden = VelmBrowser.hiddenSince === null ? 0 : now - VelmBrowser.hiddenSince;
      return Math.max(0, now - VelmBrowser.startMs - VelmBrowser.hiddenMs - hidden);
    },

    keyDown: function(event) {
      if (event.isComposing) return;
      var result = VelmBrowser.press(event.key, event.code, event.shiftKey, event.ctrlKey, event.altKey, event.repeat);
      if (result) {
        event.preventDefault();
        event.stopPropagation();
      }
      if (result === 2 && !event.repeat && Module['onFullScreen']) Module['onFullScreen']();
    },

    // One key press for the program: 0 when the browser may act on it, 1 when
    // it must leave it alone, 2 when it toggles full screen.
    press: function(key, code, shift, ctrl, alt, repeat) {
      if (!VelmBrowser.platform) return 0;
      return VelmBrowser.withTexts([key, code], function(keyText, codeText) {
        return Module['_velm_web_key_down'](VelmBrowser.platform, keyText, codeText, shift, ctrl, alt, repeat);
      });
    },

    // Calls `body` with the texts as UTF-8 on the stack, and returns what it
    // returns. Not ccall: while the program sleeps, ccall hands back a promise
    // of the result instead of the result.
    withTexts: function(texts, body) {
      var stack = stackSave();
      try {
        return body.apply(null, texts.map(function(text) {
          var size = (text.length << 2) + 1, at = stackAlloc(size);
          stringToUTF8(text, at, size);
          return at;
        }));
      } finally {
        stackRestore(stack);
      }
    },

    formState: function() {
      if (!VelmBrowser.app) return null;
      var text = Module['_velm_web_form_state'](VelmBrowser.app);
      try {
        return UTF8ToString(text);
      } finally {
        Module['_velm_web_free'](text);
      }
    },

    // The canvas's box in device pixels; the program fits its picture into it
    // and says how large the canvas is to be.
    fit: function() {
      var canvas = Module['canvas'], box = canvas.parentElement.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      var size = Module['_velm_web_fit'](Math.round(box.width * ratio), Math.round(box.height * ratio));
      var width = Math.floor(size / 65536), height = size % 65536;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      canvas.style.width = width / ratio + 'px';
      canvas.style.height = height / ratio + 'px';
      Module['_velm_web_resize'](VelmBrowser.platform, width, height);
    },

    attach: function(platform) {
      VelmBrowser.platform = platform;
      var canvas = Module['canvas'];
      canvas.addEventListener('keydown', VelmBrowser.keyDown);
      if (Module['typing']) Module['typing'].addEventListener('keydown', VelmBrowser.keyDown);
      if (window.ResizeObserver) new ResizeObserver(VelmBrowser.fit).observe(canvas.parentElement);
      else window.addEventListener('resize', VelmBrowser.fit);
      VelmBrowser.fit();
    },
  },

  velm_browser_attach__deps: ['$VelmBrowser'],
  velm_browser_attach: function(platform) {
    VelmBrowser.attach(platform);
  },

  velm_browser_attach_app__deps: ['$VelmBrowser'],
  velm_browser_attach_app: function(app) {
    VelmBrowser.app = app;
  },

  velm_browser_show__deps: ['$VelmBrowser'],
  velm_browser_show: function(pixels, width, height, changed, count, source, sourceWidth, sourceHeight) {
    var canvas = Module['canvas'];
    if (canvas.width !== width || canvas.height !== height) return;  // resized meanwhile
    // Drawn straight to the screen where the browser can: a third less work
    // for each frame than through the page's compositing.
    if (!VelmBrowser.view) VelmBrowser.view = canvas.getContext('2d', {alpha: false, desynchronized: true});
    // The same picture at the same place from one frame to the next: its
    // image is made anew only when the picture moved or memory grew.
    var image = VelmBrowser.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels ||
        image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      VelmBrowser.image = image;
    }
    for (var i = 0; i < count; ++i) {
      var r = (changed >> 2) + 4 * i;
      VelmBrowser.view.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
    if (Module['onFrame']) {
      Module['onFrame']({
        source: new Uint8ClampedArray(HEAPU8.buffer, source, sourceWidth * sourceHeight * 4),
        width: sourceWidth,
        height: sourceHeight,
        view: VelmBrowser.view,
      });
    }
  },

  velm_browser_now_ms__deps: ['$VelmBrowser'],
  velm_browser_now_ms: function() {
    return VelmBrowser.nowMs();
  },

  // A tone at the start of the tick it was called in, a little later, or
  // right after the tone before it: the five tones of a glyph, called in one
  // tick, sound back to back, and each glyph's first tone on its tick.
  velm_browser_tone__deps: ['$VelmBrowser'],
  velm_browser_tone: function(frequency, durationTicks, tickMs) {
    var seconds = durationTicks * 65536 / 1193182;
    var entry = {frequency: frequency, durationTicks: durationTicks, start: null};
    VelmBrowser.tones.push(entry);
    var audio = VelmBrowser.audio;
    if (!audio || audio.state === 'closed') return;
    if (audio.state !== 'running') audio.resume();
    var lead = 0.05, at = tickMs / 1000;
    // Sound must never be scheduled in the past: after a stall, or once the
    // page comes back from the background, the program's time is set anew.
    if (VelmBrowser.audioOffset === null || at + VelmBrowser.audioOffset < audio.currentTime + 0.01)
      VelmBrowser.audioOffset = audio.currentTime + lead - at;
    var start = Math.max(at + VelmBrowser.audioOffset, VelmBrowser.toneEnd);
    var end = start + seconds;
    VelmBrowser.toneEnd = end;
    entry.start = start;
    VelmBrowser.rest();
    if (frequency <= 0 || frequency >= audio.sampleRate / 2 || seconds <= 0) return;
    var oscillator = audio.createOscillator(), gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    var ramp = Math.min(0.0007, seconds / 4), volume = 0.25;
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(volume, start + ramp);
    gain.gain.setValueAtTime(volume, end - ramp);
    gain.gain.linearRampToValueAtTime(0, end);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(end);
  },

  velm_browser_offer_file: function(name, data, size) {
    var blob = new Blob([HEAPU8.slice(data, data + size)], {type: 'application/octet-stream'});
    if (Module['onFile']) Module['onFile'](UTF8ToString(name), blob);
  },

  // The description as main_web.cpp writes it, by its members' names; the
  // page is told only of a change.
  velm_browser_focus_description__deps: ['$VelmBrowser'],
  velm_browser_focus_description: function(json) {
    json = UTF8ToString(json);
    if (json === VelmBrowser.focusJson) return;
    VelmBrowser.focusJson = json;
    VelmBrowser.focus = JSON.parse(json);
    if (Module['onFocus']) Module['onFocus'](VelmBrowser.focus);
  },

  velm_browser_ended: function(exitCode) {
    if (Module['onEnded']) Module['onEnded'](exitCode);
  },

  velm_browser_waiting_for_key: function(waiting) {
    if (Module['onWaitingForKey']) Module['onWaitingForKey'](waiting !== 0);
  },

  velm_browser_help: function(text) {
    if (Module['onHelp']) Module['onHelp'](UTF8ToString(text));
  },

  // localStorage may be missing (blocked, some private modes) or full: it throws then.
  velm_browser_storage_get__deps: ['$stringToNewUTF8'],
  velm_browser_storage_get: function(name, limitBytes, bytes) {
    var text;
    try {
      text = localStorage.getItem(UTF8ToString(name));
    } catch (e) {
      HEAP32[bytes >> 2] = -2;
      return 0;
    }
    var size = text === null ? -1 : lengthBytesUTF8(text);
    HEAP32[bytes >> 2] = size;
    return size < 0 || size > limitBytes ? 0 : stringToNewUTF8(text);
  },

  velm_browser_storage_set__deps: ['$stringToNewUTF8'],
  velm_browser_storage_set: function(name, missingKeys, first, firstSize, second, secondSize) {
    if (Module['journaling'] === false) return 0;  // another tab keeps the journal
    try {
      // The line web_journal.h reads as the incomplete mark.
      localStorage.setItem(UTF8ToString(name), (missingKeys < 0 ? '' : '# incomplete: ' + missingKeys + ' keys missing\n') +
                                                   UTF8ToString(first, firstSize) + UTF8ToString(second, secondSize));
      return 0;
    } catch (e) {
      return stringToNewUTF8(e && e.name ? e.name + (e.message ? ': ' + e.message : '') : String(e) || 'refused');
    }
  },

  velm_browser_storage_copy: function(from, to, move) {
    if (Module['journaling'] === false) return 1;
    try {
      var text = localStorage.getItem(UTF8ToString(from));
      if (move) {
        localStorage.removeItem(UTF8ToString(to));
        localStorage.removeItem(UTF8ToString(from));
      }
      localStorage.setItem(UTF8ToString(to), text);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  velm_browser_storage_remove: function(name) {
    if (Module['journaling'] === false) return;
    try {
      localStorage.removeItem(UTF8ToString(name));
    } catch (e) {
    }
  },

  velm_browser_journal_problem: function(reason, keptKeys) {
    if (Module['onJournalProblem'] && Module['journaling'] !== false)
      Module['onJournalProblem'](reason ? {reason: UTF8ToString(reason), keptKeys: keptKeys} : null);
  },

  velm_browser_journal_note__deps: ['$VelmBrowser'],
  velm_browser_journal_note: function(text) {
    text = UTF8ToString(text);
    if (text === VelmBrowser.noted) return;
    VelmBrowser.noted = text;
    if (Module['onJournalNote']) Module['onJournalNote'](text);
  },
});
