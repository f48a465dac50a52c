// A whole level in the browser: autoplay completes level 1, and a reload keeps the wallets.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const site = require('./lib/site');

const live = site.forTests(test);

test('autoplay completes level 1 and a reload keeps the store', { timeout: 420000 }, async () => {
  const { page, faults, log, context } = await site.open(live.browser, live.server.address, [
    '--autoplay',
  ]);
  const fresh = (await site.dump(page)).store;
  const success = page.waitForEvent('console', {
    predicate: (m) => m.text().includes('Level Success'),
    timeout: 300000,
  });
  await success.catch(() => {
    const last = log.slice(-20).join('\n');
    throw new Error(`no "Level Success" on the console; its last lines:\n${last}`);
  });
  assert.equal(await site.glError(page), 0, 'gl.getError() after the level');
  assert.deepEqual(faults, [], 'no uncaught exception or console error during the level');

  // The completion panel writes its keys on its first frame, after the line.
  const played = await site.settle(
    page,
    async () => (await site.dump(page)).store,
    (a, b) => JSON.stringify(a) === JSON.stringify(b),
    'the store after the level',
  );
  const earned = (played.Cash || 0) > (fresh.Cash || 0);
  assert.ok(earned, `the drive earned cash: ${JSON.stringify(played)}`);

  await page.reload({ timeout: site.loadTimeoutMs });
  await site.waitRunning(page);
  const reloaded = (await site.dump(page)).store;
  for (const [key, value] of Object.entries(played)) {
    assert.equal(reloaded[key], value, `"${key}" after the reload`);
  }
  assert.deepEqual(faults, [], 'no uncaught exception or console error after the reload');
  await context.close();
});
