// The web edition on a phone, in headless Chromium's phone emulation (390 x
// 844, touch, a mobile user agent): taps, a soft keyboard's input events and
// the bar of keys give the same application file as the headless driver's
// for the keys they stand for; the layout keeps the picture and the keys in
// view, and the start card's choices too; a start asked for while the page
// loads; the bar's Esc asks twice.
//   node touch_test.mjs WEB_DIR HEADLESS_DRIVER
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {launch, open, runDriverIn, serve, urlOf} from './harness.mjs';
import {parseKeyScript, typeKeys} from './key_script.mjs';

const [webDir, driver] = process.argv.slice(2).map((p) => path.resolve(p));
// Pictures to look at, beside the build and not in the repository.
const shotsDir = path.join(path.dirname(webDir), 'web-touch-shots');
const kPhoneAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                    'Chrome/131.0.0.0 Mobile Safari/537.36';

let server, url;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-touch-test-'));
before(async () => {
  server = await serve(webDir);
  url = urlOf(server);
  fs.mkdirSync(shotsDir, {recursive: true});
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

function device(width, height) {
  return (page) => page.emulate({
    userAgent: kPhoneAgent,
    viewport: {width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 3},
  });
}

// Counts the clicks the page has had, so that a test knows a tap arrived.
function countClicks() {
  window.velmClicks = 0;
  document.addEventListener('click', () => ++window.velmClicks, true);
}

async function withPhone(body, {width = 390, height = 844, ready = true, prepare = null} = {}) {
  const browser = await launch();
  try {
    const page = await open(browser, url, countClicks, null, {
      ready,
      prepare: async (p) => {
        await device(width, height)(p);
        if (prepare) await prepare(p);
      },
    });
    page.cdp = await page.createCDPSession();
    await body(page, browser);
  } finally {
    await browser.close();
  }
}

async function centre(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  assert.ok(box, `${selector} is not shown`);
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// A tap, and the click it gives.
async function tap(page, point) {
  const clicks = await page.evaluate(() => window.velmClicks);
  await page.touchscreen.tap(point.x, point.y);
  await page.waitForFunction((n) => window.velmClicks > n, {polling: 5}, clicks);
}

async function startByTap(page) {
  await tap(page, await centre(page, '#card'));
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  await page.waitForFunction(() => JSON.parse(Module.formState()).form === 1, {timeout: 30000});
}

// Until the program has taken every key given so far, as a person looks
// before the next tap.
async function settle(page) {
  await page.waitForFunction(() => Module.keysWaiting() === 0, {polling: 5, timeout: 30000});
}

async function formState(page) {
  return JSON.parse(await page.evaluate(() => Module.formState()));
}

// A tap on the middle of control `number` of the form shown, `offset`
// picture pixels below it; or with `{left: n}`, n pixels left of its left
// end; or with `{at: [fx, fy]}` at that fraction of its width and height.
async function tapControl(page, number, offset = 0) {
  await settle(page);
  const point = await page.evaluate((n, where) => {
    const c = JSON.parse(Module.formState()).controls.find((control) => control.number === n);
    if (!c) return null;
    const box = document.getElementById('screen').getBoundingClientRect();
    let [x, y] = [c.x + c.width / 2, c.y + c.height / 2];
    if (typeof where === 'number' && where) y = c.y + c.height + where;
    if (where.left) x = c.x - where.left;
    if (where.at) [x, y] = [c.x + c.width * where.at[0], c.y + c.height * where.at[1]];
    return {x: box.left + x * box.width / 320, y: box.top + y * box.height / 200};
  }, number, offset);
  assert.ok(point, `control ${number} is not on the form`);
  await tap(page, point);
}

async function tapKey(page, key, shift = false) {
  await tap(page, await centre(page, `#keys button[data-key="${key}"]${shift ? '[data-shift]' : ':not([data-shift])'}`));
}

// Text as a soft keyboard inserts it: one character at a time, or a word the
// keyboard commits at once.
async function insertText(page, text, {whole = false} = {}) {
  for (const piece of whole ? [text] : Array.from(text)) {
    await page.waitForFunction(() => Module.keysWaiting() < 4, {polling: 5, timeout: 30000});
    await page.cdp.send('Input.insertText', {text: piece});
  }
}

// Android's soft keyboard: a press that names no key (229), then its text.
async function androidType(page, text) {
  for (const c of Array.from(text)) {
    const key = {key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229};
    await page.cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...key});
    await page.cdp.send('Input.insertText', {text: c});
    await page.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
  }
}

// What an input method composes, then commits.
async function compose(page, word) {
  for (let n = 1; n <= word.length; ++n)
    await page.cdp.send('Input.imeSetComposition', {text: word.slice(0, n), selectionStart: n, selectionEnd: n});
  await page.cdp.send('Input.insertText', {text: word});
}

// An input event the page's editable element gets; `cancelable` false as
// where the browser does not let the page keep the text out.
async function inputEvent(page, inputType, data = null, cancelable = true) {
  await page.evaluate((type, text, may) => {
    const typing = document.getElementById('typing');
    const init = {inputType: type, data: text, bubbles: true, cancelable: may};
    if (typing.dispatchEvent(new InputEvent('beforeinput', init)) && !may) {
      if (text) typing.value += text;
      typing.dispatchEvent(new InputEvent('input', {...init, cancelable: false}));
    }
  }, inputType, data, cancelable);
}

// Runs touch steps, each [action, the driver's keys for it]; resolves to the
// driver's key script.
async function runSteps(page, steps) {
  for (const [action] of steps) {
    if (action.tap) await tapControl(page, action.tap, action.offset);
    else if (action.bar) await tapKey(page, action.bar, action.shift);
    else if (action.text) await insertText(page, action.text);
    else if (action.word) await insertText(page, action.word, {whole: true});
    else if (action.android) await androidType(page, action.android);
    else if (action.compose) await compose(page, action.compose);
    else if (action.input) await inputEvent(page, action.input, action.data, action.cancelable ?? true);
    else if (action.hardware) await page.keyboard.type(action.hardware);
    else throw new Error(`no such step: ${JSON.stringify(action)}`);
  }
  return steps.map(([, keys]) => keys).filter(Boolean).join('\n') + '\n';
}

// Waits for the end and the download link, taps it, and resolves to the file.
async function downloadByTap(page, browser, name) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir);
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 90000});
  const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => {
    if (e.state === 'completed') resolve();
  }));
  await tap(page, await centre(page, '#download'));
  await done;
  const files = fs.readdirSync(dir);
  assert.equal(files.length, 1);
  return {name: files[0], data: fs.readFileSync(path.join(dir, files[0]))};
}

