// Makes the submission's zip away from the page: the zip library (client-zip,
// shipped as client-zip.js) reads each piece in chunks and writes it as it
// stands, so pieces of any size never hold up the page's drawing or keys.
// Gets [{name, file}] in the zip's order; answers {blob} or {error}.
'use strict';
importScripts('client-zip.js');

onmessage = function(event) {
  const entries = event.data.map(function(entry) {
    return {name: entry.name, input: entry.file, lastModified: new Date(entry.file.lastModified)};
  });
  downloadZip(entries).blob().then(function(blob) {
    postMessage({blob: blob});
  }, function(error) {
    postMessage({error: String(error && error.message || error)});
  });
};
