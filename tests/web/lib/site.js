// The built site served on localhost and opened in headless chromium, for the browser tests and
// the web measurements.
'use strict';
const { spawn } = require('node:child_process');
const path = require('node:path');
const fs = require('node:fs');
const { chromium } = require('playwright-core');

const repo = path.resolve(__dirname, '../../..');
const site = process.env.COURIER_WEB_SITE || path.join(repo, 'build-web/site');
const browserPath = process.env.COURIER_CHROMIUM || '/usr/bin/chromium';
// A phone's portrait screen; touch events on, as on a phone.
const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1, hasTouch: true };
// The game's first load compiles the .wasm with software GL, so every wait is generous.
const loadTimeoutMs = 120000;

// Serves `folder` (the built site unless given) with tools/web/serve.py.
async function serve(folder = site) {
  for (const f of ['index.html', 'courier.js', 'courier.wasm', 'courier.data', 'sw.js']) {
    if (!fs.existsSync(path.join(folder, f))) {
      throw new Error(`${folder}: ${f} is missing; run ./run web`);
    }
  }
  const server = spawn('python3', [path.join(repo, 'tools/web/serve.py'), folder, '--quiet'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = /at (http:\/\/\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the site server exited with ${code}`)));
  });
  return { address, close: () => server.kill() };
}

// Software WebGL 2, since the test machines have no GPU; /tmp instead of /dev/shm, which
// containers keep small.
const browserArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-dev-shm-usage'];

function launch() {
  return chromium.launch({ executablePath: browserPath, args: browserArgs });
}

// A browser profile of its own in a fresh folder, as a phone's browser keeps one (a private
// context cannot install the game); its context is a phone's, with `options` over it. Closing it
// removes the folder.
async function launchProfile(options = {}) {
  const folder = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'courier-profile-'));
  const context = await chromium.launchPersistentContext(folder, {
    executablePath: browserPath,
    args: browserArgs,
    ...phone,
    ...options,
  });
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    fs.rmSync(folder, { recursive: true, force: true });
  };
  return context;
}

// Faults the page reports: uncaught exceptions and every error line on the console (the game's
// standard error, the store's failures to save, the runtime's aborts), except the icon the
// browser asks for on its own.
function watchFaults(page) {
  const faults = [];
  const log = [];
  page.on('pageerror', (e) => faults.push(`uncaught: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    log.push(text);
    if (m.type() === 'error' && !m.location().url.endsWith('/favicon.ico')) {
      faults.push(`console error: ${text}`);
    }
  });
  return { faults, log };
}

function query(args) {
  const q = new URLSearchParams();
  for (const a of args) q.append('arg', a);
  const s = q.toString();
  return s ? `?${s}` : '';
}

// Waits until the page has drawn its first frame; a page that shows its error text fails here.
async function waitRunning(page) {
  const settled = () => ['running', 'error'].includes(document.body.dataset.state);
  await page.waitForFunction(settled, null, { timeout: loadTimeoutMs, polling: 100 });
  const state = await page.evaluate(() => document.body.dataset.state);
  if (state === 'error') {
    const text = await page.evaluate(() => document.getElementById('error')?.textContent);
    throw new Error(`the page shows an error: ${text}`);
  }
}

async function open(browser, address, args = [], context = null) {
  const ctx = context || (await browser.newContext(phone));
  const page = await ctx.newPage();
  const watch = watchFaults(page);
  await page.goto(address + query(args), { timeout: loadTimeoutMs });
  await waitRunning(page);
  return { context: ctx, page, ...watch };
}

// The server and the browser for one test file's tests, made before the first and ended after
// the last; the returned object holds them once the tests run.
function forTests(test) {
  const live = {};
  test.before(async () => {
    live.server = await serve();
    live.browser = await launch();
  });
  test.after(async () => {
    await live.browser?.close();
    live.server?.close();
  });
  return live;
}

function dump(page) {
  return page.evaluate(() => JSON.parse(Module.ccall('courier_dump', 'string', [], [])));
}

// Waits for n frames of the browser's display refresh.
function frames(page, n) {
  return page.evaluate(
    (count) =>
      new Promise((resolve) => {
        let left = count;
        const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    n,
  );
}

// Reads `read()` every 30 frames until two readings agree by `same`, and returns the last; fails
// naming `what` when they still differ after about a minute.
async function settle(page, read, same, what) {
  let before = await read();
  for (let tries = 0; tries < 120; tries++) {
    await frames(page, 30);
    const now = await read();
    if (same(now, before)) return now;
    before = now;
  }
  throw new Error(`${what} does not settle`);
}

function glError(page) {
  return page.evaluate(() => document.getElementById('canvas').getContext('webgl2').getError());
}

module.exports = {
  repo,
  site,
  serve,
  launch,
  launchProfile,
  forTests,
  open,
  watchFaults,
  waitRunning,
  query,
  dump,
  frames,
  settle,
  glError,
  phone,
  loadTimeoutMs,
};
