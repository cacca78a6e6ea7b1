// The page offline and installable, and the submission's zip, in headless
// Chromium against the headless driver.
//   node page_test.mjs WEB_DIR HEADLESS_DRIVER
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, test} from 'node:test';

import {open, runDriverIn, serve, serveCompressed, urlOf, withBrowser} from './harness.mjs';
import {parseKeyScript, typeKeys} from './key_script.mjs';
import {decodePng} from './png.mjs';

const [webDir, driver] = process.argv.slice(2).map((p) => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const version = fs.readFileSync(path.join(here, '../../CMakeLists.txt'), 'utf8')
                    .match(/project\(velmapp VERSION ([0-9.]+)/)[1];
// What the service worker keeps: every file of the page but itself.
const pageFiles = fs.readdirSync(webDir).filter((f) => f !== 'sw.js' && !/\.(gz|br)$/.test(f)).sort();

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-submission-test-'));
after(() => fs.rmSync(scratch, {recursive: true, force: true}));

// The headless driver in a directory of its own.
function runDriver(name, keys, extra = []) {
  return runDriverIn(driver, scratch, name, keys, extra);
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

test('a server that takes the requests and never answers: the kept files start the page within seconds', async () => {
  await withServer(webDir, (server) => withBrowser(async (browser) => {
    const page = await open(browser, urlOf(server));
    await waitForCache(page, `velmapp-${version}-`);
    server.hold = true;
    const reloaded = Date.now();
    await page.reload({waitUntil: 'domcontentloaded', timeout: 60000});
    await page.waitForFunction(() => document.body.dataset.state === 'ready', {timeout: 60000});
    // Four seconds a file at most, a few files one after the other.
    assert.ok(Date.now() - reloaded < 30000);
    assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
  }));
});

test('a deploy that keeps older file times, served by tools/serve_web.py: the new build runs at once', async () => {
  const dir = path.join(scratch, 'older');
  fs.cpSync(webDir, dir, {recursive: true});
  const server = await serveCompressed(dir);
  try {
    await withBrowser(async (browser) => {
      const page = await open(browser, server.url);
      await waitForCache(page, `velmapp-${version}-`);
      const [old] = Object.keys(await cachedFiles(page));
      // The next build copied in as cp -p leaves it: its files a day older than those served so far.
      const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
      const next = {'page.js': fs.readFileSync(path.join(dir, 'page.js'), 'utf8') + '\nwindow.velmNextBuild = true;\n',
                    'sw.js': sw.replace(old, 'velmapp-older-build')};
      const older = fs.statSync(path.join(dir, 'page.js')).mtime.getTime() / 1000 - 86400;
      for (const [name, text] of Object.entries(next)) {
        const file = path.join(dir, name);
        fs.writeFileSync(file, text);
        fs.writeFileSync(`${file}.gz`, execFileSync('gzip', ['-9', '-n', '-c', file]));
        fs.writeFileSync(`${file}.br`, execFileSync('brotli', ['-q', '11', '-c', file]));
        for (const f of [file, `${file}.gz`, `${file}.br`]) fs.utimesSync(f, older, older);
      }
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.state === 'ready');
      assert.equal(await page.evaluate(() => window.velmNextBuild), true);
      await waitForCache(page, 'velmapp-older-build');
    });
  } finally {
    server.close();
  }
});

const kShortApplication = fs.readFileSync(path.join(here, 'short_application.keys'), 'utf8');

function sha256(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex');
}

// The zip's entries by Python's zipfile, which checks each entry's CRC as it reads it.
function zipEntries(file) {
  const script = `import hashlib, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps([[i.filename, hashlib.sha256(z.read(i)).hexdigest()] for i in z.infolist()]))`;
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, file], {encoding: 'utf8', maxBuffer: 1 << 20}));
}

// Runs in the page: a browser that can share files, recording what it shared.
function shareable() {
  navigator.canShare = (data) => Array.isArray(data.files) && data.files.length > 0;
  navigator.share = async (data) => {
    const file = data.files[0];
    const bytes = new Uint8Array(await file.arrayBuffer());
    window.shared = {name: file.name, type: file.type, text: data.text, sha256: Array.from(
        new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), (b) => b.toString(16).padStart(2, '0')).join('')};
  };
}

