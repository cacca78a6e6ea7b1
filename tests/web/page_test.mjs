// The page offline and installable, in headless Chromium against the
// headless driver.
//   node page_test.mjs WEB_DIR HEADLESS_DRIVER
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, test} from 'node:test';

import {launch, open, serve, urlOf} from './harness.mjs';
import {decodePng} from './png.mjs';

const [webDir, driver] = process.argv.slice(2).map((p) => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const version = fs.readFileSync(path.join(here, '../../CMakeLists.txt'), 'utf8')
                    .match(/project\(velmapp VERSION ([0-9.]+)/)[1];
// What the service worker keeps: every file of the page but itself.
const pageFiles = fs.readdirSync(webDir).filter((f) => f !== 'sw.js').sort();

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-submission-test-'));
after(() => fs.rmSync(scratch, {recursive: true, force: true}));

// The headless driver in a directory of its own.
function runDriver(name, keys, extra = []) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'keys.txt'), keys);
  const stdout = execFileSync(driver, ['--keys', 'keys.txt', ...extra], {cwd: dir, encoding: 'utf8'});
  return {dir, stdout};
}

// A server of the test's own, which it can take away: the network gone, for the page.
async function withServer(dir, body) {
  const server = await serve(dir);
  let stopped = null;
  server.stop = () => stopped ??= new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  });
  try {
    await body(server);
  } finally {
    await server.stop();
  }
}

async function withBrowser(body) {
  const browser = await launch();
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

// Runs in the page: notes when a picture equal to `pixels` (RGBA, base64) is shown.
function watchFor(pixels) {
  const expected = Uint8Array.from(atob(pixels), (c) => c.charCodeAt(0));
  window.Module = {
    matched: false,
    onFrame(frame) {
      if (!this.matched && frame.width === 320 && frame.height === 200)
        this.matched = frame.source.every((v, i) => v === expected[i]);
    },
  };
}

async function startProgram(page) {
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
}

// The service worker's caches in the page: {name: [file names]}.
function cachedFiles(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    }
    return out;
  });
}

async function waitForCache(page, name) {
  await page.waitForFunction(async (n) => {
    const names = await caches.keys();
    return names.length === 1 && names[0].startsWith(n) && (await navigator.serviceWorker.ready).active;
  }, {timeout: 20000}, name);
}

test('installable, and a second visit without a network starts from the kept files and runs to form 1', async () => {
  // Form 1 with its rain, well after the logo slid down.
  const ticks = 111 + 80 + 20;
  const shot = runDriver('form1', `wait ${ticks} shot form1 Esc`, ['--shots', '.']);
  const form1 = decodePng(fs.readFileSync(path.join(shot.dir, 'form1.png'))).rgba.toString('base64');
  await withServer(webDir, (server) => withBrowser(async (browser) => {
    const page = await open(browser, urlOf(server), watchFor, form1);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.deepEqual(JSON.parse(manifest.data).icons.map((i) => i.sizes), ['192x192', '512x512']);
    await waitForCache(page, `velmapp-${version}-`);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const kept = await cachedFiles(page);
    const [name] = Object.keys(kept);
    assert.match(name, new RegExp(`^velmapp-${version.replace(/\./g, '\\.')}-[0-9a-f]{12}$`));
    assert.deepEqual(kept[name], pageFiles);

    await server.stop();
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    const card = await page.evaluate(() => {
      const c = document.getElementById('card');
      return {hidden: c.hidden, text: c.textContent.trim().replace(/\s+/g, ' ')};
    });
    assert.deepEqual(card, {hidden: false, text: 'velmire.appgen press a key or click to start'});
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
    await startProgram(page);
    await page.waitForFunction(() => Module.matched, {timeout: 40000});
    // Running the program kept nothing more.
    assert.deepEqual(await cachedFiles(page), kept);
    assert.deepEqual(page.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|ERR_CONNECTION_REFUSED/.test(e)), []);
  }));
});

test('a new build replaces the kept files: online at once, offline from then on', async () => {
  const dir = path.join(scratch, 'site');
  fs.cpSync(webDir, dir, {recursive: true});
  await withServer(dir, (server) => withBrowser(async (browser) => {
    const page = await open(browser, urlOf(server));
    await waitForCache(page, `velmapp-${version}-`);
    const [old] = Object.keys(await cachedFiles(page));

    // The next build: another page.js, and so another worker and cache name.
    fs.appendFileSync(path.join(dir, 'page.js'), '\nwindow.velmNextBuild = true;\n');
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    assert.ok(sw.includes(old));
    fs.writeFileSync(path.join(dir, 'sw.js'), sw.replace(old, 'velmapp-next-build'));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    assert.equal(await page.evaluate(() => window.velmNextBuild), true);
    await waitForCache(page, 'velmapp-next-build');
    assert.deepEqual(Object.keys(await cachedFiles(page)), ['velmapp-next-build']);

    await server.stop();
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    assert.equal(await page.evaluate(() => window.velmNextBuild), true);
  }));
});
