// Chromium's own floor beside the web edition's CPU on form 1: the same
// measurement on trivial pages of the same canvas size, so that what the
// browser takes anyway is told apart from what the program adds.
//   node benchmarks/web/floor.mjs [SECONDS] [PAGE...]
// A page is one of the names in kPages; all of them by default.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {launch, serve, urlOf} from '../../tests/web/harness.mjs';
import {cpuShare} from './cpu.mjs';

const kTickMs = 65536000 / 1193182;

// Each page: what it does every tick of 18.2 Hz on an 800 x 600 canvas.
//   none      nothing at all, not even the canvas
//   still     the canvas, drawn once
//   timer     the canvas and a timer for every tick, drawing nothing
//   put:N:S   N scattered S x S squares changed and put with a dirty rectangle each
//   whole:N   N scattered 3 x 3 squares changed and the whole canvas put once
//   box:N     the same, put as one rectangle around them all
const kPages = ['none', 'still', 'timer', 'put:36:3', 'put:485:3', 'put:277:16', 'whole:485', 'box:485'];

function pageHtml() {
  return `<!doctype html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; background: #000; }
canvas { display: block; margin: 0 auto; }
</style></head><body><script>
const [kind, count, size] = location.hash.slice(1).split(':');
const n = Number(count || 0), s = Number(size || 3), w = 800, h = 600;
if (kind !== 'none') {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  document.body.appendChild(canvas);
  const view = canvas.getContext('2d', {alpha: false, desynchronized: location.search !== '?sync'});
  const image = new ImageData(w, h);
  const bytes = new Uint32Array(image.data.buffer);
  bytes.fill(0xFF000000);
  view.putImageData(image, 0, 0);
  let seed = 1, frame = 0;
  const random = (m) => (seed = (seed * 1103515245 + 12345) >>> 0) % m;
  const tick = () => {
    ++frame;
    let x0 = w, y0 = h, x1 = 0, y1 = 0;
    const colour = frame % 2 ? 0xFFFF8040 : 0xFF4080FF;
    for (let i = 0; i < n; ++i) {
      const x = random(w - s), y = random(h - s);
      for (let dy = 0; dy < s; ++dy) bytes.fill(colour, (y + dy) * w + x, (y + dy) * w + x + s);
      if (kind === 'put') view.putImageData(image, 0, 0, x, y, s, s);
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x + s); y1 = Math.max(y1, y + s);
    }
    if (kind === 'whole') view.putImageData(image, 0, 0);
    if (kind === 'box' && n) view.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
  };
  if (kind !== 'still') {
    const start = performance.now();
    let next = 1;
    const wake = () => {
      if (kind !== 'timer') tick();
      const now = performance.now();
      while (start + next * ${kTickMs} <= now) ++next;
      setTimeout(wake, Math.ceil(start + next * ${kTickMs} - now));
    };
    wake();
  }
}
</script></body></html>`;
}

// Serves the floor pages until close() on what it resolves to; measure(name,
// seconds) takes one page's CPU share in a fresh browser.
export async function floorPages() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-floor-'));
  fs.writeFileSync(path.join(dir, 'index.html'), pageHtml());
  const server = await serve(dir);
  const extraArgs = (process.env.VELM_CHROMIUM_ADD || '').split(' ').filter(Boolean);
  const leaveOut = (process.env.VELM_CHROMIUM_LEAVE_OUT || '').split(' ').filter(Boolean);
  return {
    async measure(name, seconds) {
      const browser = await launch({extraArgs, leaveOut});
      try {
        const page = await browser.newPage();
        const [kind, query] = name.split('?');
        await page.goto(`${urlOf(server)}${query ? '?' + query : ''}#${kind}`);
        await new Promise((r) => setTimeout(r, 3000));  // settled after loading
        return await cpuShare(browser, seconds);
      } finally {
        await browser.close();
      }
    },
    close() {
      server.close();
      fs.rmSync(dir, {recursive: true, force: true});
    },
  };
}

// "renderer 3.1, gpu-process 2.6": the kinds of process that took a share worth telling.
export function byKind(cpu) {
  return Object.entries(cpu.kinds).filter(([, p]) => p >= 0.05).map(([k, p]) => `${k} ${p.toFixed(1)}`).join(', ');
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const seconds = Number(process.argv[2] || 10);
  const names = process.argv.length > 3 ? process.argv.slice(3) : kPages;
  const floor = await floorPages();
  try {
    for (const name of names) {
      const cpu = await floor.measure(name, seconds);
      console.log(`${name.padEnd(16)} ${cpu.percent.toFixed(1).padStart(5)} % of one core  (${byKind(cpu)})`);
    }
  } finally {
    floor.close();
  }
}
