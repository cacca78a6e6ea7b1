// The help line that follows the focus and what a screen reader gets of the
// page, in headless Chromium.
//   node help_test.mjs WEB_DIR
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, afterEach, before, test} from 'node:test';

import {launch, open, serve, urlOf} from './harness.mjs';
import {parseKeyScript, typeKeys} from './key_script.mjs';

const webDir = path.resolve(process.argv[2]);

let server, browser;
before(async () => {
  server = await serve(webDir);
  browser = await launch();
});
// The page keeps an unfinished application in its storage: each test starts
// with none, as a first visit does.
afterEach(async () => {
  const page = await browser.newPage();
  await page.goto(urlOf(server));
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

after(async () => {
  await browser.close();
  server.close();
});

// Starts the program and waits for the first form's focus.
async function startToForm1(page) {
  await page.keyboard.press('Space');
  await page.waitForFunction(() => Module.focusDescription().kind === 'text', {timeout: 30000});
}

const help = (page) => page.evaluate(() => document.getElementById('status').textContent);
// What the line says after the focused control's part, with a keyboard.
const kKeys = 'Tab and Shift+Tab move, Enter ticks and presses, Esc leaves.';

async function waitForHelp(page, expected, timeout = 10000) {
  try {
    await page.waitForFunction((e) => document.getElementById('status').textContent === e, {timeout}, expected);
  } catch {
    assert.equal(await help(page), expected);
  }
}

// The nodes of the accessibility tree, flattened.
async function accessibleNodes(page) {
  const out = [];
  const walk = (node) => {
    out.push(node);
    (node.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot());
  return out;
}

// The members of the focused control's description, as the program writes
// them for the page (Module.onFocus, Module.focusDescription()).
const kFocusMembers = ['anyCharacter', 'bounded', 'caption', 'control', 'digits', 'form', 'function', 'kind', 'label',
                       'letters', 'maxLength', 'maxValue', 'minValue', 'number', 'otherCharacters', 'paragraphs',
                       'rowLength', 'rows', 'rowsLocked', 'selectionLength', 'selectionStart', 'text', 'ticked'];

// Waits for a description with the members of `expected`; it must have all the others too.
async function waitForFocus(page, expected) {
  const matches = (e) => Object.entries(e).every(([k, v]) => Module.focusDescription()[k] === v);
  try {
    await page.waitForFunction(matches, {timeout: 10000}, expected);
  } catch {
    assert.deepEqual(await page.evaluate(() => Module.focusDescription()), expected);
  }
  const d = await page.evaluate(() => Module.focusDescription());
  assert.deepEqual(Object.keys(d).sort(), kFocusMembers);
}

test('the help line names each control and what it takes, says when a key is awaited, then points at the download',
     async () => {
  const page = await open(browser, urlOf(server));
  await startToForm1(page);
  // With each the description the page had of the control, as far as it tells the control apart.
  const any = {anyCharacter: true, letters: false, digits: false, otherCharacters: ''};
  const essay = 'please write a four-line essay on why you wish to join velmire: up to 5 rows of 47 characters.';
  const cases = [
    {keys: '', help: 'alias: up to 36 characters.',
     focus: {kind: 'text', control: 1, form: 1, label: 'alias:', number: false, maxLength: 36, rows: 0, ...any}},
    {keys: 'to text2', help: 'initials: up to 3 letters, digits, - or _.',
     focus: {label: 'initials:', anyCharacter: false, letters: true, digits: true, otherCharacters: '-_',
             maxLength: 3}},
    {keys: '"ab" to text4', help: 'age: a number from 10 to 40, rounded by Tab.',
     focus: {label: 'age:', number: true, bounded: true, minValue: 10, maxValue: 40, text: '17'}},
    // A refused key says why, in the program's words, as the window's strip does.
    {keys: '"x"', help: 'age takes only digits, - or .'},
    {keys: 'to text5', help: 'sex: only m or f.',
     focus: {label: 'sex:', anyCharacter: false, letters: false, digits: false, otherCharacters: 'mf',
             text: '(yes please!)', selectionStart: 0, selectionLength: 13}},
    {keys: 'to picture1', help: 'next button: Enter goes to the next form.',
     focus: {kind: 'button', form: 1, function: 'next', label: ''}},
    {keys: 'Enter', help: 'do you do ... hirez: not ticked. Enter ticks or unticks it.',
     focus: {kind: 'check', form: 2, label: 'do you do ...', caption: 'hirez', ticked: false, function: ''}},
    {keys: 'Enter', help: 'do you do ... hirez: ticked. Enter ticks or unticks it.', focus: {ticked: true}},
    {keys: 'S-to picture3', help: 'prev button: Enter goes back to the previous form.', focus: {function: 'prev'}},
    // Form 3's next button, then form 4's essay under its two rows of labels.
    {keys: 'S-to picture2 Enter S-to picture4 Enter', help: essay,
     focus: {form: 4, rows: 5, rowLength: 47, rowsLocked: true, paragraphs: false, ...any}},
    {keys: '"one two" S-Left', help: essay,
     focus: {text: 'one two', selectionStart: 6, selectionLength: 1}},
    {keys: 'to picture6', help: 'quit button: Enter finishes the application.', focus: {kind: 'button', function: 'quit'}},
  ];
  // Each case's keys follow the ones before: the moves are spelt out from the start.
  let typed = '', pressed = 0;
  for (const c of cases) {
    typed += `${c.keys}\n`;
    const presses = parseKeyScript(typed);
    await typeKeys(page, presses.slice(pressed));
    pressed = presses.length;
    await waitForHelp(page, `${c.help} ${kKeys}`);
    if (c.focus) await waitForFocus(page, c.focus);
  }
  // Quit writes the file; the closing animation, the wait for a key, the end.
  const ready = 'Your application file is ready. Press "download velm-ab.app" to keep it.';
  await typeKeys(page, parseKeyScript('Enter'));
  await waitForHelp(page, ready);
  await waitForHelp(page, 'press a key', 60000);
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 20000});
  assert.equal(await help(page), ready);

  // The download by the name the line gives, beside the submission's controls.
  const nodes = await accessibleNodes(page);
  for (const [role, name] of [['link', 'download velm-ab.app'], ['button', 'add your art'], ['button', 'full screen'],
                              ['region', 'your submission']])
    assert.ok(nodes.some((n) => n.role === role && n.name === name), `${role} "${name}"`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Runs in the page: every text the live region takes.
function recordAnnouncements() {
  window.announced = [];
  document.addEventListener('DOMContentLoaded', () => {
    const region = document.getElementById('announce');
    new MutationObserver(() => window.announced.push(region.textContent))
        .observe(region, {childList: true, characterData: true, subtree: true});
  });
}

test('the live region says the control, its text and its selection once each change has settled', async () => {
  const page = await open(browser, urlOf(server), recordAnnouncements);
  const region = await page.evaluate(() => {
    const r = document.getElementById('announce');
    return {live: r.getAttribute('aria-live'), width: r.getBoundingClientRect().width};
  });
  assert.deepEqual(region, {live: 'polite', width: 1});
  await startToForm1(page);
  const steps = [
    {keys: '', said: 'Form 1 of 4. alias: empty. Up to 36 characters.'},
    // Typed in one go: one announcement, of the whole word.
    {keys: '"zap"', said: 'alias: zap'},
    {keys: 'S-Left', said: 'alias: zap, selected: p'},
    {keys: 'to text5', said: 'sex: (yes please!), all selected. Only m or f.'},
    {keys: '"m"', said: 'sex: m'},
  ];
  for (const s of steps) {
    await typeKeys(page, parseKeyScript(s.keys));
    await page.waitForFunction((e) => document.getElementById('announce').textContent === e, {timeout: 10000},
                               s.said);
  }
  await new Promise((r) => setTimeout(r, 1000));  // nothing more comes
  assert.deepEqual(await page.evaluate(() => window.announced), steps.map((s) => s.said));

  // The tree holds what was said, and the help line's words only once.
  const nodes = await accessibleNodes(page);
  assert.ok(nodes.some((n) => n.name === 'sex: m'));
  assert.ok(!nodes.some((n) => n.name === 'sex: only m or f.'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('before the start: the card and the buttons by name, the status line a status; it wraps at 390 px', async () => {
  const page = await open(browser, urlOf(server));
  const nodes = await accessibleNodes(page);
  const roles = (name) => nodes.filter((n) => n.name === name).map((n) => n.role);
  assert.deepEqual(roles('velmire.appgen press a key or click to start'), ['button']);
  assert.deepEqual(roles('full screen'), ['button']);
  assert.ok(nodes.some((n) => n.role === 'status'));
  assert.equal(await page.evaluate(() => document.getElementById('status').getAttribute('role')), 'status');

  await page.setViewport({width: 390, height: 844});
  await startToForm1(page);
  await typeKeys(page, parseKeyScript('Tab'));
  await waitForHelp(page, `initials: up to 3 letters, digits, - or _. ${kKeys}`);
  const line = await page.evaluate(() => {
    const s = document.getElementById('status'), bar = document.getElementById('bar');
    return {cut: s.scrollWidth > s.clientWidth, lines: Math.round(s.getBoundingClientRect().height /
                parseFloat(getComputedStyle(s).lineHeight)), barWidth: bar.getBoundingClientRect().width};
  });
  assert.equal(line.cut, false);
  assert.ok(line.lines >= 2, `${line.lines} line(s)`);
  assert.ok(line.barWidth <= 390);
  if (process.env.VELM_SCREENSHOTS) await page.screenshot({path: path.join(process.env.VELM_SCREENSHOTS, 'help-390.png')});
  await page.close();
});
