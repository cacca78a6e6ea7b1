// The web edition in headless Chromium against the headless driver: the same
// keys give the same application file, text screen, intro picture and tones.
//   node web_test.mjs WEB_DIR HEADLESS_DRIVER
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {open, runDriverIn, serve, serveCompressed, state, urlOf, withBrowser} from './harness.mjs';
import {parseKeyScript, typeKeys} from './key_script.mjs';
import {decodePng} from './png.mjs';

const [webDir, driver] = process.argv.slice(2).map((p) => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const kTickSeconds = 65536 / 1193182;

let server, url;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-web-test-'));
before(async () => {
  server = await serve(webDir);
  url = urlOf(server);
});
after(() => {
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

// The headless driver in a directory of its own: its output, files and tones.
function runDriver(name, keys, extra = []) {
  return runDriverIn(driver, scratch, name, keys, extra);
}

async function startProgram(page) {
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
}

function pageErrors(page) {
  return page.errors.filter((e) => !/favicon/.test(e));
}

test('a whole application: the download, the text screen and the tones are the driver\'s', async () => {
  const keys = fs.readFileSync(path.join(here, 'application.keys'), 'utf8');
  const expected = runDriver('application', keys);
  const expectedFile = fs.readFileSync(path.join(expected.dir, 'velm-ab.app'));

  await withBrowser(async (browser) => {
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
    const page = await open(browser, url);
    await startProgram(page);
    // The last key after the smoke, once the status line asks for it.
    const presses = parseKeyScript(keys);
    await typeKeys(page, presses.slice(0, -1));
    await page.waitForFunction(() => document.getElementById('status').textContent === 'press a key',
                               {timeout: 90000});
    await typeKeys(page, presses.slice(-1));
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 90000});
    assert.equal(await page.evaluate(() => document.getElementById('status').textContent),
                 'Your application file is ready. Press "download velm-ab.app" to keep it.');

    assert.equal(await page.evaluate(() => Module.textRows()), expected.stdout);
    // Tab, Shift+Tab and the rest went to the program, not to the page.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.equal(await page.evaluate(() => location.href), url);

    const link = await page.evaluate(() => {
      const a = document.getElementById('download');
      return {hidden: a.hidden, name: a.download, text: a.textContent};
    });
    assert.deepEqual(link, {hidden: false, name: 'velm-ab.app', text: 'download velm-ab.app'});
    // Leaving before the download asks first.
    const asked = new Promise((resolve) => page.once('dialog', async (dialog) => {
      await dialog.dismiss();
      resolve(dialog.type());
    }));
    await page.close({runBeforeUnload: true});
    assert.equal(await asked, 'beforeunload');
    const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => {
      if (e.state === 'completed') resolve(e);
    }));
    await page.click('#download');
    await done;
    assert.deepEqual(fs.readdirSync(downloads), ['velm-ab.app']);
    assert.ok(fs.readFileSync(path.join(downloads, 'velm-ab.app')).equals(expectedFile),
              'the downloaded file differs from the driver\'s');
    assert.equal(await page.evaluate(() => document.getElementById('download').hidden), false);

    // 64 glyphs with five tones each, in order, each group back to back and
    // after the one before it.
    const tones = await page.evaluate(() => Module.tones);
    assert.deepEqual(tones.map((t) => [t.frequency, t.durationTicks]),
                     expected.tones.map(([frequency, duration]) => [frequency, duration]));
    assert.equal(tones.length, 64 * 5);
    const order = [4000, 1000, 200, 6000, 15000];
    assert.deepEqual(tones.map((t) => t.frequency), Array.from({length: 320}, (_, i) => order[i % 5]));
    const length = 0.05 * kTickSeconds;
    const audio = tones.every((t) => t.start !== null);
    if (audio) {
      let onTicks = 0;
      for (let i = 1; i < tones.length; ++i) {
        const gap = tones[i].start - (tones[i - 1].start + length);
        if (i % 5) {
          assert.ok(Math.abs(gap) < 1e-9, `tone ${i} does not follow the one before it: ${gap}`);
          continue;
        }
        assert.ok(gap > 0, `group ${i / 5} starts before the one before it ends`);
        // Glyphs are 1 to 3 ticks apart; the sound keeps their distance (to the
        // microsecond of the tick's start) unless the page stalled and had to
        // set the sound's time anew.
        const ticks = (tones[i].start - tones[i - 5].start) / kTickSeconds;
        if (Math.abs(ticks - Math.round(ticks)) * kTickSeconds < 5e-6 && ticks > 0.5) ++onTicks;
      }
      // A loaded machine may now and then hold a glyph's pass back.
      assert.ok(onTicks >= 48, `only ${onTicks} of 63 glyphs a whole number of ticks after the one before`);
    } else {
      console.log('# no audio in this browser: the tones were logged, not scheduled');
    }
    assert.deepEqual(pageErrors(page), []);
  });
});

