// Types a key script of the headless driver (its keys and texts; no shots)
// into the page, as a person at the keyboard would. Waits type nothing: a
// journal's are skipped.
const kNames = {
  Tab: 'Tab', Enter: 'Enter', Esc: 'Escape', BS: 'Backspace', Del: 'Delete', Ins: 'Insert',
  Home: 'Home', End: 'End', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown',
  PgUp: 'PageUp', PgDn: 'PageDown',
};
for (let f = 1; f <= 12; ++f) kNames[`F${f}`] = `F${f}`;

// Characters typed with Shift on a US keyboard.
const kShifted = /[A-Z~!@#$%^&*()_+{}|:"<>?]/;

export function parseKeyScript(text) {
  const presses = [];
  const tokens = text.replace(/#[^\n]*/g, '').match(/(?:[SC]-)*"[^"]*"|\S+/g) || [];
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
