// The journal of an unfinished application in the page's localStorage, in
// headless Chromium against the headless driver: a reload resumes it, also
// right after a burst of keys, start anew removes it, Escape keeps it as the
// given-up one that #take-up resumes, a journal the
// page cannot use is kept aside, a storage that refuses it is said, and the
// page keeps its turns during a long resume.
//   node journal_test.mjs WEB_DIR HEADLESS_DRIVER
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {open, runDriverIn, serve, urlOf, withBrowser} from './harness.mjs';
import {parseKeyScript, typeKeys} from './key_script.mjs';
import {decodePng} from './png.mjs';

const [webDir, driver] = process.argv.slice(2).map((p) => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const kJournal = 'velmapp.unfinished';
const kAside = 'velmapp.unfinished.bad';
const kGivenUp = 'velmapp.given-up';

let server, url;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-journal-test-'));
before(async () => {
  server = await serve(webDir);
  url = urlOf(server);
});
after(() => {
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

function runDriver(name, keys, extra = []) {
  return runDriverIn(driver, scratch, name, keys, extra);
}

// The driver's capture `wait TICKS shot NAME` as RGBA, base64.
function driverPicture(name, ticks) {
  const expected = runDriver(name, `wait ${ticks} shot ${name} Esc`, ['--shots', '.']);
  return decodePng(fs.readFileSync(path.join(expected.dir, `${name}.png`))).rgba.toString('base64');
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

function pageErrors(page) {
  return page.errors.filter((e) => !/favicon/.test(e));
}

function stored(page, name = kJournal) {
  return page.evaluate((n) => localStorage.getItem(n), name);
}

// What the start card offers, and the status line under the picture.
function offer(page) {
  return page.evaluate(() => ({
    card: document.getElementById('card-text').textContent,
    anew: !document.getElementById('start-anew').hidden,
    takeUp: !document.getElementById('take-up').hidden,
    status: document.getElementById('status').textContent,
  }));
}

const kStart = 'press a key or click to start';
const kContinue = 'continue your application';

// A reload as the applicant makes it: leaving a running program asks first,
// and they say yes.
async function reload(page) {
  const yes = (dialog) => dialog.accept();
  page.on('dialog', yes);
  await page.reload();
  page.off('dialog', yes);
  await page.waitForFunction(() => document.body.dataset.state === 'ready');
}

async function startWith(page, start) {
  await start();
  await page.waitForFunction(() => document.body.dataset.state === 'running');
}

async function escape(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 30000});
}

test('reloaded mid-essay and continued: the download is the driver\'s file of the same keys', async () => {
  const keys = fs.readFileSync(path.join(here, 'application.keys'), 'utf8');
  const expected = runDriver('application', keys);
  const expectedFile = fs.readFileSync(path.join(expected.dir, 'velm-ab.app'));
  const presses = parseKeyScript(keys);
  // Both halfway through the essay's first line.
  const early = presses.length - 60, late = presses.length - 30;

  await withBrowser(async (browser) => {
    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
    const page = await open(browser, url);
    const first = await offer(page);
    assert.deepEqual([first.card, first.anew], [kStart, false]);
    await startWith(page, () => page.keyboard.press('Space'));
    await typeKeys(page, presses.slice(0, early));
    // Stored while the page stays in view: within about a second of the keys.
    let keptKeys = 0;
    for (let waited = 0; waited < 5000 && keptKeys < early; waited += 100) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      keptKeys = parseKeyScript((await stored(page)) ?? '').length;
    }
    assert.equal(keptKeys, early);
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible');

    // Reloaded as soon as the program took the keys: the last of them are
    // stored as the page goes.
    await typeKeys(page, presses.slice(early, late));
    await page.waitForFunction(() => Module.keysWaiting() === 0);
    await reload(page);
    assert.equal(parseKeyScript(await stored(page)).length, late);
    const {card, anew} = await offer(page);
    assert.deepEqual({card, anew}, {card: kContinue, anew: true});

    await startWith(page, () => page.keyboard.press('Space'));
    await typeKeys(page, presses.slice(late, -1));
    await page.waitForFunction(() => document.getElementById('status').textContent === 'press a key',
                               {timeout: 90000});
    await typeKeys(page, presses.slice(-1));
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 90000});
    assert.equal(await page.evaluate(() => Module.textRows()), expected.stdout);
    // Offered but not yet downloaded: a reload now would still find the answers.
    assert.notEqual(await stored(page), null);

    const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => {
      if (e.state === 'completed') resolve(e);
    }));
    await page.click('#download');
    await done;
    assert.ok(fs.readFileSync(path.join(downloads, 'velm-ab.app')).equals(expectedFile),
              'the downloaded file differs from the driver\'s');
    assert.equal(await stored(page), null);
    assert.deepEqual(pageErrors(page), []);
  });
});

