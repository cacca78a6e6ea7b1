// The application file's download, and the submission: the file and the
// pieces of art in one zip, made by a worker (zip_worker.js) so that large
// pieces never hold up the page; shared to the mail app where the browser
// can share files, and the group's address, from the program's closing
// text, as a mail link. All of it stays in the browser until the user sends
// it. The status line says what is left to send where.
import {Module, page} from './shared.js';
import {sayNow, showMessage} from './help.js';
import {fileTaken} from './journal.js';

const download = document.getElementById('download');
const submission = document.getElementById('submission');
const addArt = document.getElementById('add-art');
const art = document.getElementById('art');
const zipStatus = document.getElementById('zip-status');
const zipLink = document.getElementById('zip');
const send = document.getElementById('send');
const address = document.getElementById('address');
let applicationFile = null;
let zipWorker = null;
let zipFile = null;

// The program has written its file: the link to it, once it is offered.
export function fileOffered() {
  return !download.hidden;
}

export function fileName() {
  return download.download;
}

// What is left to do: the zip of the application and the art, then sending
// it to the group.
export function nextSteps(zipTaken) {
  const to = ' by mail to ' + address.textContent;
  if (zipTaken) return 'Now send ' + zipLink.download + to + ': that is your submission.';
  if (zipFile) return 'Download ' + zipLink.download + ' and send it' + to + '.';
  return 'Next, "add your art" (2 or more pieces) makes the zip to send' + to + '.';
}

function offerSubmission(file) {
  applicationFile = file;
  const to = Module.submissionAddress();
  address.href = 'mailto:' + to;
  address.textContent = to;
  submission.hidden = false;
}

Module.onFile = function(name, blob) {
  if (download.href) URL.revokeObjectURL(download.href);
  download.href = URL.createObjectURL(blob);
  download.download = name;
  download.textContent = 'download ' + name;
  download.hidden = false;
  page.fileSaved = false;
  showMessage('Your application file is ready. Press "' + download.textContent + '" to keep it.');
  offerSubmission(new File([blob], name, {type: blob.type}));
  sayNow(name + ' is ready; the closing message plays.');
};

// Entry names as chosen; a name already taken (phones may call every
// photo image.jpg) gets a number, as "image (2).jpg".
function entryNames(names) {
  const taken = {}, out = [];
  names.forEach(function(name) {
    const dot = name.lastIndexOf('.'), stem = dot > 0 ? name.slice(0, dot) : name;
    const ending = dot > 0 ? name.slice(dot) : '';
    let unique = name;
    for (let n = 2; taken[unique.toLowerCase()]; ++n) unique = stem + ' (' + n + ')' + ending;
    taken[unique.toLowerCase()] = true;
    out.push(unique);
  });
  return out;
}

function makeZip() {
  const pieces = Array.prototype.slice.call(art.files);
  if (!pieces.length || !applicationFile) return;  // a picker left empty changes nothing
  const files = [applicationFile].concat(pieces);
  const names = entryNames(files.map(function(f) { return f.name || 'piece'; }));
  const zipName = applicationFile.name.replace(/\.[^.]*$/, '') + '.zip';
  if (zipWorker) zipWorker.terminate();  // a newer choice wins
  const worker = zipWorker = new Worker('zip_worker.js');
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
    const count = pieces.length;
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

download.addEventListener('click', function() {
  fileTaken();
  showMessage(download.download + ' is downloaded. ' + nextSteps(false));
});
addArt.addEventListener('click', function() {
  art.click();
});
art.addEventListener('change', makeZip);
zipLink.addEventListener('click', function() {
  fileTaken();
  showMessage(nextSteps(true));
});
// Handed to the share sheet, the zip is as good as downloaded: the line says
// where it goes, as after the download.
send.addEventListener('click', function() {
  const to = address.textContent;
  navigator.share({files: [zipFile], title: zipFile.name, text: 'send it to: ' + to}).then(function() {
    fileTaken();
    showMessage(nextSteps(true));
  }, function(error) {
    if (error.name !== 'AbortError') zipStatus.textContent = 'It could not be shared: send it to ' + to + ' by mail.';
  });
});