// Runs in the page: every picture the program shows is compared as it is
// shown with the driver's capture (RGBA, base64); where they are equal, the
// canvas must show it: where a pixel's 3 x 3 neighbourhood is of one colour,
// that colour exactly at the centre of where the fit puts it.
function watchPictures(pixels) {
  const expected = Uint8Array.from(atob(pixels), (c) => c.charCodeAt(0));
  window.Module = {
    frames: 0,
    matches: [],
    canvasFaults: [],
    matchMs: null,
    shown: [],  // [visibility, frames, time] at each change
    onFrame(frame) {
      if (frame.width !== 320 || frame.height !== 200) return;
      ++this.frames;
      if (!frame.source.every((v, i) => v === expected[i])) return;
      this.matches.push(this.frames);
      if (this.matchMs === null) this.matchMs = performance.now();
      const canvas = frame.view.canvas, shown = frame.view.getImageData(0, 0, canvas.width, canvas.height).data;
      const at = (x, y) => ((y * 320 + x) * 4);
      for (let y = 1; y < 199; y += 3) {
        for (let x = 1; x < 319; x += 3) {
          const c = at(x, y);
          let uniform = true;
          for (let dy = -1; dy <= 1; ++dy)
            for (let dx = -1; dx <= 1; ++dx)
              for (let k = 0; k < 3; ++k) uniform &&= expected[at(x + dx, y + dy) + k] === expected[c + k];
          if (!uniform) continue;
          const cx = Math.floor((x + 0.5) * canvas.width / 320), cy = Math.floor((y + 0.5) * canvas.height / 200);
          const o = (cy * canvas.width + cx) * 4;
          if ([0, 1, 2, 3].some((k) => shown[o + k] !== (k === 3 ? 255 : expected[c + k])))
            this.canvasFaults.push([x, y]);
        }
      }
    },
  };
  document.addEventListener('visibilitychange', () => {
    window.Module.shown.push([document.visibilityState, window.Module.frames, performance.now()]);
  });
}

// The driver's capture `wait TICKS shot NAME` as RGBA.
function driverPicture(name, ticks) {
  const expected = runDriver(name, `wait ${ticks} shot ${name} Esc`, ['--shots', '.']);
  const png = decodePng(fs.readFileSync(path.join(expected.dir, `${name}.png`)));
  assert.deepEqual([png.width, png.height], [320, 200]);
  return png.rgba.toString('base64');
}

async function endWithEscape(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 30000});
  assert.deepEqual(pageErrors(page), []);
}