function pageErrors(page) {
  return page.errors.filter((e) => !/favicon/.test(e));
}

const shiftLeft = [[{bar: 'Shift'}, ''], [{bar: 'ArrowLeft'}, 'S-Left']];

// The whole application by touch. Control numbers: form 1 boxes 1..6 (4 the
// age, a number), next 17; form 2 boxes 7..11 (7 a number), next 18, check
// boxes 24..29; form 3 boxes 12..15, next 20, check box 30; form 4 the
// essay 16, quit 22.
const kTouchApplication = [
  // Form 1: "Rider" selected with the sticky Shift and copied with Ctrl then c.
  [{text: 'Neo Rider'}, '"Neo Rider"'],
  ...shiftLeft, ...shiftLeft, ...shiftLeft, ...shiftLeft, ...shiftLeft,
  [{bar: 'Control'}, ''], [{text: 'c'}, 'C-c'],
  [{bar: 'End'}, 'End'],
  [{tap: 2}, 'Tab'], [{text: 'AB'}, '"AB"'],
  [{tap: 3}, 'Tab'], [{word: 'john doe'}, '"john doe"'],
  // The age emptied and 2 typed; out of it forward, as Tab commits it, though
  // back is the shorter way; then back in, and a 5 after what Tab left.
  [{tap: 4}, 'Tab'], [{bar: 'End'}, 'End'], [{bar: 'Backspace'}, 'BS'], [{bar: 'Backspace'}, 'BS'],
  [{text: '2'}, '"2"'],
  [{tap: 2}, 'Tab Tab Tab Tab Tab'],
  [{tap: 4}, 'Tab Tab'], [{bar: 'End'}, 'End'], [{text: '5'}, '"5"'],
  [{tap: 5}, 'Tab'], [{text: 'M'}, '"M"'],
  // The copied word pasted with Ctrl then v.
  [{tap: 6}, 'Tab'], [{bar: 'Control'}, ''], [{text: 'v'}, 'C-v'], [{text: ' Land'}, '" Land"'],
  [{tap: 17}, 'Tab'], [{tap: 17}, 'Enter'],
  // Form 2: three boxes ticked by a second tap; a paste with Shift then Ins.
  [{tap: 24}, 'Enter'],
  [{tap: 26}, 'Tab Tab'], [{tap: 26}, 'Enter'],
  [{tap: 28}, 'Tab Tab'], [{tap: 28}, 'Enter'],
  [{tap: 7}, 'Tab Tab'], [{text: '12'}, '"12"'],
  [{tap: 8}, 'Tab'], [{bar: 'Shift'}, ''], [{bar: 'Insert'}, 'S-Ins'],
  [{tap: 9}, 'Tab'], [{word: 'Old Crew'}, '"Old Crew"'],
  [{tap: 10}, 'Tab'], [{text: 'Vex'}, '"Vex"'],
  [{tap: 11}, 'Tab'], [{word: 'Cold Fire'}, '"Cold Fire"'],
  [{tap: 18}, 'Tab'], [{tap: 18}, 'Enter'],
  // Form 3: a word cut away with Shift then Del, one character with the bar's
  // Backspace.
  [{tap: 30}, 'Enter'],
  [{tap: 12}, 'Tab'], [{text: 'The Pit BBS'}, '"The Pit BBS"'], ...shiftLeft, ...shiftLeft, ...shiftLeft,
  [{bar: 'Shift'}, ''], [{bar: 'Delete'}, 'S-Del'], [{bar: 'Backspace'}, 'BS'],
  [{tap: 13}, 'Tab'], [{text: '555-0100'}, '"555-0100"'],
  [{tap: 14}, 'Tab'], [{text: 'Finland'}, '"Finland"'],
  [{tap: 15}, 'Tab'], [{text: 'none'}, '"none"'],
  [{tap: 20}, 'Tab'], [{tap: 20}, 'Enter'],
  // Form 4: the essay word by word, a word put in two lines up; quit; a key
  // after the closing message.
  ...'I have drawn ansi and logos since 1994 and want to learn from the best of the scene. My work is mostly logos.'
      .split(/(?<= )/).map((word) => [{word}, `"${word}"`]),
  [{bar: 'ArrowUp'}, 'Up'], [{bar: 'ArrowUp'}, 'Up'], [{bar: 'Home'}, 'Home'], [{text: 'Truly, '}, '"Truly, "'],
  [{bar: 'Control'}, ''], [{text: 'x'}, 'C-x'],
  [{tap: 22}, 'Tab'], [{tap: 22}, 'Enter'],
  [{bar: 'Enter'}, 'Enter'],
];

