// What a frame of play costs the page in headless Chromium at a phone's size (390 x 844, scale 3),
// at CPU 1x and slowed 4x (DevTools' CPU throttling): the page's own work per frame
// (window.tavrune.frameCost()), the frames the browser ran per second, and the ball's speed in world
// units per second of real time (the game slows down when frames are too far apart).
// usage: node bench/web/frame-cost.js SITE_DIR [SECONDS_PER_RATE]
'use strict';

const path = require('path');
const web = require(path.join(__dirname, '../../tests/web/node_modules/chrome-remote-interface'));
const chromium = require('../../scripts/web/chromium.js');
const fs = require('fs');
const http = require('http');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const seconds = Number(process.argv[3] || 8);

function serve() {
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(siteDir, path.normalize(rel));
    if (!file.startsWith(siteDir) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const type = { '.wasm': 'application/wasm', '.js': 'text/javascript', '.html': 'text/html' }[path.extname(file)];
    res.writeHead(200, { 'Content-Type': type || 'application/octet-stream' });
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const launchChromium = () => chromium.launch({ prefix: 'tavrune-bench-', flags: ['--disable-gpu'] });

async function main() {
  const server = await serve();
  const browser = await launchChromium();
  const client = await web({ port: browser.port });
  const evaluate = async (expression) => {
    const { result, exceptionDetails } = await client.Runtime.evaluate({ expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(JSON.stringify(exceptionDetails));
    return result.value;
  };
  const run = (text) => evaluate('window.tavrune.runScript(' + JSON.stringify(text) + ')');
  try {
    await client.Page.enable();
    await client.Emulation.setDeviceMetricsOverride({ width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await client.Page.navigate({ url: 'http://127.0.0.1:' + server.address().port + '/' });
    await evaluate('new Promise(r => { const go = () => window.tavrune ? r() : setTimeout(go, 20); go(); })');
    await evaluate('window.tavrune.ready');
    const canvas = await evaluate('[canvas.width, canvas.height]');
    let outcome = await run('until GUI/ButtonPlay 600\nclick GUI/ButtonPlay\nuntil Level1/ButtonPlay 600\n' +
      'click Level1/ButtonPlay\nuntil GuiPlay/ButtonPlay 600\nclick GuiPlay/ButtonPlay\nuntil Paddle 600\nwait 30');
    if (!outcome.ok) throw new Error('level 1 did not start: ' + outcome.message);
    console.log('canvas ' + canvas.join(' x '));
    for (const rate of [1, 4]) {
      await client.Emulation.setCPUThrottlingRate({ rate });
      // Autoplay keeps the ball in play; the record starts once it runs.
      await run('autoplay on\nwait 30');
      await evaluate('window.tavrune.frameCost()');
      const measured = await evaluate(`new Promise(resolve => {
        const ball = () => window.tavrune.dump().then(t => {
          const walk = (o) => o.name === 'Ball' ? o : (o.children || []).map(walk).find(Boolean);
          const b = JSON.parse(t).objects.map(walk).find(Boolean);
          return b ? b.position : null;
        });
        let frames = 0, path = 0, last = null;
        const start = performance.now();
        const tick = () => { frames++; if (performance.now() - start < ${seconds * 1000}) requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
        const sample = () => ball().then(p => {
          if (p && last) path += Math.hypot(p[0] - last[0], p[1] - last[1]);
          last = p;
          if (performance.now() - start < ${seconds * 1000}) setTimeout(sample, 100);
          else window.tavrune.frameCost().then(cost => resolve({ cost, fps: frames / ${seconds}, speed: path / ${seconds} }));
        });
        sample();
      })`);
      console.log('cpu ' + rate + 'x: page work per frame ' + JSON.stringify(measured.cost) + ', ' +
        measured.fps.toFixed(1) + ' frames/s, ball ' + measured.speed.toFixed(1) + ' units/s of real time');
      await run('autoplay off');
    }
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
