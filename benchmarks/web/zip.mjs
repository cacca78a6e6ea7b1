// The submission's zip of a large piece in headless Chromium: how long the
// zip takes, and whether the page's own thread stalled meanwhile (its long
// tasks, 50 ms or more, and the longest gap between its animation frames),
// beside the same figures for as long a time while the page sits idle.
//   node benchmarks/web/zip.mjs [WEB_DIR] [MEGABYTES]
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launch, open, serve, urlOf} from '../../tests/web/harness.mjs';
import {parseKeyScript, typeKeys} from '../../tests/web/key_script.mjs';

const webDir = path.resolve(process.argv[2] || 'build/web');
const megabytes = Number(process.argv[3] || 50);
const here = path.dirname(new URL(import.meta.url).pathname);
const keys = fs.readFileSync(path.join(here, '../../tests/web/short_application.keys'), 'utf8');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-zip-bench-'));
const piece = path.join(scratch, 'piece.raw');
fs.writeFileSync(piece, crypto.randomBytes(megabytes << 20));

// Runs in the page: long tasks and frame gaps from now on.
function watch() {
  window.stalls = {longTasks: [], frameGapMs: 0};
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.stalls.longTasks.push(e.duration);
  }).observe({type: 'longtask'});
  let last = performance.now();
  const frame = (t) => {
    window.stalls.frameGapMs = Math.max(window.stalls.frameGapMs, t - last);
    last = t;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

const server = await serve(webDir);
const browser = await launch();
try {
  const page = await open(browser, urlOf(server));
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await typeKeys(page, parseKeyScript(keys));
  await page.waitForFunction(() => document.body.dataset.state === 'ended', {timeout: 60000});

  await page.evaluate(watch);
  const start = performance.now();
  await (await page.$('#art')).uploadFile(piece);
  await page.waitForFunction(() => !document.getElementById('zip').hidden, {polling: 10, timeout: 120000});
  const zipMs = performance.now() - start;
  const busy = await page.evaluate(() => window.stalls);

  await page.evaluate(watch);
  await new Promise((resolve) => setTimeout(resolve, zipMs));
  const idle = await page.evaluate(() => window.stalls);

  const show = (s) => `${s.longTasks.length} long tasks (longest ${Math.max(0, ...s.longTasks).toFixed(0)} ms), ` +
                      `longest gap between frames ${s.frameGapMs.toFixed(0)} ms`;
  console.log(`zip of the application file and a ${megabytes} MB piece: ${zipMs.toFixed(0)} ms`);
  console.log(`  the page meanwhile: ${show(busy)}`);
  console.log(`  the page idle as long: ${show(idle)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
