// The page around the game: what a player sees when the game cannot start, and what leaving
// the tab and a second finger do.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const site = require('./lib/site');

const live = site.forTests(test);

// The page opened with `args`, `init` run before its scripts; resolves once it left "loading".
async function openUntilSettled(args, init) {
  const context = await live.browser.newContext(site.phone);
  const page = await context.newPage();
  if (init) await page.addInitScript(init);
  await page.goto(live.server.address + site.query(args), { timeout: site.loadTimeoutMs });
  await page.waitForFunction(() => document.body.dataset.state !== 'loading', null, {
    timeout: site.loadTimeoutMs,
    polling: 100,
  });
  return { context, page };
}

function withoutWebGL2() {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
  };
}

const starts = [
  { what: 'a browser without WebGL 2', args: [], init: withoutWebGL2, says: /no WebGL 2/ },
  { what: 'an unknown flag in the address', args: ['--bogus'], says: /--bogus/ },
  { what: 'a run with no window', args: ['--headless'], says: /--headless: not in the browser/ },
];

for (const { what, args, init, says } of starts) {
  test(`${what}: the page shows why the game cannot start`, { timeout: 180000 }, async () => {
    const { context, page } = await openUntilSettled(args, init);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'error');
    const error = page.locator('#error');
    assert.ok(await error.isVisible(), 'the error text is shown on the page');
    assert.match(await error.textContent(), says);
    await context.close();
  });
}

function active(d, path) {
  const o = d.objects.find((x) => x.path === path);
  return Boolean(o && o.activeInHierarchy);
}

function setVisibility(page, state) {
  return page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

test('leaving the tab pauses the game, and coming back shows the pause panel', async () => {
  const { page, faults, context } = await site.open(live.browser, live.server.address);
  await site.frames(page, 10);
  assert.ok(!active(await site.dump(page), 'HUD/PausePanel'), 'the level starts unpaused');
  await setVisibility(page, 'hidden');
  await site.frames(page, 5);
  await setVisibility(page, 'visible');
  const d = await site.settle(
    page,
    () => site.dump(page),
    (a, b) => active(a, 'HUD/PausePanel') && active(b, 'HUD/PausePanel'),
    'the pause panel after the tab comes back',
  );
  assert.equal(d.timeScale, 0, 'the game stands still behind the pause panel');
  assert.deepEqual(faults, [], 'no uncaught exception or console error');
  await context.close();
});

test('a second finger while driving restarts the level', { timeout: 240000 }, async () => {
  const { page, faults, context } = await site.open(live.browser, live.server.address);
  const z = async () =>
    (await site.dump(page)).objects.find((o) => o.path === 'VehicleRig').position[2];
  const box = await page.locator('#canvas').boundingBox();
  const finger = (id, dy) => ({ x: box.x + box.width / 2, y: box.y + box.height * dy, id });
  const protocol = await context.newCDPSession(page);
  const send = (type, points) =>
    protocol.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await send('touchStart', [finger(1, 0.5)]);
  await page.waitForFunction(
    () => {
      const d = JSON.parse(Module.ccall('courier_dump', 'string', [], []));
      return d.objects.find((o) => o.path === 'VehicleRig').position[2] > 10;
    },
    null,
    { timeout: 60000, polling: 100 },
  );
  await send('touchStart', [finger(1, 0.5), finger(2, 0.7)]);
  await send('touchEnd', [finger(1, 0.5)]);
  await send('touchEnd', []);
  await site.settle(page, z, (a, b) => a < 1 && b < 1, 'the vehicle back at the start');
  assert.deepEqual(faults, [], 'no uncaught exception or console error');
  await context.close();
});
