// The page around the program (velmapp.js): its parts, each a module of its
// own, in the order their handlers must come, then the service worker.
import './shared.js';
import './help.js';
import './journal.js';
import './tabs.js';
import './submission.js';
import './card.js';
import './touch.js';
import './layout.js';
import {showHelp} from './help.js';

// A copy of the page's files for a start without a network (sw.js); what
// is typed stays in the page's own journal. A new sw.js is looked for at
// the server, never in the HTTP cache.
if ('serviceWorker' in navigator && window.isSecureContext) {
  window.addEventListener('load', function() {
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(function() {});
  });
}
showHelp();
