// The page's canvas as its size changes: the game's drawing buffer follows the canvas the page
// lays out, soon after the change and within the cap on pixels.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const site = require('./lib/site');

const live = site.forTests(test);

const buffer = (page) =>
  page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
  });

// Each size the window takes in turn, and the drawing buffer its 9:16 canvas must get: the
// device's pixels, at most 1080 high.
const sizes = [
  { viewport: { width: 360, height: 640 }, expect: { width: 360, height: 640 } },
  { viewport: { width: 450, height: 800 }, expect: { width: 450, height: 800 } },
  { viewport: { width: 900, height: 1600 }, expect: { width: 608, height: 1080 } },
  { viewport: { width: 360, height: 640 }, expect: { width: 360, height: 640 } },
];

test('the drawing buffer follows the canvas within a few frames of each resize', async () => {
  const { context, page, faults } = await site.open(live.browser, live.server.address);
  for (const { viewport, expect } of sizes) {
    await page.setViewportSize(viewport);
    // Well under the second after which the size is read again whatever happened.
    await site.frames(page, 10);
    const b = await buffer(page);
    assert.equal(b.cssWidth, viewport.width, 'the page lays the canvas out across the screen');
    assert.ok(Math.abs(b.width - expect.width) <= 1 && b.height === expect.height,
      `${viewport.width}x${viewport.height}: buffer ${b.width}x${b.height}, ` +
        `expected ${expect.width}x${expect.height}`);
  }
  assert.equal(await site.glError(page), 0);
  assert.deepEqual(faults, []);
  await context.close();
});