test('a whole application by taps, a soft keyboard\'s text and the bar: the download is the driver\'s', async () => {
  const keys = kTouchApplication.map(([, k]) => k).filter(Boolean).join('\n') + '\n';
  const expected = driverFile('touch-application', keys);
  // The file tells leaving the age by Tab from leaving it by Shift+Tab.
  const backOut = driverFile('touch-back-out', keys.replace('Tab Tab Tab Tab Tab', 'S-Tab S-Tab'));
  assert.ok(!backOut.data.equals(expected.data), 'the age would be the same left either way');

  await withPhone(async (page, browser) => {
    await startByTap(page);
    assert.equal(await runSteps(page, kTouchApplication), keys);
    // The editable element kept none of the text.
    assert.equal(await page.evaluate(() => document.getElementById('typing').value), '');
    const file = await downloadByTap(page, browser, 'touch-downloads');
    assert.equal(file.name, expected.name);
    assert.ok(file.data.equals(expected.data), 'the downloaded file differs from the driver\'s');
    assert.equal(await page.evaluate(() => Module.textRows()), expected.stdout);
    assert.deepEqual(pageErrors(page), []);
  });
});

test('taps move the focus as Tab and Shift+Tab do, the shorter way but forward out of a number; a second tap presses', async () => {
  await withPhone(async (page) => {
    await startByTap(page);
    const form1 = await formState(page);
    assert.deepEqual([form1.form, form1.focus], [1, 1]);
    // The country box and the next button where the form script puts them.
    assert.deepEqual(form1.controls.find((c) => c.number === 6),
                     {number: 6, kind: 'text', x: 86, y: 95, width: 183, height: 11, numeric: false});
    assert.deepEqual(form1.controls.map((c) => [c.number, c.kind, c.numeric]),
                     [[1, 'text', false], [2, 'text', false], [3, 'text', false], [4, 'text', true],
                      [5, 'text', false], [6, 'text', false], [17, 'button', false]]);

    await page.evaluate(() => {
      const press = Module.pressKey;
      window.presses = [];
      Module.pressKey = (key, shift, ctrl) => {
        window.presses.push(`${shift ? 'S-' : ''}${ctrl ? 'C-' : ''}${key}`);
        return press(key, shift, ctrl);
      };
    });
    const cases = [
      // [tap, picture pixels below its middle (0: on it), focus after, keys sent, form after]
      ['the country box from the alias: two steps back', 6, 0, 6, ['S-Tab', 'S-Tab'], 1],
      ['the age box, the way back', 4, 0, 4, ['S-Tab', 'S-Tab'], 1],
      ['nothing of the form', null, 0, 4, [], 1],
      ['the alias after a 2 in the age: four Tabs, not three Shift+Tabs', 1, 0, 1, ['Tab', 'Tab', 'Tab', 'Tab'], 1],
      ['the real name, a little below its box', 3, 1, 3, ['Tab', 'Tab'], 1],
      ['the focused box again: nothing', 3, 0, 3, [], 1],
      // The country box's label ends 12 picture pixels left of it.
      ['13 pixels left of the country box: too far from any control', 6, {left: 13}, 3, [], 1],
      ['11 pixels left of the country box: the country', 6, {left: 11}, 6, ['Tab', 'Tab', 'Tab'], 1],
      ['the real name, the way back', 3, 0, 3, ['S-Tab', 'S-Tab', 'S-Tab'], 1],
      // 3 pixels below the sex box and 1 above the country box.
      ['between two rows: the nearer', 6, {at: [0.15, -1 / 11]}, 6, ['Tab', 'Tab', 'Tab'], 1],
      ['the real name, the way back again', 3, 0, 3, ['S-Tab', 'S-Tab', 'S-Tab'], 1],
      ['the next button, the way back', 17, 0, 17, ['S-Tab', 'S-Tab', 'S-Tab'], 1],
      ['the next button again: Enter turns the form', 17, 0, 24, ['Enter'], 2],
    ];
    for (const [name, number, offset, focus, presses, form] of cases) {
      await page.evaluate(() => {
        window.presses = [];
      });
      if (number === null) {
        await settle(page);
        const box = await (await page.$('#screen')).boundingBox();
        await tap(page, {x: box.x + box.width * 0.1, y: box.y + box.height * 0.95});
      } else {
        await tapControl(page, number, offset);
      }
      if (number === 4) await insertText(page, '2');
      await settle(page);
      const now = await formState(page);
      assert.deepEqual([now.form, now.focus], [form, focus], name);
      assert.deepEqual(await page.evaluate(() => window.presses), presses, name);
    }
    assert.deepEqual(pageErrors(page), []);
  });
});

