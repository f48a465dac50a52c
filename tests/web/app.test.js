// The game kept on the phone: installable, playing offline from its service worker, and
// updated whole.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const site = require('./lib/site');

// Waits until the service worker of the page's version is active with every file cached.
async function offlineReady(page) {
  await page.waitForFunction(
    async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active) return false;
      const cache = await caches.open(`courier-${window.courierVersion}`);
      return (await cache.keys()).length >= 9;
    },
    null,
    { timeout: site.loadTimeoutMs, polling: 200 },
  );
}

async function openIn(context, address) {
  const page = context.pages()[0] || (await context.newPage());
  const faults = [];
  page.on('pageerror', (e) => faults.push(`uncaught: ${e.message}`));
  await page.goto(address, { timeout: site.loadTimeoutMs });
  await site.waitRunning(page);
  return { page, faults };
}

test('the page installs as an app, and a second visit plays with the network off', {
  timeout: 300000,
}, async () => {
  const server = await site.serve();
  const context = await site.launchProfile();
  try {
    const { page, faults } = await openIn(context, server.address);
    const protocol = await context.newCDPSession(page);
    const manifest = await protocol.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest parses without errors');
    const { installabilityErrors } = await protocol.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'nothing keeps the game from installing');
    await offlineReady(page);

    await context.setOffline(true);
    await page.reload({ timeout: site.loadTimeoutMs });
    await site.waitRunning(page);
    await site.frames(page, 30);
    const d = await site.dump(page);
    assert.ok(d.objects.some((o) => o.components.includes('Vehicle')), 'a level is playing');
    assert.deepEqual(faults, [], 'no uncaught exception');
  } finally {
    await context.close();
    server.close();
  }
});

test('an update is installed whole and takes over at the next start', {
  timeout: 300000,
}, async () => {
  // A copy of the site, rebuilt in place as a later version of the game.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'courier-site-'));
  fs.cpSync(site.site, folder, { recursive: true });
  const server = await site.serve(folder);
  const context = await site.launchProfile();
  try {
    const { page } = await openIn(context, server.address);
    await offlineReady(page);
    const first = await page.evaluate(() => window.courierVersion);

    for (const f of fs.readdirSync(folder).filter((f) => /\.(br|gz)$/.test(f))) {
      fs.rmSync(path.join(folder, f));
    }
    fs.appendFileSync(path.join(folder, 'courier.js'), '\nwindow.courierIsNext = true;\n');
    execFileSync('python3', [
      path.join(site.repo, 'tools/web/site.py'), folder, path.join(site.repo, 'web'),
      path.join(site.repo, 'dist/courier.svg'),
    ]);

    // The old version goes on playing, whole, while the new one installs.
    await page.reload({ timeout: site.loadTimeoutMs });
    await site.waitRunning(page);
    assert.equal(await page.evaluate(() => window.courierVersion), first);
    assert.equal(await page.evaluate(() => window.courierIsNext), undefined,
      'the old version runs its own courier.js');
    const notice = page.locator('#notice');
    await notice.waitFor({ state: 'visible', timeout: site.loadTimeoutMs });
    assert.match(await notice.textContent(), /update is ready/);

    await Promise.all([
      page.waitForEvent('load', { timeout: site.loadTimeoutMs }),
      page.getByRole('button', { name: 'Restart now' }).click(),
    ]);
    await site.waitRunning(page);
    const next = await page.evaluate(() => window.courierVersion);
    assert.notEqual(next, first, 'the new version took over');
    assert.equal(await page.evaluate(() => window.courierIsNext), true,
      'with its own courier.js');
    const caches = await page.evaluate(() => caches.keys());
    assert.deepEqual(caches, [`courier-${next}`], 'the old version\'s cache is gone');
  } finally {
    await context.close();
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