test('start anew discards the journal: form 1 is empty, as the driver shows it after the intro', async () => {
  const expected = driverPicture('rain', 111 + 80 + 100);
  await withBrowser(async (browser) => {
    const page = await open(browser, url, watchFor, expected);
    await page.evaluate((name) => localStorage.setItem(name, 'Tab "ab" Tab "john doe"\n'), kJournal);
    await reload(page);
    const {card, anew} = await offer(page);
    assert.deepEqual({card, anew}, {card: kContinue, anew: true});
    await startWith(page, () => page.click('#start-anew'));
    assert.equal(await stored(page), null);
    assert.equal(await page.evaluate(() => document.getElementById('start-anew').hidden), true);
    await page.waitForFunction(() => Module.matched, {timeout: 40000});
    await escape(page);
    assert.deepEqual(pageErrors(page), []);
  });
});

test('Escape gives the application up at once: its journal is kept, and #take-up resumes it', async () => {
  const keys = 'Tab "ab" Tab "jo"';
  const expected = runDriver('escape', `${keys} Esc`);
  await withBrowser(async (browser) => {
    const page = await open(browser, url, noteFormsBegin);
    await page.evaluate((name) => localStorage.setItem(name, 'Tab "ab"\n'), kJournal);
    await reload(page);
    assert.equal((await offer(page)).takeUp, false);
    await startWith(page, () => page.keyboard.press('Space'));
    await formsBegun(page);
    await typeKeys(page, parseKeyScript('Tab "jo"'));
    await page.waitForFunction(() => Module.keysWaiting() === 0);
    // The keyboard's Escape asks nothing.
    await escape(page);
    assert.equal(await page.evaluate(() => Module.textRows()), expected.stdout);
    assert.equal(await stored(page), null);
    // The keys of its last second too: the Escape stores them first.
    assert.deepEqual(parseKeyScript(await stored(page, kGivenUp)), parseKeyScript(keys));

    await reload(page);
    const seen = await offer(page);
    assert.deepEqual([seen.card, seen.anew, seen.takeUp], [kStart, true, true]);
    await startWith(page, () => page.click('#take-up'));
    assert.equal(await stored(page, kGivenUp), null);
    assert.deepEqual(parseKeyScript(await stored(page)), parseKeyScript(keys));
    assert.equal(await page.evaluate(() => document.getElementById('take-up').hidden), true);
    await formsBegun(page);
    const d = await page.evaluate(() => Module.focusDescription());
    assert.deepEqual([d.control, d.text], [3, 'jo']);
    assert.deepEqual(pageErrors(page), []);
  });
});

test('start anew keeps the given-up journal, an Escape without keys leaves it, and taking it up keeps the unfinished one', async () => {
  const givenUp = 'Tab "ab"\n', unfinished = 'Tab Tab "jo"\n';
  await withBrowser(async (browser) => {
    const page = await open(browser, url, noteFormsBegin);
    await page.evaluate((u, g, a, b) => {
      localStorage.setItem(u, a);
      localStorage.setItem(g, b);
    }, kJournal, kGivenUp, unfinished, givenUp);
    await reload(page);
    const both = await offer(page);
    assert.deepEqual([both.card, both.anew, both.takeUp], [kContinue, true, true]);
    await startWith(page, () => page.click('#start-anew'));
    assert.equal(await stored(page), null);
    await escape(page);
    assert.equal(await stored(page), null);
    assert.equal(await stored(page, kGivenUp), givenUp);

    await page.evaluate((name, text) => localStorage.setItem(name, text), kJournal, unfinished);
    await reload(page);
    await startWith(page, () => page.click('#take-up'));
    assert.equal(await stored(page), givenUp);
    assert.equal(await stored(page, kGivenUp), unfinished);
    await formsBegun(page);
    const d = await page.evaluate(() => Module.focusDescription());
    assert.deepEqual([d.control, d.text], [2, 'ab']);
    assert.deepEqual(pageErrors(page), []);
  });
});