test('a frame of the intro\'s pause equals the driver\'s capture, pixel for pixel, also after a time in the background', async () => {
  const expected = driverPicture('intro', 88);
  await withBrowser(async (browser) => {
    const page = await open(browser, url, watchPictures, expected);
    await startProgram(page);
    // Another tab in front for two seconds, early in the fade.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const other = await browser.newPage();
    await other.bringToFront();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    await page.bringToFront();
    await page.waitForFunction(() => Module.matches.length > 0, {timeout: 30000});
    // The program paused in the background: no picture changed there, and the
    // fade did not run ahead, nor hurry to catch up, when the tab came back.
    const timing = await page.evaluate(() => ({shown: Module.shown, startMs: Module.startMs, matchMs: Module.matchMs}));
    assert.deepEqual(timing.shown.map(([state]) => state), ['hidden', 'visible']);
    const [[, framesHidden, hiddenMs], [, framesShown, shownMs]] = timing.shown;
    assert.ok(framesShown - framesHidden <= 1, `${framesShown - framesHidden} pictures while hidden`);
    const programMs = timing.matchMs - timing.startMs - (shownMs - hiddenMs);
    assert.ok(programMs > 80 * kTickSeconds * 1000 - 100, `the pause came ${programMs} ms into the program`);
    await other.close();
    const {frames, matches, canvasFaults} = await page.evaluate(
        () => ({frames: Module.frames, matches: Module.matches, canvasFaults: Module.canvasFaults}));
    assert.ok(matches[0] > 1, 'the very first picture already matched');
    assert.ok(frames >= matches[0]);
    assert.deepEqual(canvasFaults.slice(0, 5), [], `${canvasFaults.length} pixels of the canvas are off`);
    await endWithEscape(page);
  });
});

// The rain on form 1 changes a few hundred scattered pixels a tick, which
// the canvas gets as changes to what it showed: after a hundred ticks of
// them, the picture and the canvas are still the driver's.
test('the rain on form 1, a hundred ticks after the scroll-in, equals the driver\'s capture on the canvas', async () => {
  const expected = driverPicture('rain', 111 + 80 + 100);
  await withBrowser(async (browser) => {
    const page = await open(browser, url, watchPictures, expected);
    await startProgram(page);
    await page.waitForFunction(() => Module.matches.length > 0, {timeout: 40000});
    const canvasFaults = await page.evaluate(() => Module.canvasFaults);
    assert.deepEqual(canvasFaults.slice(0, 5), [], `${canvasFaults.length} pixels of the canvas are off`);
    await endWithEscape(page);
  });
});

// As tools/web.sh serves it: every file of the page comes compressed, as
// the build compressed it, and the program runs from them.
test('served by tools/serve_web.py, each file arrives compressed and the program runs', async () => {
  const compressed = await serveCompressed(webDir);
  try {
    await withBrowser(async (browser) => {
      const page = await browser.newPage();
      const arrived = [], errors = [];
      page.on('response', (response) => {
        if (response.url().startsWith(compressed.url)) arrived.push(response);
      });
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.evaluateOnNewDocument(() => {
        window.Module = {frames: 0, onFrame() { ++this.frames; }};
      });
      await page.goto(compressed.url);
      await page.waitForFunction(() => document.body.dataset.state === 'ready');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => Module.frames > 20, {timeout: 20000});
      const names = arrived.map((r) => new URL(r.url()).pathname.slice(1) || 'index.html');
      // The program's own files at least; whatever else came is one of the page's files.
      const pageFiles = fs.readdirSync(webDir).filter((f) => !/\.(gz|br)$/.test(f));
      for (const name of ['index.html', 'page.js', 'style.css', 'velmapp.js', 'velmapp.wasm'])
        assert.ok(names.includes(name), `${name} did not arrive`);
      for (const name of names) assert.ok(pageFiles.includes(name), `${name} is no file of the page`);
      for (const response of arrived) {
        if (response.status() === 304) continue;  // the icon asked for again: nothing new to send
        const name = new URL(response.url()).pathname.slice(1) || 'index.html';
        const coding = response.headers()['content-encoding'];
        const accepted = response.request().headers()['accept-encoding'] || '';
        // The build keeps a compressed copy only where it is smaller (not for the icons).
        const has = (suffix) => fs.existsSync(path.join(webDir, `${name}.${suffix}`));
        const expected = accepted.includes('br') && has('br')       ? 'br'
                         : accepted.includes('gzip') && has('gz') ? 'gzip'
                                                                   : undefined;
        assert.equal(coding, expected, `${name} came as ${coding}, the browser accepting ${accepted}`);
        if (['index.html', 'page.js', 'style.css', 'velmapp.js', 'velmapp.wasm'].includes(name))
          assert.ok(expected, `${name} has no compressed copy`);
        assert.deepEqual(await response.buffer(), fs.readFileSync(path.join(webDir, name)), `${name} differs`);
      }
      assert.deepEqual(errors, []);
    });
  } finally {
    compressed.close();
  }
});