// The bar's Shift as each tap leaves it: [aria-pressed, data-locked].
async function shiftKeyState(page) {
  return page.evaluate(() => {
    const shift = document.querySelector('#keys button[data-key="Shift"]');
    return [shift.getAttribute('aria-pressed'), shift.hasAttribute('data-locked')];
  });
}

test('a second tap locks Shift, so Left selects as a held Shift does, until a third tap', async () => {
  const steps = [
    [{text: 'abcd'}, '"abcd"'],
    [{bar: 'Shift'}, ''], [{bar: 'Shift'}, ''],
    [{bar: 'ArrowLeft'}, 'S-Left'], [{bar: 'ArrowLeft'}, 'S-Left'], [{bar: 'ArrowLeft'}, 'S-Left'],
    [{text: 'x'}, '"X"'],
    [{bar: 'Shift'}, ''],
    [{bar: 'ArrowLeft'}, 'Left'], [{text: 'y'}, '"y"'],
  ];
  const rest = 'S-Tab Enter S-Tab S-Tab Enter S-Tab S-Tab Enter Tab Enter Enter'.split(' ')
                   .map((k) => [k === 'S-Tab' ? {bar: 'Tab', shift: true} : {bar: k}, k]);
  const keys = steps.concat(rest).map(([, k]) => k).filter(Boolean).join('\n') + '\n';
  const expected = driverFile('locked-shift', keys);
  assert.match(expected.data.toString('latin1'), /^Alias: ayx\r\n/);
  await withPhone(async (page, browser) => {
    await startByTap(page);
    const seen = [];
    for (const step of steps) {
      await runSteps(page, [step]);
      if (step[0].bar === 'Shift' || step[0].text === 'x') seen.push(await shiftKeyState(page));
    }
    // Armed, locked, still locked after the keys and a character, let go.
    assert.deepEqual(seen, [['true', false], ['true', true], ['true', true], ['false', false]]);
    await runSteps(page, rest);
    const file = await downloadByTap(page, browser, 'locked-shift-downloads');
    assert.ok(file.data.equals(expected.data), `the file differs from the driver's: ${file.data.toString('latin1')}`);
    assert.deepEqual(pageErrors(page), []);
  });
});

