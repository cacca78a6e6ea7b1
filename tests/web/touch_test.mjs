// The page in headless Chromium: a start asked for while the page loads.
//   node touch_test.mjs WEB_DIR HEADLESS_DRIVER
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, open, serve, urlOf} from './harness.mjs';
import {parseKeyScript, typeKeys} from './key_script.mjs';

const [webDir, driver] = process.argv.slice(2).map((p) => path.resolve(p));

let server, url;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-touch-test-'));
before(async () => {
  server = await serve(webDir);
  url = urlOf(server);
});
after(() => {
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

// The headless driver's application file for `keys`.
function driverFile(name, keys) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'keys.txt'), keys);
  const stdout = execFileSync(driver, ['--keys', 'keys.txt'], {cwd: dir, encoding: 'utf8'});
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.app'));
  assert.equal(files.length, 1, `the driver wrote ${files}`);
  return {name: files[0], data: fs.readFileSync(path.join(dir, files[0])), stdout};
}

function pageErrors(page) {
  return page.errors.filter((e) => !/favicon/.test(e));
}

// A start asked for while the page still loads (its program held back) is
// kept; the program starts once it is ready and gets no key from it.
const kShortApplication = '"Neo" S-Tab Enter S-Tab S-Tab Enter S-Tab S-Tab Enter Tab Enter Enter';

test('a click or a key while the page loads starts the program once it is ready; the first key typed arrives whole', async () => {
  const expected = driverFile('short-application', kShortApplication);
  assert.match(expected.data.toString('latin1'), /^Alias: neo\r\n/);
  const cases = [
    ['a click on the card', 'desktop', (page) => page.click('#card')],
    ['a key', 'desktop', (page) => page.keyboard.press('KeyN')],
  ];
  for (const [name, , startIt] of cases) {
    const browser = await launch();
    try {
      let release;
      const held = new Promise((resolve) => {
        release = resolve;
      });
      const page = await open(browser, url, () => {}, null, {
        ready: false,
        prepare: async (p) => {
          await p.setRequestInterception(true);
          p.on('request', async (request) => {
            if (request.url().endsWith('.wasm')) await held;
            request.continue();
          });
        },
      });
      await page.waitForSelector('#card');
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'loading', name);
      await startIt(page);
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'loading', name);
      assert.match(await page.evaluate(() => document.getElementById('card-text').textContent),
                   /it starts by itself/, name);
      release();
      await page.waitForFunction(() => document.body.dataset.state === 'running', {timeout: 30000});
      assert.equal(await page.evaluate(() => Module.keysWaiting()), 0, `${name}: a key for the program`);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', name);
      const dir = path.join(scratch, `loading-${cases.findIndex((c) => c[0] === name)}`);
      fs.mkdirSync(dir);
      const cdp = await browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
      await typeKeys(page, parseKeyScript(kShortApplication));
      await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 90000});
      const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => {
        if (e.state === 'completed') resolve();
      }));
      await page.click('#download');
      await done;
      assert.ok(fs.readFileSync(path.join(dir, expected.name)).equals(expected.data), `${name}: the file differs`);
      assert.deepEqual(pageErrors(page), [], name);
    } finally {
      await browser.close();
    }
  }
});