test('the style sheet as the build minified it holds the rules of web/style.css, each as written', async () => {
  const source = fs.readFileSync(path.join(here, '../../web/style.css'), 'utf8');
  await withBrowser(async (browser) => {
    const page = await open(browser, url);
    const rules = await page.evaluate((text) => {
      const texts = (sheet) => Array.from(sheet.cssRules, (rule) => rule.cssText);
      const written = new CSSStyleSheet();
      written.replaceSync(text);
      return {served: texts(document.styleSheets[0]), written: texts(written)};
    }, source);
    assert.ok(rules.written.length > 20);
    assert.deepEqual(rules.served, rules.written);
  });
});

test('Alt+Enter toggles full screen; Escape on form 1: the abort screen and no download', async () => {
  const expected = runDriver('escape', 'Esc');
  assert.deepEqual(fs.readdirSync(expected.dir).sort(), ['keys.txt', 'tones.txt']);

  await withBrowser(async (browser) => {
    const page = await open(browser, url);
    await startProgram(page);
    // Alt+Enter, during the intro: full screen and back, and no key for the program.
    const fullScreen = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
      await new Promise((resolve) => setTimeout(resolve, 300));
      return page.evaluate(() => [document.fullscreenElement?.id ?? null, Module.keysWaiting()]);
    };
    assert.deepEqual(await fullScreen(), ['app', 0]);
    assert.deepEqual(await fullScreen(), [null, 0]);
    await typeKeys(page, parseKeyScript('Esc'));
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 30000});
    assert.equal(await page.evaluate(() => Module.textRows()), expected.stdout);
    assert.match(expected.stdout.split('\n')[17], /^velmire\.appgen: aborted\.$/);
    const link = await page.evaluate(() => {
      const a = document.getElementById('download');
      return {hidden: a.hidden, href: a.getAttribute('href')};
    });
    assert.deepEqual(link, {hidden: true, href: null});
    assert.deepEqual(await page.evaluate(() => Module.tones.length), 0);
    assert.equal(await state(page), 'ended');
    assert.deepEqual(pageErrors(page), []);
    // Nothing is lost by leaving now: the page does not ask.
    const dialogs = [];
    page.on('dialog', async (dialog) => {
      dialogs.push(dialog.type());
      await dialog.dismiss();
    });
    await page.close({runBeforeUnload: true});
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(dialogs, []);
  });
});

test('an Escape behind 1,000 keys acts within a second, as in the driver\'s run of the same keys', async () => {
  const burst = 'abcdefghij'.repeat(100);
  const expected = runDriver('burst', `wait 150 "${burst}" Esc`);
  await withBrowser(async (browser) => {
    const page = await open(browser, url);
    await startProgram(page);
    await new Promise((resolve) => setTimeout(resolve, 7000));  // past the intro, on form 1
    await page.evaluate((text) => {
      // As fast as a paste tool types: all of them before the program reads one.
      const screen = document.getElementById('screen');
      for (const key of text) screen.dispatchEvent(new KeyboardEvent('keydown', {key, code: 'Key' + key.toUpperCase(), bubbles: true, cancelable: true}));
    }, burst);
    assert.ok(await page.evaluate(() => Module.keysWaiting()) > 900, 'the keys wait in the buffer');
    const sent = Date.now();
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {polling: 10, timeout: 30000});
    const took = Date.now() - sent;
    // A second; the rest is slack for a loaded machine.
    assert.ok(took <= 2000, `the Escape acted after ${took} ms`);
    assert.equal(await page.evaluate(() => Module.textRows()), expected.stdout);
    assert.deepEqual(pageErrors(page), []);
  });
});
