// Where the page's start goes, task by task: headless Chromium at a phone's size (390 x 844, scale 3)
// loads the site served as a host should (scripts/web/serve.js) with the CPU slowed RATE times, and
// records the main thread's tasks and a CPU profile until the game has been up for a few seconds.
// Prints every task that would last over 50 ms on a CPU four times slower than this machine's (what
// counts toward Total Blocking Time in Lighthouse's mobile mode, which slows the CPU 4x), with the
// functions that took most of it, the blocking time they add up to (each task's time at 4x over
// 50 ms), and when the first frame ran.
// A build linked with --profiling-funcs gives the program's own function names.
// usage: node bench/web/start-profile.js SITE_DIR [RATE] [SECONDS_AFTER_READY] [PROFILE.cpuprofile]
'use strict';

const path = require('path');
const fs = require('fs');
const chromium = require('../../scripts/web/chromium.js');
const web = require(path.join(__dirname, '../../tests/web/node_modules/chrome-remote-interface'));
const { serve } = require(path.join(__dirname, '../../scripts/web/serve.js'));

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const rate = Number(process.argv[3] || 4);
const after = Number(process.argv[4] || 4);
const profileOut = process.argv[5] ? path.resolve(process.argv[5]) : null;
const LongMs = 50;
// A task of this machine's time at the rate asked, scaled to a CPU four times slower.
const AtFour = 4 / rate;

const launchChromium = () => chromium.launch({ prefix: 'tavrune-profile-' });

// The main thread's top-level tasks from the trace: [{start, dur}] in microseconds.
function mainThreadTasks(events) {
  const names = events.filter((e) => e.ph === 'M' && e.name === 'thread_name');
  const main = names.find((e) => e.args.name === 'CrRendererMain');
  if (!main) return [];
  const mains = new Set(names.filter((e) => e.args.name === 'CrRendererMain').map((e) => e.pid + ':' + e.tid));
  return events
    .filter((e) => e.ph === 'X' && (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') &&
      mains.has(e.pid + ':' + e.tid))
    .map((e) => ({ start: e.ts, dur: e.dur || 0 }))
    .sort((a, b) => a.start - b.start);
}

// For each sample, its stack of function names (leaf first) and its time.
function sampleStacks(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const stackOf = new Map();
  const stack = (id) => {
    if (stackOf.has(id)) return stackOf.get(id);
    const names = [];
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const f = byId.get(at).callFrame;
      names.push(f.functionName || '(' + (f.url ? path.basename(f.url.split('?')[0]) : 'anonymous') + ')');
    }
    stackOf.set(id, names);
    return names;
  };
  const out = [];
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; ++i) {
    t += profile.timeDeltas[i];
    const dt = i + 1 < profile.timeDeltas.length ? profile.timeDeltas[i + 1] : 0;
    out.push({ t, dt, names: stack(profile.samples[i]) });
  }
  return out;
}

// The functions that held the most time (counted once a sample) between two instants.
function topFunctions(samples, from, to, count) {
  const inclusive = new Map();
  const self = new Map();
  for (const s of samples) {
    if (s.t < from || s.t >= to) continue;
    const seen = new Set();
    for (const n of s.names) {
      if (seen.has(n)) continue;
      seen.add(n);
      inclusive.set(n, (inclusive.get(n) || 0) + s.dt);
    }
    self.set(s.names[0], (self.get(s.names[0]) || 0) + s.dt);
  }
  const skip = new Set(['(root)', '(idle)']);
  const top = (m) => [...m.entries()].filter(([n]) => !skip.has(n)).sort((a, b) => b[1] - a[1]).slice(0, count);
  return { inclusive: top(inclusive), self: top(self) };
}

async function main() {
  const { server, url } = await serve(siteDir);
  const browser = await launchChromium();
  const client = await web({ port: browser.port });
  const events = [];
  try {
    await client.Page.enable();
    await client.Emulation.setDeviceMetricsOverride({ width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await client.Emulation.setCPUThrottlingRate({ rate });
    await client.Network.enable();
    await client.Network.setCacheDisabled({ cacheDisabled: true });
    client.Tracing.dataCollected(({ value }) => events.push(...value));
    const traced = new Promise((resolve) => client.Tracing.tracingComplete(resolve));
    await client.Tracing.start({ categories: process.env.TRACE_CATEGORIES || 'devtools.timeline,toplevel', transferMode: 'ReportEvents' });
    await client.Profiler.enable();
    await client.Profiler.setSamplingInterval({ interval: 100 });
    await client.Profiler.start();
    await client.Page.navigate({ url });
    const evaluate = async (expression) => {
      const { result, exceptionDetails } = await client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
      if (exceptionDetails) throw new Error(JSON.stringify(exceptionDetails));
      return result.value;
    };
    await evaluate('new Promise(r => { const go = () => window.tavrune ? r() : setTimeout(go, 20); go(); })');
    await evaluate('window.tavrune.ready');
    // The game is ready once its first frame has run.
    const ready = await evaluate('performance.now()');
    await new Promise((r) => setTimeout(r, after * 1000));
    const { profile } = await client.Profiler.stop();
    await client.Tracing.end();
    await traced;
    if (profileOut) fs.writeFileSync(profileOut, JSON.stringify(profile));
    if (process.env.TRACE_OUT) fs.writeFileSync(process.env.TRACE_OUT, JSON.stringify(events));

    const tasks = mainThreadTasks(events);
    const samples = sampleStacks(profile);
    const navStart = (events.find((e) => e.name === 'navigationStart' && e.args && e.args.data &&
      e.args.data.isLoadingMainFrame) || events.find((e) => e.name === 'navigationStart') || { ts: tasks.length ? tasks[0].start : 0 }).ts;
    const ms = (us) => (us / 1000).toFixed(1);
    console.log('CPU slowed ' + rate + 'x; the first frame ran ' + ready.toFixed(0) + ' ms after the page was asked for');
    let blocking = 0;
    let longest = 0;
    const long = tasks.filter((t) => t.start >= navStart && (t.dur / 1000) * AtFour > LongMs);
    for (const t of tasks) if (t.start >= navStart) longest = Math.max(longest, t.dur);
    for (const t of long) {
      blocking += (t.dur / 1000) * AtFour - LongMs;
      console.log('task at ' + ms(t.start - navStart) + ' ms: ' + ms(t.dur) + ' ms');
      const top = topFunctions(samples, t.start, t.start + t.dur, 10);
      console.log('  most time in: ' + top.inclusive.map(([n, us]) => n + ' ' + ms(us)).join(', '));
      console.log('  self: ' + top.self.slice(0, 6).map(([n, us]) => n + ' ' + ms(us)).join(', '));
    }
    console.log(long.length + ' tasks over ' + LongMs + ' ms at 4x; their time over ' + LongMs + ' ms at 4x adds up to ' +
      blocking.toFixed(0) + ' ms; the longest task ' + ms(longest) + ' ms (at ' + rate + 'x)');
  } finally {
    await client.close();
    await chromium.stop(browser);
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
