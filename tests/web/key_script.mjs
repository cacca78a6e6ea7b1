// Types a key script of the headless driver (its keys and texts; no shots)
// into the page, as a person at the keyboard would. Waits type nothing: a
// journal's are skipped. A script with `to NAME` moves is first spelt out by
// the driver (--spell-out), which knows where the focus goes: every test file
// gets the driver as its second argument.
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';

// The browser's name of each key of the key script, read from the program's
// one key table (src/state/key_table.h), so that the page ships no copy.
function readKeyTable() {
  const source = readFileSync(new URL('../../src/state/key_table.h', import.meta.url), 'utf8');
  const table = source.match(/kNamedKeys\[\] = \{\n([\s\S]*?)\n\};/);
  if (!table) throw new Error('key_table.h: no kNamedKeys table');
  const names = {};
  // {"token", code, scan, shiftScan, windows, "sdl", "sdlKeypad", "dom", "domKeypad"},
  const row = /^\s*\{"(\w+)", [^"]*"[^"]*", "[^"]*", "([^"]*)", "[^"]*"\},$/;
  for (const line of table[1].split('\n')) {
    const m = line.match(row);
    if (!m) throw new Error(`key_table.h: a row this helper cannot read: ${line}`);
    names[m[1]] = m[2];
  }
  return names;
}
const kNames = readKeyTable();

// Characters typed with Shift on a US keyboard.
const kShifted = /[A-Z~!@#$%^&*()_+{}|:"<>?]/;

function tokensOf(text) {
  return text.replace(/#[^\n]*/g, '').match(/(?:[SC]-)*"[^"]*"|\S+/g) || [];
}

export function parseKeyScript(text) {
  const presses = [];
  let tokens = tokensOf(text);
  if (tokens.some((t) => t === 'to' || t === 'S-to'))
    tokens = tokensOf(execFileSync(process.argv[3], ['--keys', '-', '--spell-out'], {input: text, encoding: 'utf8'}));
  for (let i = 0; i < tokens.length; ++i) {
    const token = tokens[i];
    if (token === 'wait') {
      ++i;
      continue;
    }
    const quoted = token.match(/^((?:[SC]-)*)"(.*)"$/s);
    if (quoted) {
      const [, prefix, chars] = quoted;
      for (const c of chars)
        presses.push({key: c, shift: prefix.includes('S-') || kShifted.test(c), ctrl: prefix.includes('C-')});
      continue;
    }
    let name = token, shift = false, ctrl = false;
    for (;;) {
      if (name.startsWith('S-')) shift = true;
      else if (name.startsWith('C-')) ctrl = true;
      else break;
      name = name.slice(2);
    }
    let key = kNames[name];
    if (!key && ctrl && /^[a-z]$/.test(name)) key = name;
    if (!key) throw new Error(`the web tests cannot type ${token}`);
    presses.push({key, shift, ctrl});
  }
  return presses;
}

// A few keys ahead of the program at most, as a person types.
export async function typeKeys(page, presses) {
  for (const p of presses) {
    await page.waitForFunction(() => Module.keysWaiting() < 4, {polling: 5, timeout: 30000});
    if (p.shift) await page.keyboard.down('Shift');
    if (p.ctrl) await page.keyboard.down('Control');
    await page.keyboard.press(p.key);
    if (p.ctrl) await page.keyboard.up('Control');
    if (p.shift) await page.keyboard.up('Shift');
  }
}