// Each control's middle and the corners just inside it, on each form in
// turn, at the phone's size: a tap there focuses it.
test('every control of the four forms is reached by a tap on its middle or just inside its corners', async () => {
  const points = [[0.5, 0.5], [0.1, 0.15], [0.9, 0.15], [0.1, 0.85], [0.9, 0.85]];
  await withPhone(async (page) => {
    await startByTap(page);
    const nexts = {1: 17, 2: 18, 3: 20};
    for (let form = 1; form <= 4; ++form) {
      await settle(page);
      const {controls} = await formState(page);
      for (const at of points) {
        for (const c of controls) {
          // A tap on the focused check box or button would press it: first elsewhere.
          if ((await formState(page)).focus === c.number) {
            await tapControl(page, controls.find((other) => other.number !== c.number).number);
          }
          await tapControl(page, c.number, {at});
          await settle(page);
          const now = await formState(page);
          assert.deepEqual([now.form, now.focus], [form, c.number], `form ${form}, control ${c.number} at ${at}`);
        }
      }
      if (form === 4) break;
      if ((await formState(page)).focus !== nexts[form]) await tapControl(page, nexts[form]);
      await tapControl(page, nexts[form]);
      await page.waitForFunction((n) => JSON.parse(Module.formState()).form === n, {timeout: 30000}, form + 1);
    }
    assert.deepEqual(pageErrors(page), []);
  });
});