// One after the other in one page, so that each one aside finds the name
// before it taken.
test('a journal the page cannot use never blocks the start: kept aside, the good part resumed', async () => {
  const cases = [
    {name: 'garbage', text: 'xyzzy "ab" Tab\n', aside: kAside, keep: null, resumes: false,
     note: /cannot be read \(line 1: unknown token: xyzzy\): a new application starts/},
    {name: 'cut short in a text', text: 'Tab "ab" Tab\n"jo', aside: `${kAside}.2`, keep: 'Tab "ab" Tab\n', resumes: true,
     note: /end of .* cannot be read \(line 2: unclosed string: "jo\): the application goes on/},
    {name: 'larger than 2 MiB', text: null, aside: `${kAside}.3`, keep: null, resumes: false,
     note: /larger than 2 MiB: a new application starts/},
  ];
  await withBrowser(async (browser) => {
    const page = await open(browser, url);
    for (const c of cases) {
      await page.evaluate((name, text) => localStorage.setItem(name, text ?? 'Tab '.repeat(600000)), kJournal, c.text);
      const text = await stored(page);
      await reload(page);
      const seen = await offer(page);
      assert.equal(seen.card, c.resumes ? kContinue : kStart, c.name);
      assert.equal(seen.anew, c.resumes, c.name);
      assert.match(seen.status, c.note, c.name);
      assert.equal(await stored(page), c.keep, c.name);
      assert.ok((await stored(page, c.aside)) === text, `${c.name}: not kept aside whole`);
    }
    assert.deepEqual(pageErrors(page), []);
  });
});

test('without a storage, or with a full one, the program runs on and the page says so once', async () => {
  const setups = [
    {name: 'no storage', note: /keeps no journal/, setup: () => {
      Object.defineProperty(window, 'localStorage', {get() {
        throw new DOMException('blocked', 'SecurityError');
      }});
    }},
    {name: 'a full storage', note: /storage is full \(QuotaExceededError\): it keeps no key/, setup: () => {
      Storage.prototype.setItem = function() {
        throw new DOMException('full', 'QuotaExceededError');
      };
    }},
  ];
  await withBrowser(async (browser) => {
    for (const s of setups) {
      const page = await open(browser, url, s.setup);
      await startWith(page, () => page.keyboard.press('Space'));
      await typeKeys(page, parseKeyScript('Tab "ab"'));
      await page.waitForFunction((note) => new RegExp(note).test(document.getElementById('status').textContent),
                                 {timeout: 10000}, s.note.source);
      await escape(page);
      assert.equal(JSON.stringify(await page.evaluate(() => Module.textRows())).includes('aborted.'), true, s.name);
      assert.deepEqual(pageErrors(page), [], s.name);
      await page.close();
    }
  });
});

// Runs in the page: notes the first report of the focus on the forms, which
// comes once a resume is over and the forms' loop waits for the first time.
function noteFormsBegin() {
  window.Module = {
    set onFocus(f) {
      this.pageOnFocus = f;
    },
    get onFocus() {
      return (d) => {
        if (d.kind !== 'none' && !this.formsBeganMs) this.formsBeganMs = performance.now();
        this.pageOnFocus(d);
      };
    },
  };
}

async function formsBegun(page) {
  await page.waitForFunction(() => Module.formsBeganMs, {timeout: 120000, polling: 50});
}

// Keys as fast as they come, far ahead of the program.
async function burstKeys(page, presses) {
  for (const p of presses) {
    if (p.shift) await page.keyboard.down('Shift');
    await page.keyboard.press(p.key);
    if (p.shift) await page.keyboard.up('Shift');
  }
}

test('a reload right after a burst keeps every key, those the program had yet to read included', async () => {
  // In the first box, then the initials; the Escape at the end and what follows it stay out.
  const burst = '"Neo the" Tab "ab" Tab "john doe" S-Tab Left Left BS';
  const presses = parseKeyScript(burst);
  await withBrowser(async (browser) => {
    const page = await open(browser, url, noteFormsBegin);
    await startWith(page, () => page.keyboard.press('Space'));
    await formsBegun(page);
    await burstKeys(page, [...presses, {key: 'Escape'}, {key: 'x'}]);
    // One key a tick, so most of them still wait as the page goes; but the
    // keys before a waiting Escape go at once, and the Escape a tick later,
    // so a reload slower than that (a loaded machine) finds the application
    // given up, with the same keys. Either way no key is lost, and the
    // Escape and what follows it are not kept.
    await reload(page);
    const unfinished = await stored(page);
    if (unfinished === null) {
      assert.deepEqual(parseKeyScript(await stored(page, kGivenUp)), presses);
      return;
    }
    assert.deepEqual(parseKeyScript(unfinished), presses);
    assert.equal((await offer(page)).card, kContinue);

    await startWith(page, () => page.keyboard.press('Space'));
    await formsBegun(page);
    const d = await page.evaluate(() => Module.focusDescription());
    assert.deepEqual([d.control, d.text], [2, 'ab']);
    assert.deepEqual(pageErrors(page), []);
  });
});

// Runs in the page: localStorage filled until `free` characters' worth
// (of the quota's own measure, the name with the value) is left.
function fillStorage(free) {
  localStorage.setItem('gap', 'g'.repeat(Math.max(0, free - 3)));
  let n = 0;
  for (let size = 1 << 22; size >= 1; size >>= 1) {
    for (;;) {
      try {
        localStorage.setItem(`filler.${n}`, 'f'.repeat(size));
        ++n;
      } catch (e) {
        break;
      }
    }
  }
  if (free > 0) localStorage.removeItem('gap');
  return n;
}

function emptyStorage() {
  for (const name of Object.keys(localStorage)) {
    if (name.startsWith('filler.') || name === 'gap') localStorage.removeItem(name);
  }
}

const problem = (page) => page.evaluate(() => document.getElementById('journal-problem').textContent);
const kMark = '# incomplete: ';

test('a nearly full storage: said at once and while it lasts, and what stays stored is offered as incomplete', async () => {
  // 20 keys stored; then 34 more (and a Tab), whose store the storage refuses:
  // the 34 take more than 100 characters, the mark less.
  const first = '"abcdefghijklmnop" Left Left Left Left';
  const more = 'Home End '.repeat(17);
  const cases = [
    {name: '100 characters free: the 20 keys behind the mark', free: 100, keptKeys: 20,
     says: /storage is full \(QuotaExceededError\): the journal keeps only the first 20 keys/,
     missing: 35, card: 'continue your incomplete application (its last 35 keys are missing)',
     note: /journal is incomplete: the browser's storage was full, and 35 keys typed after its last ones are missing/},
    {name: 'none free: the mark alone', free: 0, keptKeys: 0,
     says: /storage is full \(QuotaExceededError\): it keeps no key/, missing: 55, card: kStart,
     note: /application was not kept: the browser's storage was full, and its 55 keys are missing; a new application starts/},
  ];
  for (const c of cases) {
    await withBrowser(async (browser) => {
      const page = await open(browser, url, noteFormsBegin);
      await startWith(page, () => page.keyboard.press('Space'));
      await formsBegun(page);
      await typeKeys(page, parseKeyScript(first));
      await page.waitForFunction((n) => (localStorage.getItem(n) || '').includes('Left Left Left Left'),
                                 {timeout: 5000}, kJournal);
      assert.ok(await page.evaluate(fillStorage, c.free) > 0);
      assert.equal(await problem(page), '', c.name);
      // In a burst, so that the first store after them holds them all.
      await burstKeys(page, parseKeyScript(more));
      // At that store, within a second of the keys.
      await page.waitForFunction(() => document.getElementById('journal-problem').textContent, {timeout: 5000});
      assert.match(await problem(page), c.says, c.name);
      const kept = await stored(page);
      assert.ok(kept.startsWith(kMark), `${c.name}: ${kept}`);
      assert.equal(parseKeyScript(kept).length, c.keptKeys, c.name);
      // Still said after the help line changed with the focus.
      await typeKeys(page, parseKeyScript('Tab'));
      await page.waitForFunction(() => /^initials/.test(document.getElementById('status-text').textContent),
                                 {timeout: 5000});
      const line = await page.evaluate(() => document.getElementById('status').textContent);
      assert.ok(line.startsWith(await problem(page)) && (await problem(page)).length > 0, `${c.name}: ${line}`);

      await reload(page);
      const seen = await offer(page);
      assert.deepEqual([seen.card, seen.anew], [c.card, c.keptKeys > 0], c.name);
      assert.match(seen.status, c.note, c.name);
      assert.equal(await stored(page), `${kMark}${c.missing} keys missing\n` + (c.keptKeys ? `${first}\n` : ''), c.name);

      // Room again: the next store is whole, and the line says no more.
      await page.evaluate(emptyStorage);
      await startWith(page, () => page.keyboard.press('Space'));
      await formsBegun(page);
      if (c.keptKeys) {
        const d = await page.evaluate(() => Module.focusDescription());
        assert.deepEqual([d.control, d.text, d.selectionStart], [1, 'abcdefghijklmnop', 12], c.name);
      }
      await typeKeys(page, parseKeyScript('Tab'));
      await page.waitForFunction((n) => !localStorage.getItem(n).startsWith('#'), {timeout: 5000}, kJournal);
      assert.equal(parseKeyScript(await stored(page)).length, c.keptKeys + 1, c.name);
      assert.equal(await problem(page), '', c.name);
      assert.deepEqual(pageErrors(page), [], c.name);
    });
  }
});

// A session of `count` keys: the forms' answers, then an essay typed and
// edited, whole-essay pastes taking it to its 32,000 characters, which every
// key then lays out again (as tools/resume_figures.py makes it).
function longSession(count) {
  let seed = 22;
  const random = (n) => {  // mulberry32
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return Math.floor((((t ^ (t >>> 14)) >>> 0) / 4294967296) * n);
  };
  const words = 'the of and to art is that for it as ansi with pixel'.split(' ');
  // The forms by name, spelt out by the driver: a journal holds the Tabs.
  const forms = '"Neo" to text2 "nb" to text3 "neo b" to text5 "x" to text6 "fi" to picture1 Enter\n' +
                'Enter to check3 Enter to text7 "3" to text8 "none" to picture2 Enter\n' +
                'Enter to text12 "the pit" to picture4 Enter\n';
  const script = [execFileSync(driver, ['--keys', '-', '--spell-out'], {input: forms, encoding: 'utf8'}).trimEnd()];
  for (let keys = 53; keys < count;) {
    const kind = random(20);
    if (kind < 12) {
      let text = '';
      for (let i = 1 + random(4); i > 0; --i) text += `${words[random(words.length)]} `;
      script.push(`"${text}"`);
      keys += text.length;
    } else if (kind < 18) {
      const n = 1 + random(5);
      script.push(Array(n).fill(['BS', 'Left', 'Right', 'S-Left', 'Home', 'End', 'Up', 'S-Up'][random(8)]).join(' '));
      keys += n;
    } else {
      script.push('S-Home C-c End C-v');
      keys += 4;
    }
  }
  return `${script.join('\n')}\n`;
}

test('a long resume gives the page its turn once a tick: it answers, and a reload then keeps the journal whole', async () => {
  // Some seconds of work without a wait: 100,000 keys in a 32,000-character essay.
  const journal = longSession(100000);
  await withBrowser(async (browser) => {
    const page = await open(browser, url, noteFormsBegin);
    await page.evaluate((name, text) => localStorage.setItem(name, text), kJournal, journal);
    await reload(page);
    assert.equal((await offer(page)).card, kContinue);
    await startWith(page, () => page.keyboard.press('Space'));
    // The resume has the essay's form up at once; until the forms' loop
    // begins, the page answers only if the resume gives it its turn.
    const midResume = () => page.evaluate(() => !Module.formsBeganMs && JSON.parse(Module.formState() || '{}').form === 4);
    let answered = 0;
    for (let i = 0; i < 2000 && !(await page.evaluate(() => Module.formsBeganMs)); ++i) {
      if (await midResume()) ++answered;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    assert.ok(answered >= 3, `the page answered ${answered} times during the resume`);
    // And once more: a reload in the middle of it.
    await reload(page);
    await startWith(page, () => page.keyboard.press('Space'));
    await page.waitForFunction(() => JSON.parse(Module.formState() || '{}').form === 4, {timeout: 30000, polling: 20});
    assert.equal(await page.evaluate(() => Module.formsBeganMs), undefined);
    await reload(page);
    assert.equal(await stored(page), journal);
    assert.deepEqual(pageErrors(page), []);
  });
});
