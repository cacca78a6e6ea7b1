// One tab owns the application, what a screen reader gets of the whole
// run, and the mute button, in headless Chromium.
//   node tabs_test.mjs WEB_DIR HEADLESS_DRIVER
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {open, serve, urlOf, withBrowser} from './harness.mjs';
import {parseKeyScript, typeKeys} from './key_script.mjs';

const webDir = path.resolve(process.argv[2]);
const here = path.dirname(new URL(import.meta.url).pathname);
const kJournal = 'velmapp.unfinished';

let server, url;
before(async () => {
  server = await serve(webDir);
  url = urlOf(server);
});
after(() => server.close());

const stored = (page) => page.evaluate((n) => localStorage.getItem(n), kJournal);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the journal holds `count` keys; what it holds then.
async function storedKeys(page, count) {
  await page.waitForFunction((n, c) => (localStorage.getItem(n) || '').split(/\s+/).filter(Boolean).length === c,
                             {timeout: 10000}, kJournal, count);
  return stored(page);
}

function withoutLocks() {
  delete Navigator.prototype.locks;
}

for (const [way, setup] of [['Web Locks', () => {}], ['storage events', withoutLocks]]) {
  test(`a second tab journals nothing until it takes the application over (${way})`, async () => {
    await withBrowser(async (browser) => {
      const first = await open(browser, url, setup);
      assert.equal(await first.evaluate(() => !!navigator.locks), way === 'Web Locks');
      await first.keyboard.press('Space');
      await first.waitForFunction(() => Module.focusDescription().kind === 'text', {timeout: 30000});
      await typeKeys(first, parseKeyScript('Tab "ab"'));
      const journal = await storedKeys(first, 2);

      const second = await open(browser, url, setup, null, {ready: false});
      await second.waitForFunction(() => document.body.dataset.state === 'other-tab', {timeout: 20000});
      const card = () => second.evaluate(() => ({
        other: !document.getElementById('other-tab').hidden && document.getElementById('other-tab').textContent,
        takeOver: !document.getElementById('take-over').hidden, text: !document.getElementById('card-text').hidden,
      }));
      assert.deepEqual(await card(), {other: 'this application is open in another tab', takeOver: true, text: false});
      // Keys and a click on the card, which shows the other tab (Tab then Enter would take over).
      for (const key of ['Space', 'x', 'Enter', 'Escape']) await second.keyboard.press(key);
      await second.click('#card');
      await pause(1500);  // longer than the first's time between stores
      assert.equal(await second.evaluate(() => document.body.dataset.state), 'other-tab');
      assert.equal(await stored(second), journal);

      await second.click('#take-over');
      await second.waitForFunction(() => document.body.dataset.state === 'ready', {timeout: 10000});
      assert.equal(await second.evaluate(() => document.getElementById('card-text').textContent),
                   'continue your application');
      await first.waitForFunction(() => /another tab/i.test(document.getElementById('journal-problem').textContent) &&
                                        !document.getElementById('journal-problem').hidden, {timeout: 10000});
      // The first goes on without a journal.
      await first.bringToFront();
      await typeKeys(first, parseKeyScript('"c"'));
      await first.waitForFunction(() => Module.focusDescription().text === 'abc', {timeout: 10000});
      await pause(1500);
      assert.equal(await stored(first), journal);

      // The second resumes where the first's journal ends, and journals on.
      await second.bringToFront();
      await second.keyboard.press('Space');
      await second.waitForFunction(() => Module.focusDescription().text === 'ab', {timeout: 30000});
      await typeKeys(second, parseKeyScript('"z"'));
      await storedKeys(second, 3);
      assert.deepEqual([...first.errors, ...second.errors], []);
    });
  });
}

