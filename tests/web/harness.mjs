// Shared set-up of the web tests: a static server for build/web, headless
// Chromium through puppeteer-core, and the page's hooks.
import {spawn} from 'node:child_process';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `dir` on a free port of 127.0.0.1; resolves to the server. While
// its `hold` is true it takes requests and never answers them.
export function serve(dir) {
  const server = http.createServer((request, response) => {
    if (server.hold) return;
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// tools/serve_web.py, the server tools/web.sh runs, on a free port of
// 127.0.0.1: resolves to {url, close()}.
export function serveCompressed(dir) {
  const script = path.join(path.dirname(new URL(import.meta.url).pathname), '../../tools/serve_web.py');
  const server = spawn('/usr/bin/python3', [script, '--port', '0', dir], {stdio: ['ignore', 'ignore', 'pipe']});
  return new Promise((resolve, reject) => {
    let said = '';
    server.stderr.on('data', (chunk) => {
      said += chunk;
      const port = said.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (port) resolve({url: `http://127.0.0.1:${port[1]}/`, close: () => server.kill()});
    });
    server.on('exit', (code) => reject(new Error(`serve_web.py ended (${code}): ${said}`)));
  });
}

export function urlOf(server) {
  return `http://127.0.0.1:${server.address().port}/`;
}

// A fresh headless Chromium; the network stays closed. Benchmarks may add
// flags or leave some of these out.
export async function launch({extraArgs = [], leaveOut = []} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velm-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--window-size=800,640'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...extraArgs);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: args.filter((a) => !leaveOut.includes(a)),
    defaultViewport: {width: 800, height: 640},
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Opens the page; `setup` runs in it before its own scripts (to set hooks).
// The page's Module then also records when the page became ready (readyMs)
// and when it started the program (startMs). `prepare` gets the new page
// before it loads (to emulate a device); with `ready` false the page is
// returned while it may still be loading.
// Runs `body` with a browser of its own, closed whatever happens.
export async function withBrowser(body) {
  const browser = await launch();
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

export async function open(browser, url, setup = () => {}, arg = null, {prepare = null, ready = true} = {}) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.evaluateOnNewDocument(setup, arg);
  await page.evaluateOnNewDocument(() => {
    const m = window.Module = window.Module || {};
    let start = null;
    Object.defineProperty(m, 'start', {
      set(f) {
        start = f;
      },
      get() {
        return () => {
          m.startMs = performance.now();
          start();
        };
      },
    });
    new MutationObserver(() => {
      if (document.body.dataset.state === 'ready' && !m.readyMs) m.readyMs = performance.now();
    }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-state']});
  });
  page.errors = errors;
  await page.goto(url);
  if (ready) await page.waitForFunction(() => document.body.dataset.state === 'ready');
  return page;
}

export async function state(page) {
  return page.evaluate(() => document.body.dataset.state);
}

// The headless driver run on `keys` in a directory of its own under
// `scratch`: its output, the directory (with its files) and its tones.
export function runDriverIn(driver, scratch, name, keys, extra = []) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'keys.txt'), keys);
  const stdout = execFileSync(driver, ['--keys', 'keys.txt', '--tones', 'tones.txt', ...extra],
                              {cwd: dir, encoding: 'utf8'});
  const tones = fs.readFileSync(path.join(dir, 'tones.txt'), 'utf8').trim().split('\n').filter(Boolean)
                    .map((line) => line.split(' ').map(Number));
  return {dir, stdout, tones};
}
