// Getting the game onto the phone: the compressed files the server sends, a loading bar that
// tells the truth, every failed download said in the player's words with a Retry that works,
// and the view of a phone held sideways.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const site = require('./lib/site');

const live = site.forTests(test);

function get(address, name, encoding) {
  return new Promise((resolve, reject) => {
    http.get(new URL(name, address), { headers: { 'Accept-Encoding': encoding } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
const deliveries = [
  { accept: 'gzip, deflate, br', sent: 'br' },
  { accept: 'gzip', sent: 'gzip' },
  { accept: 'br;q=0, gzip', sent: 'gzip' },
  { accept: '', sent: 'none' },
];

test('the server sends each file precompressed as the browser accepts it', async () => {
  for (const name of ['courier.wasm', 'courier.data', 'courier.js', 'index.html', 'sw.js']) {
    const raw = fs.readFileSync(path.join(site.site, name));
    for (const { accept, sent } of deliveries) {
      const { headers, body } = await get(live.server.address, name, accept);
      const what = `${name} for "${accept}"`;
      assert.equal(headers['content-encoding'] || 'none', sent, what);
      assert.ok(decode[sent](body).equals(raw), `${what}: the bytes of the file`);
      assert.equal(headers['cache-control'], 'no-cache', what);
      assert.ok(headers.etag, `${what}: an ETag to revalidate with`);
    }
  }
});

test('the loading bar counts every byte and reaches 100% only with all of them', {
  timeout: 180000,
}, async () => {
  const context = await live.browser.newContext(site.phone);
  const page = await context.newPage();
  // Each change of the bar, with the time it came.
  await page.addInitScript(() => {
    window.courierBar = [];
    new MutationObserver(() => {
      const share = Number(document.body.dataset.loaded);
      const last = window.courierBar[window.courierBar.length - 1];
      if (!last || last.share !== share) window.courierBar.push({ share, at: performance.now() });
    }).observe(document, { attributes: true, subtree: true });
  });
  const protocol = await context.newCDPSession(page);
  await protocol.send('Network.enable');
  await protocol.send('Network.emulateNetworkConditions', {
    offline: false, latency: 20, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8,
  });
  await page.goto(live.server.address, { timeout: site.loadTimeoutMs });
  await site.waitRunning(page);
  const { bar, ends } = await page.evaluate(() => ({
    bar: window.courierBar,
    ends: ['courier.js', 'courier.wasm', 'courier.data'].map((f) =>
      performance.getEntriesByType('resource').find((e) => e.name.endsWith(`/${f}`)).responseEnd),
  }));
  const shares = bar.map((b) => b.share);
  assert.ok(shares.length > 5, `the bar moves as the bytes come: ${shares}`);
  assert.deepEqual(shares, [...shares].sort((a, b) => a - b), 'the bar never goes back');
  assert.equal(shares.at(-1), 100);
  // The page reads the last bytes a moment before the browser marks the response ended.
  const full = bar.find((b) => b.share === 100).at;
  assert.ok(full >= Math.max(...ends) - 100,
    `the bar is full at ${full} ms, the last download ends at ${Math.max(...ends)} ms`);
  await context.close();
});

// Each way a download fails, made by the test's network on the first try only.
const failures = [
  { what: 'no network', file: 'courier.wasm', says: /connection was lost/,
    fail: (route) => route.abort('internetdisconnected') },
  { what: 'a missing file', file: 'courier.data', says: /not on the server/,
    fail: (route) => route.fulfill({ status: 404, body: 'gone' }) },
  { what: 'a body cut short', file: 'courier.wasm', says: /stopped before the game was complete/,
    fail: (route) => route.fulfill({
      status: 200,
      body: fs.readFileSync(path.join(site.site, 'courier.wasm')).subarray(0, 100000),
    }) },
  { what: 'a damaged file', file: 'courier.wasm', says: /arrived damaged/,
    fail: (route) => route.fulfill({
      status: 200, body: Buffer.alloc(fs.statSync(path.join(site.site, 'courier.wasm')).size),
    }) },
];

for (const { what, file, says, fail } of failures) {
  test(`${what}: the page says so in plain words, and Retry starts the game`, {
    timeout: 180000,
  }, async () => {
    const context = await live.browser.newContext(site.phone);
    const page = await context.newPage();
    const faults = [];
    page.on('pageerror', (e) => faults.push(e.message));
    let failed = false;
    await page.route(`**/${file}`, (route) => {
      if (failed) return route.continue();
      failed = true;
      return fail(route);
    });
    await page.goto(live.server.address, { timeout: site.loadTimeoutMs });
    const error = page.locator('#error');
    await error.waitFor({ state: 'visible', timeout: site.loadTimeoutMs });
    assert.match(await page.locator('#problem').textContent(), says);
    assert.ok(!(await page.locator('#detail').isVisible()), 'the detail is folded away');
    assert.match(await page.locator('#detail').textContent(), new RegExp(file.replace('.', '\\.')));
    await page.locator('#retry').click();
    await site.waitRunning(page);
    assert.deepEqual(faults, [], 'no uncaught exception');
    await context.close();
  });
}

test('a promise rejected while loading is shown with Retry, not left at the bar', {
  timeout: 180000,
}, async () => {
  const context = await live.browser.newContext(site.phone);
  const page = await context.newPage();
  await page.addInitScript(() => {
    if (sessionStorage.getItem('rejected')) return;
    sessionStorage.setItem('rejected', 'yes');
    document.addEventListener('DOMContentLoaded', () => {
      Promise.reject(new Error('a failure nobody caught'));
    });
  });
  await page.goto(live.server.address, { timeout: site.loadTimeoutMs });
  await page.locator('#error').waitFor({ state: 'visible', timeout: site.loadTimeoutMs });
  assert.match(await page.locator('#detail').textContent(), /a failure nobody caught/);
  await page.locator('#retry').click();
  await site.waitRunning(page);
  await context.close();
});

function active(d, p) {
  const o = d.objects.find((x) => x.path === p);
  return Boolean(o && o.activeInHierarchy);
}

test('a phone held sideways is asked to turn upright, and the game waits paused', {
  timeout: 180000,
}, async () => {
  const { page, context, faults } = await site.open(live.browser, live.server.address,
    ['--autoplay']);
  const z = async () =>
    (await site.dump(page)).objects.find((o) => o.path === 'VehicleRig').position[2];
  await page.waitForFunction(() => {
    const d = JSON.parse(Module.ccall('courier_dump', 'string', [], []));
    return d.objects.find((o) => o.path === 'VehicleRig').position[2] > 5;
  }, null, { timeout: 60000, polling: 100 });
  await page.setViewportSize({ width: 780, height: 360 });
  const turn = page.locator('#turn');
  await turn.waitFor({ state: 'visible' });
  assert.match(await turn.textContent(), /Turn your phone upright/);
  await site.frames(page, 5);
  const before = await z();
  await site.frames(page, 60);
  assert.equal(await z(), before, 'the game does not run behind the view');
  await page.setViewportSize({ width: 360, height: 640 });
  await turn.waitFor({ state: 'hidden' });
  await site.settle(page, () => site.dump(page),
    (a, b) => active(a, 'HUD/PausePanel') && active(b, 'HUD/PausePanel'),
    'the pause panel once upright');
  assert.deepEqual(faults, [], 'no uncaught exception or console error');
  await context.close();
});