// Keys a hardware keyboard on a tablet types, Android's soft keyboard (229,
// then the text), an input method's composition, and input events of every
// kind the page reads: each types its keys once.
const kInputKinds = [
  [{android: 'Neo'}, '"Neo"'],
  [{tap: 3}, 'Tab Tab'],
  [{compose: 'john'}, '"john"'],
  [{hardware: ' doe'}, '" doe"'],
  [{bar: 'Home'}, 'Home'], [{input: 'deleteContentForward'}, 'Del'],
  [{input: 'insertReplacementText', data: 'J'}, '"J"'],
  [{bar: 'End'}, 'End'], [{input: 'deleteContentBackward'}, 'BS'],
  [{input: 'insertText', data: 'q', cancelable: false}, '"q"'],
  [{tap: 17}, 'S-Tab S-Tab S-Tab'], [{tap: 17}, 'Enter'],
  [{tap: 18}, 'S-Tab S-Tab'], [{tap: 18}, 'Enter'],
  [{tap: 20}, 'S-Tab S-Tab'], [{tap: 20}, 'Enter'],
  [{android: 'ok'}, '"ok"'], [{input: 'insertLineBreak'}, 'Enter'], [{compose: 'fine'}, '"fine"'],
  [{tap: 22}, 'Tab'], [{tap: 22}, 'Enter'],
  [{hardware: 'x'}, '"x"'],
];

test('Android\'s 229 presses, a composition, a hardware keyboard and the input events type each character once', async () => {
  const keys = kInputKinds.map(([, k]) => k).join('\n') + '\n';
  const expected = driverFile('input-kinds', keys);
  await withPhone(async (page, browser) => {
    await startByTap(page);
    assert.equal(await runSteps(page, kInputKinds), keys);
    assert.equal(await page.evaluate(() => document.getElementById('typing').value), '');
    const file = await downloadByTap(page, browser, 'input-kinds-downloads');
    assert.ok(file.data.equals(expected.data), 'the downloaded file differs from the driver\'s');
    assert.deepEqual(pageErrors(page), []);
  });
});

// Where each part of the page lies, in CSS pixels.
async function layout(page) {
  return page.evaluate(() => {
    const place = (e) => {
      const r = e.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
    };
    const canvas = document.getElementById('screen');
    const status = document.getElementById('status');
    return {
      view: {width: innerWidth, height: innerHeight},
      picture: place(canvas),
      pixels: [canvas.width, canvas.height],
      ratio: devicePixelRatio,
      keys: place(document.getElementById('keys')),
      buttons: Array.from(document.querySelectorAll('#keys button')).map(place),
      status: {...place(status), text: status.textContent, cut: status.scrollWidth > status.clientWidth},
    };
  });
}