test('the submission: the zip holds the application file and the pieces byte for byte, also a 50 MB piece', async () => {
  const expected = runDriver('application', kShortApplication);
  const appFile = fs.readFileSync(path.join(expected.dir, 'velm-ab.app'));
  const address = expected.stdout.match(/send\.to\.\/\/([^/]+)\/\//)[1];

  // Two photos of the same name from different folders, a piece with a name beyond ASCII, an empty one.
  const pieces = path.join(scratch, 'pieces');
  const photo = (folder, seed) => {
    fs.mkdirSync(path.join(pieces, folder), {recursive: true});
    const file = path.join(pieces, folder, 'image.jpg');
    fs.writeFileSync(file, crypto.createHash('sha512').update(seed).digest().toString('hex').repeat(300));
    return file;
  };
  const first = photo('a', 'one'), second = photo('b', 'two');
  const ansi = path.join(pieces, 'pièce.ans');
  fs.writeFileSync(ansi, Buffer.from([27, 91, 48, 109, 0, 255, 13, 10, 26]));
  const empty = path.join(pieces, 'empty');
  fs.writeFileSync(empty, '');

  await withServer(webDir, (server) => withBrowser(async (browser) => {
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
    const download = async (selector) => {
      const done = new Promise((resolve) => {
        const seen = (e) => {
          if (e.state !== 'completed') return;
          cdp.off('Browser.downloadProgress', seen);
          resolve();
        };
        cdp.on('Browser.downloadProgress', seen);
      });
      await page.click(selector);
      await done;
    };
    const page = await open(browser, urlOf(server), shareable);
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    await startProgram(page);
    await typeKeys(page, parseKeyScript(kShortApplication));
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 60000});
    const offer = () => page.evaluate(() => {
      const shown = (id) => !document.getElementById(id).hidden;
      const a = (id) => document.getElementById(id);
      return {submission: shown('submission'), zip: shown('zip') && a('zip').download, href: a('zip').href,
              status: a('zip-status').textContent, send: shown('send'), mailto: a('address').href,
              address: a('address').textContent, app: shown('download') && a('download').download};
    });
    const before = await offer();
    assert.deepEqual({...before, status: undefined, href: undefined},
                     {submission: true, zip: false, send: false, mailto: `mailto:${address}`, address, app: 'velm-ab.app',
                      status: undefined, href: undefined});

    // The file alone is not the end: the line says what is left to send where.
    const line = () => page.evaluate(() => document.getElementById('status-text').textContent);
    await download('#download');
    assert.equal(await line(), 'velm-ab.app is downloaded. Next, "add your art" (2 or more pieces) makes the zip ' +
                               `to send by mail to ${address}.`);
    const picker = await page.$('#art');
    // A picker left empty changes nothing.
    await picker.uploadFile();
    assert.deepEqual(await offer(), before);

    const zipOf = async (files) => {
      const last = (await offer()).href;
      await picker.uploadFile(...files);
      await page.waitForFunction((h) => document.getElementById('zip').href !== h && !document.getElementById('zip').hidden,
                                 {timeout: 60000}, last);
      for (const f of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, f));
      await download('#zip');
      assert.deepEqual(fs.readdirSync(downloads), ['velm-ab.zip']);
      return path.join(downloads, 'velm-ab.zip');
    };
    // Handed to the share sheet (a phone's way), the zip is as good as downloaded: the line says where it goes.
    await picker.uploadFile(first, ansi);
    await page.waitForFunction(() => !document.getElementById('send').hidden, {timeout: 60000});
    await page.click('#send');
    await page.waitForFunction(() => window.shared);
    assert.equal(await line(), `Now send velm-ab.zip by mail to ${address}: that is your submission.`);
    await page.evaluate(() => delete window.shared);
    await download('#download');
    assert.equal(await line(), `velm-ab.app is downloaded. Download velm-ab.zip and send it by mail to ${address}.`);

    let zip = await zipOf([first, second, ansi, empty]);
    assert.deepEqual(zipEntries(zip), [['velm-ab.app', sha256(appFile)], ['image.jpg', sha256(fs.readFileSync(first))],
                                       ['image (2).jpg', sha256(fs.readFileSync(second))],
                                       ['pièce.ans', sha256(fs.readFileSync(ansi))], ['empty', sha256('')]]);
    execFileSync('unzip', ['-tq', zip]);
    assert.equal(await line(), `Now send velm-ab.zip by mail to ${address}: that is your submission.`);
    let now = await offer();
    assert.deepEqual([now.zip, now.send, now.status], ['velm-ab.zip', true, 'velm-ab.zip: the application and 4 pieces']);
    // Shared as the file downloaded, with the address for the mail.
    await page.click('#send');
    await page.waitForFunction(() => window.shared);
    assert.deepEqual(await page.evaluate(() => window.shared),
                     {name: 'velm-ab.zip', type: 'application/zip', text: `send it to: ${address}`,
                      sha256: sha256(fs.readFileSync(zip))});
    // Again empty: the zip made stays.
    await picker.uploadFile();
    assert.deepEqual(await offer(), now);

    // A 50 MB piece.
    const big = path.join(pieces, 'big.raw');
    fs.writeFileSync(big, crypto.randomBytes(50 << 20));
    zip = await zipOf([big, ansi]);
    assert.deepEqual(zipEntries(zip), [['velm-ab.app', sha256(appFile)], ['big.raw', sha256(fs.readFileSync(big))],
                                       ['pièce.ans', sha256(fs.readFileSync(ansi))]]);
    now = await offer();
    assert.equal(now.status, 'velm-ab.zip: the application and 2 pieces');

    // The application file alone, as ever.
    for (const f of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, f));
    await download('#download');
    assert.ok(fs.readFileSync(path.join(downloads, 'velm-ab.app')).equals(appFile));

    // Nothing went anywhere but to fetch the page's own files.
    const base = urlOf(server);
    const other = requests.filter((u) => !(u.startsWith(base) && pageFiles.includes(u.slice(base.length) || 'index.html')) &&
                                         !u.startsWith('blob:') && u !== `${base}sw.js`);
    assert.deepEqual(other, []);
    assert.deepEqual(page.errors, []);
  }));
});