// The nodes of the accessibility tree, flattened.
async function accessibleNodes(page) {
  const out = [];
  const walk = (node) => {
    out.push(node);
    (node.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot({interestingOnly: false}));
  return out;
}

test('a screen reader: the picture by name, the typing described by the focus, forms and the end announced',
     async () => {
  await withBrowser(async (browser) => {
    const page = await open(browser, url, () => {
      window.announced = [];
      document.addEventListener('DOMContentLoaded', () => {
        const region = document.getElementById('announce');
        new MutationObserver(() => window.announced.push(region.textContent))
            .observe(region, {childList: true, characterData: true, subtree: true});
      });
    }, null, {prepare: (p) => p.emulate({viewport: {width: 390, height: 844, isMobile: true, hasTouch: true},
                                          userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'})});
    const canvasName = await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
    assert.equal(canvasName, 'The velmire membership application');
    assert.ok((await accessibleNodes(page)).some((n) => n.name === canvasName));
    await page.tap('#card');
    await page.waitForFunction(() => document.activeElement === document.getElementById('typing') &&
                                     Module.focusDescription().kind === 'text', {timeout: 30000});
    const typingSays = async (expected) => {
      await page.waitForFunction((e) => document.getElementById('announce').textContent === e, {timeout: 10000},
                                 expected);
      const node = (await accessibleNodes(page)).find((n) => n.name === 'Typing into the application');
      assert.equal(node.description, expected);
    };
    await typingSays('Form 1 of 4. alias: empty. Up to 36 characters.');
    await page.keyboard.press('Tab');
    await typingSays('initials: empty. Up to 3 letters, digits, - or _.');

    // To the essay, by the short way: its heading, then whole words around the caret.
    const keys = parseKeyScript(fs.readFileSync(path.join(here, 'short_application.keys'), 'utf8'));
    const essayAt = keys.findIndex((k, i) => k.key === 'a' && keys[i + 1].key === 'r');
    await typeKeys(page, keys.slice(1, essayAt));
    await page.waitForFunction(() => window.announced.some((t) => /^Form 4 of 4\. /.test(t)), {timeout: 20000});
    // 67 characters in two rows: the last 60 before the caret would cut "quick".
    await typeKeys(page, parseKeyScript('"the quick brown fox jumps over the lazy dog then runs far away home"'));
    await typingSays('please write a four-line essay on why you wish to join velmire: ' +
                     'quick brown fox jumps over the lazy dog then runs far away home');
    const headings = (await page.evaluate(() => window.announced)).filter((t) => /^Form \d/.test(t));
    // Forms passed while the keys flew are not announced; each one that is, once.
    const numbers = headings.map((t) => Number(t[5]));
    assert.deepEqual([numbers[0], numbers.at(-1)], [1, 4]);
    assert.deepEqual(numbers, [...numbers].sort().filter((n, i, all) => all.indexOf(n) === i));

    // Quit: the file, the closing message, the key it waits for, the end with the download.
    await typeKeys(page, parseKeyScript('Tab Enter'));
    await page.waitForFunction(() => /velm-ab\.app is ready; the closing/.test(document.getElementById('announce').textContent),
                               {timeout: 20000});
    await page.waitForFunction(() => document.getElementById('announce').textContent === 'Press a key.',
                               {timeout: 60000});
    await typeKeys(page, parseKeyScript('Enter'));
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 20000});
    const end = await page.evaluate(() => document.getElementById('announce').textContent);
    assert.match(end, /^The program has ended\. Download velm-ab\.app\. .*add your art.* to enroll@/);
    assert.deepEqual(page.errors, []);
  });
});

// Runs in the page: counts the audio contexts made.
function countContexts() {
  window.contexts = 0;
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      ++window.contexts;
    }
  };
}

test('mute is remembered across a reload; muted, no audio context is made', async () => {
  await withBrowser(async (browser) => {
    let page = await open(browser, url, countContexts);
    const pressed = () => page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed'));
    assert.equal(await pressed(), 'false');
    await page.click('#mute');
    assert.equal(await pressed(), 'true');
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    assert.equal(await pressed(), 'true');
    await page.keyboard.press('Space');
    // Past the intro's tones.
    await page.waitForFunction(() => Module.focusDescription().kind === 'text', {timeout: 30000});
    assert.equal(await page.evaluate(() => window.contexts), 0);
    // Unmuted while running, in the click: a context now, and the next visit starts unmuted.
    await page.click('#mute');
    assert.deepEqual(await page.evaluate(() => [window.contexts, document.activeElement.id]), [1, 'screen']);
    assert.equal(await pressed(), 'false');
    const yes = (dialog) => dialog.accept();
    page.on('dialog', yes);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    assert.equal(await pressed(), 'false');
    assert.deepEqual(page.errors, []);
  });
});
