// What every case of the page's test shares: the browser, a server for the
// build folder, a phone, and the ways a test plays (the consent tap, taps
// where the game advises, screenshots that must show a picture).

import { spawn, spawnSync } from 'node:child_process';
import path from 'node:path';

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const phoneAgent = 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile';
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function findChromium() {
  if (process.env.OCTAROLL_CHROMIUM) return process.env.OCTAROLL_CHROMIUM;
  const found = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  const exe = found.stdout.trim();
  if (!exe) throw new Error('no chromium on PATH; install it (scripts/install-web-deps.sh) or set OCTAROLL_CHROMIUM');
  return exe;
}

// The page's files, sent by the page's own server (web/serve.py) on
// 127.0.0.1. A case may serve another folder at the same address (a new
// build) or take the server off the network (nothing answers there).
export async function serve(root, repoDir) {
  const script = path.join(repoDir, 'web', 'serve.py');
  const state = { root: path.resolve(root), port: 0, proc: null };
  async function start() {
    const proc = spawn('python3', [script, '--dir', state.root, '--port', String(state.port), '--quiet'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    const line = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the page\'s server did not start within 10 s')), 10000);
      let out = '';
      proc.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) { clearTimeout(timer); resolve(out); }
      });
      proc.once('exit', (code) => { clearTimeout(timer); reject(new Error(`the page's server exited with ${code}`)); });
    });
    state.port = Number(/:(\d+)\//.exec(line)[1]);
    state.proc = proc;
  }
  async function stop() {
    const proc = state.proc;
    if (!proc) return;
    state.proc = null;
    const gone = new Promise((resolve) => proc.once('exit', resolve));
    proc.kill('SIGTERM');
    await gone;
  }
  await start();
  return {
    url: `http://127.0.0.1:${state.port}/`,
    async setRoot(dir) {
      if (path.resolve(dir) === state.root && state.proc) return;
      state.root = path.resolve(dir);
      await stop();
      await start();
    },
    async setOffline(down) {
      if (down) await stop();
      else if (!state.proc) await start();
    },
    close: stop,
  };
}

export async function call(page, name) {
  return page.evaluate((fn) => Module.UTF8ToString(Module.ccall(fn, 'number', [], [])), name);
}
export const summary = async (page) => JSON.parse(await call(page, 'octaroll_summary'));
export const stored = async (page) => JSON.parse(await call(page, 'octaroll_stored_values'));
export async function advice(page) {
  const text = await call(page, 'octaroll_take_advice');
  return text ? JSON.parse(text) : null;
}

export async function waitFor(what, page, test, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const s = await summary(page);
    if (test(s)) return s;
    if (Date.now() > until) throw new Error(`${what} did not happen within ${timeoutMs / 1000} s (last: ${JSON.stringify(s)})`);
    await sleep(50);
  }
}

// Taps where the game says a player would, until the test holds. The
// game's advice is read as often as the page answers: a jump has a window of
// about a tenth of a second.
export async function tapAsAdvised(page, what, test, timeoutMs, note) {
  const until = Date.now() + timeoutMs;
  let checked = 0;
  for (;;) {
    if (Date.now() - checked > 200) {
      const s = await summary(page);
      if (test(s)) return s;
      if (Date.now() > until) throw new Error(`${what} did not happen within ${timeoutMs / 1000} s (last: ${JSON.stringify(s)})`);
      checked = Date.now();
    }
    const t0 = Date.now();
    const at = await advice(page);
    if (at) {
      await page.touchscreen.tap(at.x, at.y);
      if (process.env.OCTAROLL_WEB_TRACE && note) note(`tap at ${at.x.toFixed(0)},${at.y.toFixed(0)} ${Date.now() - t0} ms after asking: ${JSON.stringify(await summary(page))}`);
    }
  }
}

// Whether a screenshot shows a picture: many colours over most of the
// screen, not one flat fill. Decoded by the browser itself.
export async function looksDrawn(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      const counts = new Map();
      let samples = 0;
      for (let i = 0; i < px.length; i += 4 * 97) {
        const key = (px[i] >> 3) * 1024 + (px[i + 1] >> 3) * 32 + (px[i + 2] >> 3);
        colours.add(key);
        counts.set(key, (counts.get(key) || 0) + 1);
        ++samples;
      }
      const commonest = Math.max(...counts.values()) / samples;
      return { colours: colours.size, commonest };
    }, Buffer.from(png).toString('base64'));
  } finally {
    await page.close();
  }
}

// Loads the page and waits for the game's first frame; returns when it came,
// in milliseconds after the page started loading.
export async function openGame(page, url, timeoutMs = 20000) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.octarollFirstFrameAt', { timeout: timeoutMs });
  return page.evaluate('window.octarollFirstFrameAt');
}
