#!/usr/bin/env node
// node tools/web/measure.js [RUNS] [SECONDS] [DPR]: figures of the built site in headless
// chromium on localhost: file sizes raw and gzip, first frame from navigation start, frames/s
// and the main thread's busy share while autoplay drives level 1, and memory. Each run is a
// fresh page; the figures are the median with the min-max of RUNS runs (default 5) over a
// SECONDS window (default 5), on a 360x640 phone screen of device pixel ratio DPR (default 1).
// Needs tests/web's npm packages (./run test web installs them).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const site = require('../../tests/web/lib/site');

const runs = Number(process.argv[2] || 5);
const seconds = Number(process.argv[3] || 5);
const dpr = Number(process.argv[4] || 1);

function sizes() {
  const rows = [];
  for (const f of ['courier.wasm', 'courier.data', 'courier.js', 'index.html']) {
    const raw = fs.readFileSync(path.join(site.site, f));
    rows.push({ f, raw: raw.length, gzip: zlib.gzipSync(raw, { level: 9 }).length });
  }
  return rows;
}

// Frames drawn and the renderer main thread's task time (the browser's TaskDuration metric)
// over a window of wall time, with memory at its end.
async function run(browser, address) {
  const screen = await browser.newContext({ ...site.phone, deviceScaleFactor: dpr });
  const { page, context, faults } = await site.open(browser, address, ['--autoplay'], screen);
  const firstFrameMs = await page.evaluate(() => window.courierFirstFrameMs);
  // When each download ended, from navigation start: the rest of the first frame is start-up.
  const fetched = await page.evaluate(() => {
    const end = (name) => performance.getEntriesByType('resource')
      .find((e) => e.name.endsWith(name))?.responseEnd || 0;
    return { wasm: end('/courier.wasm'), data: end('/courier.data') };
  });
  const protocol = await context.newCDPSession(page);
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
  let total = { raw: 0, gzip: 0 };
  console.log('| file | raw | gzip -9 |\n|---|---|---|');
  for (const r of sizes()) {
    console.log(`| ${r.f} | ${kb(r.raw)} | ${kb(r.gzip)} |`);
    total = { raw: total.raw + r.raw, gzip: total.gzip + r.gzip };
  }
  console.log(`| all | ${kb(total.raw)} | ${kb(total.gzip)} |\n`);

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
  console.log(`${runs} runs, ${seconds} s window each, device pixel ratio ${dpr}, drawing buffer ` +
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
