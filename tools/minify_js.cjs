// Minifies a script of the page in place with Debian's terser (node-terser):
// the page's scripts are written for reading, and their comments would
// otherwise travel to every browser.
// --module for an ES module, whose own top-level names may go short too;
// --program for the program's velmapp.js, a plain script whose top-level
// names go short as well, but for the Module it shares with the page.
//   NODE_PATH=/usr/share/nodejs node tools/minify_js.cjs [--module | --program] FILE
'use strict';
const fs = require('fs');
const {minify} = require('/usr/share/nodejs/terser/dist/bundle.min.cjs');

const kind = process.argv[2].startsWith('--') ? process.argv[2] : '';
const file = process.argv[kind ? 3 : 2];
const options = {
  '': {compress: true, mangle: true},
  '--module': {compress: true, mangle: true, module: true},
  '--program': {compress: {toplevel: true, top_retain: ['Module']}, mangle: {toplevel: true, reserved: ['Module']}},
}[kind];
minify(fs.readFileSync(file, 'utf8'), options).then(
    (result) => fs.writeFileSync(file, result.code),
    (error) => {
      console.error(`${file}: ${error.message}`);
      process.exit(1);
    });
