// Minifies a script of the page in place with Debian's terser (node-terser):
// the page's scripts are written for reading, and their comments would
// otherwise travel to every browser.
// --module for an ES module, whose own top-level names may go short too.
//   NODE_PATH=/usr/share/nodejs node tools/minify_js.cjs [--module] FILE
'use strict';
const fs = require('fs');
const {minify} = require('/usr/share/nodejs/terser/dist/bundle.min.cjs');

const isModule = process.argv[2] === '--module';
const file = process.argv[isModule ? 3 : 2];
minify(fs.readFileSync(file, 'utf8'), {compress: true, mangle: true, module: isModule}).then(
    (result) => fs.writeFileSync(file, result.code),
    (error) => {
      console.error(`${file}: ${error.message}`);
      process.exit(1);
    });
