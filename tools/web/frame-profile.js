#!/usr/bin/env node
// node tools/web/frame-profile.js [SECONDS] [--cpu N] [--out FILE] [--calls]: where the page's main
// thread spends its time while autoplay drives level 1, from the browser's sampling profiler
// (remote debugging protocol, Profiler, one sample a millisecond) over a SECONDS window
// (default 10) after the first 60 frames, the CPU slowed N times (default 4). Prints the main
// thread's busy share (TaskDuration, as measure.js reads it; the profiler's own cost included)
// and the shares of wall time of: the game's frame and in it its draw (the renderer) and the
// WebGL calls, the browser's own work, and the rest. FILE gets the profile (.cpuprofile, which
// the browser's developer tools open). Function names need a site linked with
// --profiling-funcs (see docs/performance.md); without them only the WebGL calls and the
// browser's share are told apart. --calls counts the WebGL calls of 120 frames instead and
// prints them per frame, by function. Needs tests/web's npm packages (./run test web installs
// them).
'use strict';
const fs = require('node:fs');
const site = require('../../tests/web/lib/site');

const flags = process.argv.slice(2);
const option = (name, fallback) => {
  const i = flags.indexOf(name);
  if (i < 0) return fallback;
  return flags.splice(i, 2)[1];
};
const cpu = Number(option('--cpu', 4));
const out = option('--out', null);
const calls = flags.includes('--calls');
if (calls) flags.splice(flags.indexOf('--calls'), 1);
const seconds = Number(flags[0] || 10);

// Share of wall time under each node whose function `matches`, outermost only.
function shares(profile, parts) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  profile.samples.forEach((id, i) => self.set(id, (self.get(id) || 0) + (profile.timeDeltas[i] || 0)));
  const wall = profile.endTime - profile.startTime;
  const result = Object.fromEntries(parts.map(([name]) => [name, 0]));
  const walk = (node, inside) => {
    const name = node.callFrame.functionName;
    const now = new Set(inside);
    for (const [part, matches] of parts) {
      if (!inside.has(part) && matches(name, node.callFrame.url)) now.add(part);
    }
    for (const part of now) result[part] += self.get(node.id) || 0;
    for (const c of node.children || []) walk(byId.get(c), now);
  };
  walk(profile.nodes[0], new Set());
  return Object.fromEntries(Object.entries(result).map(([k, v]) => [k, (100 * v) / wall]));
}

// Counts each WebGL 2 call of the page in window.courierGlCalls.
function wrapWebGL() {
  window.courierGlCalls = {};
  const proto = WebGL2RenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const f = Object.getOwnPropertyDescriptor(proto, name).value;
    if (typeof f !== 'function') continue;
    proto[name] = function (...args) {
      window.courierGlCalls[name] = (window.courierGlCalls[name] || 0) + 1;
      return f.apply(this, args);
    };
  }
}

async function countCalls(page) {
  const frames = 120;
  await page.evaluate(() => { window.courierGlCalls = {}; });
  await site.frames(page, frames);
  const counts = Object.entries(await page.evaluate(() => window.courierGlCalls));
  if (!counts.length) throw new Error('no WebGL calls counted');
  const total = counts.reduce((a, [, n]) => a + n, 0);
  console.log(`WebGL calls per frame over ${frames} frames: ${(total / frames).toFixed(1)}`);
  for (const [name, n] of counts.sort((a, b) => b[1] - a[1])) {
    console.log(`| ${name} | ${(n / frames).toFixed(1)} |`);
  }
}

async function main() {
  const server = await site.serve();
  const browser = await site.launch();
  try {
    const context = await browser.newContext(site.phone);
    const page = await context.newPage();
    if (calls) await page.addInitScript(wrapWebGL);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
    await page.goto(server.address + site.query(['--autoplay']), { timeout: site.loadTimeoutMs });
    await site.waitRunning(page);
    await site.frames(page, 60);
    if (calls) {
      await countCalls(page);
      return;
    }
    const glNames = new Set(await page.evaluate(() =>
      Object.getOwnPropertyNames(WebGL2RenderingContext.prototype)));
    await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 1000 });
    const metric = async () => Object.fromEntries(
      (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const before = await metric();
    await cdp.send('Profiler.start');
    await page.waitForTimeout(seconds * 1000);
    const { profile } = await cdp.send('Profiler.stop');
    const after = await metric();
    if (out) fs.writeFileSync(out, JSON.stringify(profile));
    const s = shares(profile, [
      ['game frame', (f) => f === 'Browser_mainLoop_runner'],
      ['draw (renderer)', (f) => f.startsWith('platform::GlRenderer::Render')],
      ['WebGL calls', (f, url) => !url && glNames.has(f)],
      ['browser', (f) => f === '(program)' || f === '(garbage collector)'],
      ['idle', (f) => f === '(idle)'],
    ]);
    const busy = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
    console.log(`CPU slowed ${cpu}x, ${seconds} s window, main thread busy ${(100 * busy).toFixed(1)} %`);
    console.log('| part, share of wall time | % |\n|---|---:|');
    for (const [k, v] of Object.entries(s)) console.log(`| ${k} | ${v.toFixed(1)} |`);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
