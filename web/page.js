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

  // Browsers allow sound only after a gesture: the program starts on the
  // first key or click, which go no further.
  function start(event) {
    if (state !== 'ready') return;
    // Not on a modifier alone, nor on the browser's own shortcuts.
    if (event.type === 'keydown' &&
        (/^(Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|ScrollLock)$/.test(event.key) ||
         event.ctrlKey || event.altKey || event.metaKey))
      return;
    event.preventDefault();
    event.stopPropagation();
    setState('running');
    card.hidden = true;
    canvas.focus();
    Module.start();
  }

  var Module = window.Module = window.Module || {};
  Module.canvas = canvas;
  Module.onRuntimeInitialized = function() {
    setState('ready');
    card.disabled = false;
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
    offerSubmission(new File([blob], name, {type: blob.type}));
  };
  // The picture stands still until a key: the status line says what it waits for.
  var statusBeforeWait = '';
  Module.onWaitingForKey = function(waiting) {
    if (waiting) statusBeforeWait = status.textContent;
    status.textContent = waiting ? 'press a key' : statusBeforeWait;
  };
  Module.onEnded = function() {
    setState('ended');
    refocus.hidden = true;
    if (download.hidden) status.textContent = 'The program has ended. Reload the page to start again.';
  };

  window.addEventListener('keydown', start, true);
  card.addEventListener('click', start);
  canvas.addEventListener('mousedown', function(event) {
    if (state === 'ready') start(event);
  });
  fullScreenButton.addEventListener('click', toggleFullScreen);
  download.addEventListener('click', function() {
    fileSaved = true;
  });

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
  zipLink.addEventListener('click', function() {
    fileSaved = true;
  });
  send.addEventListener('click', function() {
    var to = address.textContent;
    navigator.share({files: [zipFile], title: zipFile.name, text: 'send it to: ' + to}).then(function() {
      fileSaved = true;
    }, function(error) {
      if (error.name !== 'AbortError') zipStatus.textContent = 'It could not be shared: send it to ' + to + ' by mail.';
    });
  });

  // A copy of the page's files for a start without a network (sw.js); what
  // is typed into the page is never kept.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js').catch(function() {});
    });
  }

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
