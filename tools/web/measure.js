#!/usr/bin/env node
// node tools/web/measure.js [RUNS] [SECONDS] [DPR] [--network 4g|fast3g] [--cpu N] [--second]:
// figures of the built site in headless chromium on localhost: file sizes raw, gzip and brotli,
// first frame from navigation start, frames/s and the main thread's busy share while autoplay
// drives level 1, and memory. Each run is a fresh page with the browser's cache disabled; the
// figures are the median with the min-max of RUNS runs (default 5) over a SECONDS window
// (default 5), on a 360x640 phone screen of device pixel ratio DPR (default 1). --network
// emulates a link (4g: 9 Mbit/s down, 60 ms round trip; fast3g: 1.6 Mbit/s, 150 ms), --cpu N
// slows the page's CPU N times, --second measures the second visit of a browser profile whose
// service worker keeps the site (the first visit is not counted).
// Needs tests/web's npm packages (./run test web installs them).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const site = require('../../tests/web/lib/site');

const flags = process.argv.slice(2);
const option = (name) => {
  const i = flags.indexOf(name);
  if (i < 0) return undefined;
  const value = flags[i + 1];
  flags.splice(i, 2);
  return value;
};
const network = option('--network') || 'none';
const cpu = Number(option('--cpu') || 1);
const second = flags.includes('--second');
const numbers = flags.filter((f) => f !== '--second');
const runs = Number(numbers[0] || 5);
const seconds = Number(numbers[1] || 5);
const dpr = Number(numbers[2] || 1);
const links = {
  none: null,
  '4g': { latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 3e6 / 8 },
  fast3g: { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 },
};
if (!(network in links)) throw new Error(`--network: one of ${Object.keys(links).join(', ')}`);

// Each file of the site as a server sends it: raw, and the .gz and .br copies beside it (the
// icons are sent as they are).
function sizes() {
  const rows = [];
  for (const f of fs.readdirSync(site.site).filter((n) => !/\.(br|gz)$/.test(n)).sort()) {
    const file = path.join(site.site, f);
    const raw = fs.statSync(file).size;
    const copy = (suffix) => (fs.existsSync(file + suffix) ? fs.statSync(file + suffix).size : raw);
    rows.push({ f, raw, gzip: copy('.gz'), br: copy('.br') });
  }
  return rows;
}

// A page of `context` opened on the site under the chosen link and CPU, the cache disabled.
async function openPage(context, address) {
  const page = await context.newPage();
  const { faults } = site.watchFaults(page);
  const protocol = await context.newCDPSession(page);
  await protocol.send('Network.enable');
  await protocol.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (links[network]) {
    await protocol.send('Network.emulateNetworkConditions', { offline: false, ...links[network] });
  }
  if (cpu > 1) await protocol.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.goto(address + site.query(['--autoplay']), { timeout: site.loadTimeoutMs });
  await site.waitRunning(page);
  return { page, protocol, faults };
}

// Frames drawn and the renderer main thread's task time (the browser's TaskDuration metric)
// over a window of wall time, with memory at its end.
async function run(browser, address) {
  let context;
  if (second) {
    context = await site.launchProfile({ deviceScaleFactor: dpr });
    const first = await context.newPage();
    await first.goto(address, { timeout: site.loadTimeoutMs });
    await site.waitRunning(first);
    await first.evaluate(() => navigator.serviceWorker.ready);
    await first.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return reg && reg.active && navigator.serviceWorker.controller;
    }, null, { timeout: site.loadTimeoutMs, polling: 200 });
    await first.close();
  } else {
    context = await browser.newContext({ ...site.phone, deviceScaleFactor: dpr });
  }
  const { page, protocol, faults } = await openPage(context, address);
  const firstFrameMs = await page.evaluate(() => window.courierFirstFrameMs);
  // When each download ended, from navigation start: the rest of the first frame is start-up.
  const fetched = await page.evaluate(() => {
    const end = (name) => performance.getEntriesByType('resource')
      .find((e) => e.name.endsWith(name))?.responseEnd || 0;
    return { wasm: end('/courier.wasm'), data: end('/courier.data') };
  });
  await protocol.send('Performance.enable', { timeDomain: 'timeTicks' });
  await site.frames(page, 60);
  const metric = async () => {
    const { metrics } = await protocol.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const before = await metric();
  const frames = await page.evaluate(
    (ms) =>
      new Promise((resolve) => {
        let n = 0;
        const start = performance.now();
        const step = (t) => (t - start >= ms ? resolve(n) : (n++, requestAnimationFrame(step)));
        requestAnimationFrame(step);
      }),
    seconds * 1000,
  );
  const after = await metric();
  const wall = after.Timestamp - before.Timestamp;
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return `${c.width}x${c.height}`;
  });
  const memory = await page.evaluate(() => ({
    wasm: (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer : Module.HEAPU8.buffer).byteLength,
    heap: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  if (faults.length) throw new Error(faults.join('\n'));
  await context.close();
  return {
    canvas,
    firstFrameMs,
    wasmFetchedMs: fetched.wasm,
    dataFetchedMs: fetched.data,
    fps: frames / seconds,
    busy: (after.TaskDuration - before.TaskDuration) / wall,
    wasmMB: memory.wasm / 2 ** 20,
    heapMB: memory.heap / 2 ** 20,
  };
}

function spread(values, digits) {
  const v = [...values].sort((a, b) => a - b);
  const median = v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
  const f = (x) => x.toFixed(digits);
  return `${f(median)} (${f(v[0])}-${f(v[v.length - 1])})`;
}

async function main() {
  const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
  const total = { raw: 0, gzip: 0, br: 0 };
  console.log('| file | raw | gzip | brotli |\n|---|---:|---:|---:|');
  for (const r of sizes()) {
    console.log(`| ${r.f} | ${kb(r.raw)} | ${kb(r.gzip)} | ${kb(r.br)} |`);
    for (const k of Object.keys(total)) total[k] += r[k];
  }
  console.log(`| all | ${kb(total.raw)} | ${kb(total.gzip)} | ${kb(total.br)} (${total.br} bytes) |\n`);

  const load = os.loadavg().map((l) => l.toFixed(2)).join(' ');
  const server = await site.serve();
  const browser = await site.launch();
  const results = [];
  try {
    for (let i = 0; i < runs; i++) results.push(await run(browser, server.address));
  } finally {
    await browser.close();
    server.close();
  }
  const col = (k) => results.map((r) => r[k]);
  console.log(`${runs} runs, link ${network}, CPU slowed ${cpu}x, ${second ? 'second' : 'first'} ` +
    `visit, ${seconds} s window each, device pixel ratio ${dpr}, drawing buffer ` +
    `${[...new Set(col('canvas'))].join(', ')}, load average before: ${load}, after: ` +
    `${os.loadavg().map((l) => l.toFixed(2)).join(' ')}, ${os.cpus().length} cores`);
  console.log('| figure | median (min-max) |\n|---|---|');
  console.log(`| first frame from navigation start | ${spread(col('firstFrameMs'), 0)} ms |`);
  console.log(`| .wasm downloaded | ${spread(col('wasmFetchedMs'), 0)} ms |`);
  console.log(`| .data downloaded | ${spread(col('dataFetchedMs'), 0)} ms |`);
  console.log(`| frames/s (display refresh 60 Hz) | ${spread(col('fps'), 1)} |`);
  console.log(`| main thread busy | ${spread(col('busy').map((b) => b * 100), 1)} % |`);
  console.log(`| wasm memory | ${spread(col('wasmMB'), 1)} MiB |`);
  console.log(`| JS heap used | ${spread(col('heapMB'), 1)} MiB |`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
