// A timed run of the web edition in headless Chromium: the page's weight on
// disk and as a first visit transfers it, with and without compression, the
// time from loading the page to its first drawn frame, and the CPU that all
// of Chromium's processes take while the program waits on form 1, beside the
// floor pages that put the same number of changed pixels, measured in turn
// in the same run.
//   node benchmarks/web/measure.mjs [WEB_DIR] [SECONDS] [ROUNDS]
import fs from 'node:fs';
import path from 'node:path';

import {launch, open, serve, serveCompressed, urlOf} from '../../tests/web/harness.mjs';
import {cpuShare} from './cpu.mjs';
import {byKind, floorPages} from './floor.mjs';

const webDir = path.resolve(process.argv[2] || 'build/web');
const seconds = Number(process.argv[3] || 10);
const rounds = Number(process.argv[4] || 3);
const kTickMs = 65536000 / 1193182;
const kFloors = ['put:485:3', 'box:485'];  // the rain's changed pixels a tick, put each or as one box

// The page's own files, and beside each what the build compressed it to.
const files = fs.readdirSync(webDir).filter((f) => !/\.(gz|br)$/.test(f)).sort();
const size = (f) => (fs.existsSync(path.join(webDir, f)) ? fs.statSync(path.join(webDir, f)).size : null);
const total = (suffix) => files.reduce((sum, f) => sum + (size(f + suffix) ?? size(f)), 0);
console.log(`page files: ${files.map((f) => `${f} ${size(f)} (gzip ${size(f + '.gz') ?? '-'}, brotli ${size(f + '.br') ?? '-'})`).join(', ')}`);
console.log(`page weight: ${total('')} bytes, ${total('.gz')} with gzip, ${total('.br')} with brotli`);

// The bytes a first visit transfers (headers included, as the network counts
// them), once the program is ready to start.
async function firstVisit(url) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    let bytes = 0, requests = 0;
    const encodings = new Set();
    cdp.on('Network.responseReceived', (e) => {
      const coding = Object.entries(e.response.headers).find(([k]) => k.toLowerCase() === 'content-encoding');
      encodings.add(coding ? coding[1] : 'identity');
    });
    cdp.on('Network.loadingFinished', (e) => {
      bytes += e.encodedDataLength;
      ++requests;
    });
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    return {bytes, requests, encodings: [...encodings].sort().join(', ')};
  } finally {
    await browser.close();
  }
}

// One run of the program: the times to its first frame, then its CPU on form 1.
async function programRun(url) {
  const browser = await launch();
  try {
    const page = await open(browser, url, () => {
      window.Module = {
        onFrame() {
          if (!this.firstFrameMs) this.firstFrameMs = performance.now();
        },
      };
    });
    await page.keyboard.press('Space');
    await page.waitForFunction(() => Module.firstFrameMs, {polling: 1});
    const t = await page.evaluate(
        () => ({ready: Module.readyMs, start: Module.startMs, firstFrame: Module.firstFrameMs}));
    // The intro (111 ticks) and the scroll-in (80 passes), then form 1 waits.
    await new Promise((r) => setTimeout(r, (111 + 80 + 20) * kTickMs));
    // The page's own script time (the program, its drawing calls) is steadier
    // than the processes' CPU, which the browser's other work blurs.
    const before = await page.metrics();
    const cpu = await cpuShare(browser, seconds);
    const after = await page.metrics();
    return {t, cpu, scriptMs: ((after.ScriptDuration - before.ScriptDuration) * 1000) / cpu.wall};
  } finally {
    await browser.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const plain = await serve(webDir);
const compressing = await serveCompressed(webDir);
const floor = await floorPages();
try {
  const [without, withCompression] = [await firstVisit(urlOf(plain)), await firstVisit(compressing.url)];
  console.log(`first visit transfers ${withCompression.bytes} bytes compressed (${withCompression.encodings}), ` +
              `${without.bytes} bytes uncompressed, in ${withCompression.requests} requests`);

  const page = [], floors = Object.fromEntries(kFloors.map((f) => [f, []]));
  for (let round = 1; round <= rounds; ++round) {
    const run = await programRun(compressing.url);
    if (round === 1) {
      console.log(`page load to ready (the start card): ${run.t.ready.toFixed(0)} ms after navigation start`);
      console.log(`start (key press) to the first drawn frame: ${(run.t.firstFrame - run.t.start).toFixed(0)} ms`);
      console.log(`page load to the first drawn frame, the key pressed once ready: ${run.t.firstFrame.toFixed(0)} ms`);
    }
    page.push(run.cpu.percent);
    let line = `round ${round}: CPU on form 1 ${run.cpu.percent.toFixed(2)} % of one core (${byKind(run.cpu)}), ` +
               `script ${run.scriptMs.toFixed(2)} ms a second`;
    for (const name of kFloors) {
      const cpu = await floor.measure(name, seconds);
      floors[name].push(cpu.percent);
      line += `; ${name} ${cpu.percent.toFixed(2)} %`;
    }
    console.log(line);
  }
  let summary = `CPU on form 1, median of ${rounds} rounds of ${seconds} s: ${median(page).toFixed(2)} % of one core`;
  for (const name of kFloors) {
    const ratios = page.map((p, i) => p / floors[name][i]);
    summary += `; ${(median(page) / median(floors[name])).toFixed(3)} times ${name} ` +
               `(${median(floors[name]).toFixed(2)} %; round by round ${ratios.map((r) => r.toFixed(2)).join(' ')})`;
  }
  console.log(summary);
} finally {
  floor.close();
  compressing.close();
  plain.close();
}
