// The page around the program: the start card, the focus, full screen and the
// application file's download. The program itself is velmapp.js.
'use strict';

(function() {
  var app = document.getElementById('app');
  var canvas = document.getElementById('screen');
  var card = document.getElementById('card');
  var cardText = document.getElementById('card-text');
  var refocus = document.getElementById('refocus');
  var status = document.getElementById('status');
  var download = document.getElementById('download');
  var fullScreenButton = document.getElementById('fullscreen');
  var state = 'loading';
  var startWanted = false;  // a key or click came while the program loaded
  var fileSaved = true;  // no application file waits for its download

  function setState(s) {
    state = s;
    document.body.dataset.state = s;
  }
  setState('loading');

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (app.requestFullscreen) {
      app.requestFullscreen().catch(function() {});
    }
    canvas.focus();
  }

  function run() {
    setState('running');
    card.hidden = true;
    canvas.focus();
    Module.start();
  }

  // Browsers allow sound only after a gesture: the program starts on the
  // first key or click, which go no further. One while the program still
  // loads starts it as soon as it is ready.
  function start(event) {
    if (state !== 'ready' && state !== 'loading') return;
    // Not on a modifier alone, nor on the browser's own shortcuts.
    if (event.type === 'keydown' &&
        (/^(Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|ScrollLock)$/.test(event.key) ||
         event.ctrlKey || event.altKey || event.metaKey))
      return;
    event.preventDefault();
    event.stopPropagation();
    if (state === 'ready') {
      run();
    } else if (!startWanted) {
      startWanted = true;
      cardText.textContent = 'loading\u2026 it starts by itself';
    }
  }

  var Module = window.Module = window.Module || {};
  Module.canvas = canvas;
  Module.onRuntimeInitialized = function() {
    setState('ready');
    card.removeAttribute('aria-disabled');
    if (startWanted) return run();
    cardText.textContent = 'press a key or click to start';
    card.focus();
  };
  Module.onFullScreen = toggleFullScreen;
  Module.onFile = function(name, blob) {
    if (download.href) URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(blob);
    download.download = name;
    download.textContent = 'download ' + name;
    download.hidden = false;
    fileSaved = false;
    status.textContent = 'Your application file is ready.';
  };
  Module.onEnded = function() {
    setState('ended');
    refocus.hidden = true;
    if (download.hidden) status.textContent = 'The program has ended. Reload the page to start again.';
  };

  window.addEventListener('keydown', start, true);
  card.addEventListener('click', start);
  canvas.addEventListener('mousedown', function(event) {
    if (state === 'ready' || state === 'loading') start(event);
  });
  fullScreenButton.addEventListener('click', toggleFullScreen);
  download.addEventListener('click', function() {
    fileSaved = true;
  });

  // Leaving the page would lose the answers typed so far, or the file not yet
  // downloaded: the browser asks first.
  window.addEventListener('beforeunload', function(event) {
    if (state === 'running' || !fileSaved) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // Keys reach the program only while its picture has the focus: say so when
  // the focus goes elsewhere.
  canvas.addEventListener('blur', function() {
    if (state === 'running') refocus.hidden = false;
  });
  canvas.addEventListener('focus', function() {
    refocus.hidden = true;
  });
  refocus.addEventListener('mousedown', function(event) {
    event.preventDefault();
    canvas.focus();
  });
})();