test('portrait, landscape, a tablet and a soft keyboard\'s half of the screen: the picture and the keys in view', async () => {
  // Within half a pixel on every side: a taller status line may take a
  // fraction of a pixel off the picture's box, never a pixel of the picture.
  const within = (box, view) => box.left >= -0.5 && box.top >= -0.5 && box.right <= view.width + 0.5 &&
                                box.bottom <= view.height + 0.5;
  const sizes = [
    // [width, height, the height left once the soft keyboard is up (0: none), portrait]
    [390, 844, 450, true],
    [844, 390, 0, false],
    [820, 1180, 0, true],
  ];
  for (const [width, height, keyboardUp, portrait] of sizes) {
    await withPhone(async (page) => {
      await startByTap(page);
      await new Promise((resolve) => setTimeout(resolve, 4500));  // the form scrolled in
      await page.screenshot({path: path.join(shotsDir, `form1-${width}x${height}.png`)});
      const check = async () => {
        const l = await layout(page);
        const name = `${l.view.width} x ${l.view.height}`;
        assert.ok(within(l.picture, l.view) && within(l.keys, l.view), `${name}: out of view: ${JSON.stringify(l)}`);
        if (portrait) {
          assert.ok(Math.abs(l.picture.width - width) < 1, `${name}: not the full width`);
          assert.ok(Math.abs(l.keys.top - l.picture.bottom) < 1, `${name}: the keys are not right below the picture`);
        } else {
          assert.ok(Math.abs(l.picture.height - height) < 1, `${name}: the picture does not fit the height`);
          assert.ok(l.keys.left >= l.picture.right - 0.5, `${name}: the keys are not beside the picture`);
        }
        assert.ok(Math.abs(l.picture.width * 3 - l.picture.height * 4) < 4, `${name}: not 4:3`);
        // As sharp as the screen: one canvas pixel per device pixel.
        assert.ok(Math.abs(l.pixels[0] - l.picture.width * l.ratio) <= 1, `${name}: ${l.pixels} canvas pixels`);
        assert.equal(l.buttons.length, 14);
        for (const b of l.buttons) assert.ok(b.height >= 44 && within(b, l.view), `${name}: a key ${JSON.stringify(b)}`);
        assert.match(l.status.text, /^alias: .* Tap a field/);  // the focused field's help, then the taps'
        assert.equal(l.status.cut, false, `${name}: the help line is cut`);
      };
      await check();
      if (keyboardUp) {
        // What a soft keyboard leaves: the page follows the visual viewport.
        await page.setViewport({width, height: keyboardUp, isMobile: true, hasTouch: true, deviceScaleFactor: 3});
        await new Promise((resolve) => setTimeout(resolve, 300));
        await page.screenshot({path: path.join(shotsDir, `form1-${width}x${keyboardUp}-keyboard.png`)});
        await check();
      }
      assert.deepEqual(pageErrors(page), []);
    }, {width, height});
  }
});

test('the card\'s choices on a small phone: both in view within the picture, apart, the longer on one line', async () => {
  for (const [width, height] of [[320, 568], [360, 740], [390, 844], [844, 390]]) {
    await withPhone(async (page) => {
      await page.evaluate(() => {
        localStorage.setItem('velmapp.unfinished', 'Tab\n');
        localStorage.setItem('velmapp.given-up', 'Tab Tab\n');
      });
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.state === 'ready');
      await page.screenshot({path: path.join(shotsDir, `choices-${width}x${height}.png`)});
      const [stage, card, takeUp, anew] = await page.evaluate(() => ['stage', 'card', 'take-up', 'start-anew'].map(
          (id) => document.getElementById(id).getBoundingClientRect().toJSON()));
      const name = `${width} x ${height}`;
      for (const b of [takeUp, anew]) {
        assert.ok(b.width > 0 && b.top >= stage.top && b.bottom <= stage.bottom + 0.5 && b.left >= stage.left &&
                  b.right <= stage.right, `${name}: out of the picture: ${JSON.stringify({b, stage})}`);
        assert.ok(b.top > card.top + card.height / 2, `${name}: over the card's words`);
      }
      assert.ok(takeUp.bottom <= anew.top || takeUp.right <= anew.left, `${name}: the two overlap`);
      assert.ok(takeUp.height < 2 * anew.height - 4, `${name}: take up wraps`);
    }, {width, height});
  }
});

// A start asked for while the page still loads (its program held back) is
// kept; the program starts once it is ready and gets no key from it.
const kShortApplication = '"Neo" S-Tab Enter S-Tab S-Tab Enter S-Tab S-Tab Enter Tab Enter Enter';

