// What the page keeps for the player: the sound switch of the pause panel, saved the moment it
// changes, and a damaged store said so, with its copy to download.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const site = require('./lib/site');

const live = site.forTests(test);
const home = '/home/web_user';
const storePath = `${home}/.local/share/courier/store.db`;
const settingsPath = `${home}/.config/courier/settings.json`;

// Where a pause panel button is on the page, from its place in the HUD template.
function pausePanelButton(box, name) {
  const hud = JSON.parse(fs.readFileSync(path.join(site.repo, 'content/templates/hud.json')));
  const child = (o, n) => o.children.find((c) => c.name === n);
  const rect = (o) => o.components.find((c) => c.type === 'UiRect');
  const card = rect(child(child(hud, 'PausePanel'), 'Card'));
  const button = rect(child(child(child(hud, 'PausePanel'), 'Card'), name));
  // The card is centred on the 540x960 canvas; the button hangs from the card's bottom middle.
  const x = 270 + button.offset[0];
  const yUp = 480 - card.size[1] / 2 + button.offset[1];
  return { x: box.x + (x / 540) * box.width, y: box.y + ((960 - yUp) / 960) * box.height };
}

// A file of the page's lasting storage (emscripten's IndexedDB file system), as stored there.
function storedFile(page, file) {
  return page.evaluate(
    ([db, key]) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open(db);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
          get.onsuccess = () => {
            const c = get.result && get.result.contents;
            resolve(c ? new TextDecoder().decode(c) : null);
            open.result.close();
          };
        };
      }),
    [home, file],
  );
}

test('the sound switch in the pause panel is saved the moment it is pressed', {
  timeout: 180000,
}, async () => {
  const { page, context, faults } = await site.open(live.browser, live.server.address);
  await site.frames(page, 10);
  await page.locator('#canvas').focus();
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => {
    const d = JSON.parse(Module.ccall('courier_dump', 'string', [], []));
    return d.objects.find((o) => o.path === 'HUD/PausePanel').activeInHierarchy;
  }, null, { timeout: 30000, polling: 100 });
  const at = pausePanelButton(await page.locator('#canvas').boundingBox(), 'SoundButton');
  const protocol = await context.newCDPSession(page);
  for (const type of ['touchStart', 'touchEnd']) {
    await protocol.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchStart' ? [{ ...at, id: 1 }] : [],
    });
  }
  // In the browser's storage at once, without the page going away: a tab closed now keeps it.
  let stored = null;
  for (let i = 0; i < 50 && !/"muted": true/.test(stored || ''); i++) {
    await site.frames(page, 6);
    stored = await storedFile(page, settingsPath);
  }
  assert.match(stored || '', /"muted": true/, 'the switch reached the lasting storage');
  assert.deepEqual(faults, [], 'no uncaught exception or console error');
  await context.close();
});

// Puts `bytes` (or a string where bytes belong) as the store into the origin's IndexedDB, as
// emscripten's file system keeps it, before the game first starts there.
async function plantStore(page, contents) {
  await page.evaluate(
    ([db, file, data]) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open(db, 21);
        open.onupgradeneeded = () => {
          open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const t = open.result.transaction('FILE_DATA', 'readwrite');
          const files = t.objectStore('FILE_DATA');
          const now = new Date();
          let dir = db;
          for (const part of ['.local', 'share', 'courier']) {
            dir += `/${part}`;
            files.put({ timestamp: now, mode: 0o40777 }, dir);
          }
          const value = typeof data === 'string' ? data : new Uint8Array(data);
          files.put({ timestamp: now, mode: 0o100666, contents: value }, file);
          t.oncomplete = () => {
            open.result.close();
            resolve();
          };
          t.onerror = () => reject(t.error);
        };
      }),
    [home, storePath, contents],
  );
}

function cutStore() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'courier-store-'));
  const file = path.join(folder, 'store.db');
  execFileSync(path.join(site.repo, 'build/bin/courier'), ['store', 'set', 'Cash', '900', '--store', file]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(folder, { recursive: true, force: true });
  return [...bytes.subarray(0, 1500)];
}

const damages = [
  { what: 'random bytes', contents: () => Array.from({ length: 5000 }, (_, i) => (i * 7919) % 251) },
  { what: 'a cut file', contents: cutStore },
  { what: 'a record holding a string', contents: () => 'not a store at all' },
];

for (const { what, contents } of damages) {
  test(`a damaged store (${what}) is said so, and its copy can be downloaded`, {
    timeout: 180000,
  }, async () => {
    const context = await live.browser.newContext({ ...site.phone, acceptDownloads: true });
    const page = await context.newPage();
    await page.goto(`${live.server.address}manifest.webmanifest`);
    const planted = contents();
    await plantStore(page, planted);
    await page.goto(live.server.address, { timeout: site.loadTimeoutMs });
    await site.waitRunning(page);
    const notice = page.locator('#notice');
    await notice.waitFor({ state: 'visible', timeout: 30000 });
    assert.match(await notice.textContent(),
      /your saved progress could not be read; it was kept aside/i);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByText('Download the copy').click(),
    ]);
    assert.match(download.suggestedFilename(), /^store\.db\.corrupt-/);
    const got = fs.readFileSync(await download.path());
    const want = Buffer.from(planted);
    assert.ok(got.equals(want),
      `the download is the damaged store as it was: ${got.length} of ${want.length} bytes`);
    await page.getByRole('button', { name: 'OK' }).click();
    await notice.waitFor({ state: 'hidden' });
    await page.reload({ timeout: site.loadTimeoutMs });
    await site.waitRunning(page);
    await site.frames(page, 30);
    assert.ok(!(await notice.isVisible()), 'told once');
    await context.close();
  });
}
