// Debian's Chromium (or CHROME_PATH), headless, for the page's tests and benchmarks: WebGL drawn by
// SwiftShader, no traffic of Chromium's own (the machine may have no network), a profile folder of
// its own that stop() removes, and its DevTools port.
// launch({ prefix, flags }) answers with {child, port, profile}; `flags` are added to the common ones
// (the browser test and the frame benchmark add --disable-gpu, as they always measured with it).
'use strict';

const { spawn, execSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const CommonFlags = ['--headless', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-default-apps', '--disable-extensions',
  '--use-gl=swiftshader', '--enable-unsafe-swiftshader'];

function executable() {
  if (process.env.CHROME_PATH) return process.env.CHROME_PATH;
  return execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
}

function launch({ prefix = 'tavrune-chromium-', flags = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const args = [...CommonFlags, ...flags, '--user-data-dir=' + profile, '--remote-debugging-port=0', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const child = spawn(executable(), args, { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + text)), 30000);
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve({ child, port: Number(m[1]), profile });
      }
    });
    child.on('exit', (code) => reject(new Error('Chromium exited (' + code + '):\n' + text)));
  });
}

// Ends Chromium (waiting up to 5 s for it to go) and removes its profile.
async function stop(browser) {
  await new Promise((resolve) => {
    browser.child.once('exit', resolve);
    browser.child.kill();
    setTimeout(resolve, 5000);
  });
  try {
    fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 3 });
  } catch (e) {
    // Chromium may still be writing its profile; a temporary folder left behind is harmless.
  }
}

module.exports = { launch, stop, executable };
