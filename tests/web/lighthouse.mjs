// Lighthouse, mobile mode (its defaults: a phone's screen, CPU slowed 4x, a slow network simulated),
// on the built site served as a host should (scripts/web/serve.js: brotli, long cache lifetimes),
// against Debian's Chromium. Prints the scores, the metrics and every audit that failed.
// usage: node lighthouse.mjs SITE_DIR [RUNS] [REPORT.json]
// With several runs each figure is the median. Accessibility and best practices are checks (exit 1
// below the bar); performance and blocking time are timings of this machine, printed against their
// bar but never failing the run.
import fs from 'fs';
import path from 'path';
import { createRequire } from 'module';
import lighthouse from 'lighthouse';

const require = createRequire(import.meta.url);
const chromium = require('../../scripts/web/chromium.js');
const { serve } = require('../../scripts/web/serve.js');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const runs = Math.max(1, Number(process.argv[3] || 1));
const reportPath = process.argv[4] ? path.resolve(process.argv[4]) : null;

// The bar: scores out of 100, times in milliseconds.
const Bar = { performance: 90, accessibility: 95, 'best-practices': 95 };
const Timed = new Set(['performance']);
const MaxBlockingMs = 200;

const launchChromium = () => chromium.launch({ prefix: 'tavrune-lighthouse-' });
const stopChromium = (browser) => chromium.stop(browser);

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function summarise(lhr) {
  const score = (id) => Math.round(lhr.categories[id].score * 100);
  const metric = (id) => lhr.audits[id] && lhr.audits[id].numericValue;
  return {
    performance: score('performance'),
    accessibility: score('accessibility'),
    'best-practices': score('best-practices'),
    fcpMs: metric('first-contentful-paint'),
    lcpMs: metric('largest-contentful-paint'),
    tbtMs: metric('total-blocking-time'),
    ttiMs: metric('interactive'),
    speedIndexMs: metric('speed-index'),
    cls: metric('cumulative-layout-shift'),
    transferBytes: metric('total-byte-weight'),
  };
}

// Audits of the three categories that count against the score and did not pass.
function failures(lhr) {
  const out = [];
  for (const id of Object.keys(Bar)) {
    for (const ref of lhr.categories[id].auditRefs) {
      const audit = lhr.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 0.9) {
        out.push(id + ': ' + ref.id + ' (' + Math.round(audit.score * 100) + ')' + (audit.displayValue ? ' ' + audit.displayValue : ''));
      }
    }
  }
  return out;
}

async function main() {
  if (!fs.existsSync(path.join(siteDir, 'index.html'))) throw new Error('no site in ' + siteDir + ' (bash scripts/web.sh build)');
  const { server, url } = await serve(siteDir);
  const results = [];
  let last = null;
  try {
    for (let i = 0; i < runs; i++) {
      // A new browser (and profile) per run: a first visit each time, no service worker yet.
      const browser = await launchChromium();
      try {
        const result = await lighthouse(url, {
          port: browser.port,
          output: 'json',
          logLevel: 'error',
          onlyCategories: Object.keys(Bar),
          // The page keeps drawing frames: stop waiting for a quiet main thread after a while.
          maxWaitForLoad: 45000,
        });
        if (!result || !result.lhr) throw new Error('Lighthouse gave no result');
        if (result.lhr.runtimeError) throw new Error('Lighthouse: ' + result.lhr.runtimeError.message);
        last = result;
        const s = summarise(result.lhr);
        results.push(s);
        console.log('  run ' + (i + 1) + ': ' + JSON.stringify(s));
      } finally {
        await stopChromium(browser);
      }
    }
  } finally {
    server.close();
  }
  if (reportPath) fs.writeFileSync(reportPath, last.report);
  const m = {};
  for (const key of Object.keys(results[0])) m[key] = median(results.map((r) => r[key]));
  console.log('lighthouse (' + last.lhr.lighthouseVersion + ', ' + last.lhr.configSettings.formFactor + ', ' +
    last.lhr.configSettings.throttlingMethod + ' throttling, median of ' + runs + '):');
  console.log('  performance ' + m.performance + ', accessibility ' + m.accessibility + ', best practices ' + m['best-practices']);
  console.log('  FCP ' + Math.round(m.fcpMs) + ' ms, LCP ' + Math.round(m.lcpMs) + ' ms, TBT ' + Math.round(m.tbtMs) +
    ' ms, TTI ' + Math.round(m.ttiMs) + ' ms, Speed Index ' + Math.round(m.speedIndexMs) + ' ms, CLS ' + m.cls.toFixed(3) +
    ', transferred ' + m.transferBytes + ' bytes');
  const failed = failures(last.lhr);
  if (failed.length) console.log('  audits that fell short (last run):\n    ' + failed.join('\n    '));
  let ok = true;
  const check = (pass, what, timed) => {
    console.log((pass ? '  ok    ' : timed ? '  BELOW ' : '  FAIL  ') + what);
    if (!timed) ok = ok && pass;
  };
  for (const [id, bar] of Object.entries(Bar)) check(m[id] >= bar, id + ' ' + m[id] + ' >= ' + bar, Timed.has(id));
  check(m.tbtMs <= MaxBlockingMs, 'Total Blocking Time ' + Math.round(m.tbtMs) + ' ms <= ' + MaxBlockingMs + ' ms', true);
  return ok;
}

main().then((ok) => process.exit(ok ? 0 : 1), (e) => {
  console.log('FAIL  ' + (e && e.stack || e));
  process.exit(1);
});