test('a click, a key or a tap while the page loads starts the program once it is ready; the first key typed arrives whole', async () => {
  const expected = driverFile('short-application', kShortApplication);
  assert.match(expected.data.toString('latin1'), /^Alias: neo\r\n/);
  const cases = [
    ['a click on the card', 'desktop', (page) => page.click('#card')],
    ['a key', 'desktop', (page) => page.keyboard.press('KeyN')],
    ['a tap on the card', 'phone', async (page) => tap(page, await centre(page, '#card'))],
  ];
  for (const [name, kind, startIt] of cases) {
    const browser = await launch();
    try {
      let release;
      const held = new Promise((resolve) => {
        release = resolve;
      });
      const page = await open(browser, url, countClicks, null, {
        ready: false,
        prepare: async (p) => {
          if (kind === 'phone') await device(390, 844)(p);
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
      assert.equal(await page.evaluate(() => document.activeElement.id), kind === 'phone' ? 'typing' : 'screen', name);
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

test('on a desktop the bar is hidden until its button shows it; its keys keep the focus on the picture', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, url);
    assert.equal(await page.evaluate(() => document.getElementById('keys').hidden), true);
    await page.click('#keys-toggle');
    assert.equal(await page.evaluate(() => document.getElementById('keys').hidden), false);
    assert.equal(await page.evaluate(() => document.getElementById('keys-toggle').getAttribute('aria-pressed')), 'true');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    await page.waitForFunction(() => JSON.parse(Module.formState()).form === 1, {timeout: 30000});
    await page.click('#keys button[data-key="Tab"][data-shift]');
    // On form 1's next button, its only button.
    await page.waitForFunction(() => {
      const state = JSON.parse(Module.formState());
      return state.focus === state.controls.find((c) => c.kind === 'button').number;
    }, {timeout: 5000});
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.equal(await page.evaluate(() => document.getElementById('refocus').hidden), true);
    await page.click('#keys-toggle');
    assert.equal(await page.evaluate(() => document.getElementById('keys').hidden), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.deepEqual(pageErrors(page), []);
  } finally {
    await browser.close();
  }
});

test('the bar\'s Esc asks for a second tap within 3 s; typing, another key or the time meanwhile goes on; not after the file', async () => {
  const kAgain = 'tap Esc again to give up your answers';
  const expected = runDriverIn(driver, scratch, 'bar-escape', '"a" Tab Esc');
  const statusLine = (page) => page.evaluate(() => document.getElementById('status-text').textContent);
  const running = (page) => page.evaluate(() => document.body.dataset.state === 'running');
  await withPhone(async (page) => {
    await startByTap(page);
    const help = await statusLine(page);
    const steps = [
      [{text: 'a'}, (d) => d.text === 'a'],
      [{bar: 'Tab'}, (d) => d.control === 2],
    ];
    for (const [action, done] of steps) {
      await tapKey(page, 'Escape');
      assert.equal(await statusLine(page), kAgain);
      await runSteps(page, [[action]]);
      await settle(page);
      assert.ok(await running(page), JSON.stringify(action));
      assert.ok(done(await page.evaluate(() => Module.focusDescription())), JSON.stringify(action));
      assert.notEqual(await statusLine(page), kAgain);
    }
    // Left alone for 3 s, the tap is undone: the next one asks again.
    await tapKey(page, 'Escape');
    await page.waitForFunction((again) => document.getElementById('status-text').textContent !== again,
                               {timeout: 5000}, kAgain);
    assert.ok(await running(page));
    assert.notEqual(await statusLine(page), help);  // the initials' help now
    await tapKey(page, 'Escape');
    assert.equal(await statusLine(page), kAgain);
    await tapKey(page, 'Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 30000});
    assert.equal(await page.evaluate(() => Module.textRows()), expected.stdout);
    assert.deepEqual(pageErrors(page), []);
  });
  // Once the file is written no answer can be given up: one tap is the key
  // the closing message waits for.
  const finished = runDriverIn(driver, scratch, 'bar-escape-finished', kShortApplication.replace(/Enter$/, 'Esc'));
  await withPhone(async (page) => {
    await startByTap(page);
    await typeKeys(page, parseKeyScript(kShortApplication).slice(0, -1));
    await page.waitForFunction(() => document.getElementById('status').textContent === 'press a key', {timeout: 90000});
    await tapKey(page, 'Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 30000});
    assert.equal(await page.evaluate(() => Module.textRows()), finished.stdout);
    assert.deepEqual(pageErrors(page), []);
  });
});
