// The page in the browser: its first frame, touch driving and a clean WebGL state.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const site = require('./lib/site');

const live = site.forTests(test);

// Colours of a screenshot, counted by the browser's own PNG decoder, 4 bits per channel.
async function colours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, img.width, img.height).data;
    const count = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const key = ((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4);
      count.set(key, (count.get(key) || 0) + 1);
    }
    return { distinct: count.size, commonest: Math.max(...count.values()) / (px.length / 4) };
  }, png.toString('base64'));
}

function vehicle(d) {
  const v = d.objects.find((o) => o.components.includes('Vehicle'));
  assert.ok(v, 'the dump has an object with a Vehicle');
  return v;
}

function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A touch lives in the protocol session that started it, so one session carries both ends.
async function touch(protocol, type, point) {
  await protocol.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: point ? [{ x: point.x, y: point.y, id: 1 }] : [],
  });
}

async function canvasCentre(page) {
  const box = await page.locator('#canvas').boundingBox();
  assert.ok(box && box.width > 0 && box.height > 0, 'the canvas has a size on the page');
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function assertClean(page, faults) {
  assert.equal(await site.glError(page), 0, 'gl.getError() after the frames drawn');
  assert.deepEqual(faults, [], 'no uncaught exception or console error');
}

test('the first frame is drawn and shows a scene', { timeout: 180000 }, async () => {
  const { page, faults, log, context } = await site.open(live.browser, live.server.address);
  // The runtime falls back to a slower start when the server sends .wasm with the wrong type.
  assert.ok(!log.some((l) => /streaming compile failed/.test(l)), 'the .wasm compiles streaming');
  const firstFrame = await page.evaluate(() => window.courierFirstFrameMs);
  assert.ok(firstFrame > 0, `courierFirstFrameMs is set (${firstFrame})`);
  await site.frames(page, 10);
  const { distinct, commonest } = await colours(page, await page.locator('#canvas').screenshot());
  assert.ok(distinct >= 16, `the frame has ${distinct} colours, a blank one has a few`);
  assert.ok(commonest < 0.9, `one colour covers ${Math.round(commonest * 100)}% of the frame`);
  const d = await site.dump(page);
  assert.match(d.scene.name, /./, 'a level scene is loaded');
  await assertClean(page, faults);
  await context.close();
});

test('a held touch drives the vehicle and letting go stops it', { timeout: 240000 }, async () => {
  const { page, faults, context } = await site.open(live.browser, live.server.address);
  const at = async () => vehicle(await site.dump(page)).position;
  const start = await at();
  await site.frames(page, 60);
  assert.ok(distance(await at(), start) < 0.05, 'without a touch the vehicle stays');

  const centre = await canvasCentre(page);
  const protocol = await context.newCDPSession(page);
  await touch(protocol, 'touchStart', centre);
  await page.waitForFunction(
    (p) => {
      const d = JSON.parse(Module.ccall('courier_dump', 'string', [], []));
      const v = d.objects.find((o) => o.components.includes('Vehicle')).position;
      return Math.hypot(v[0] - p[0], v[1] - p[1], v[2] - p[2]) > 2;
    },
    start,
    { timeout: 60000, polling: 100 },
  );
  await touch(protocol, 'touchEnd', null);

  await site.settle(page, at, (a, b) => distance(a, b) < 0.01, 'the vehicle after the touch ends');
  await assertClean(page, faults);
  await context.close();
});
