// Plays the browser build in headless Chromium as a phone would: answers the
// consent form with a tap, taps to play, watches the score rise, looks at the
// screen, reloads and checks that the stored values were kept. Any console
// error, failed request or page error fails the run.
//
//   node web-test.mjs BUILD_DIR [SHOTS_DIR]
// OCTAROLL_CHROMIUM names the browser (default: chromium on PATH).

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const buildDir = path.resolve(process.argv[2] || '../../build-web');
const shotsDir = path.resolve(process.argv[3] || path.join(buildDir, '..', 'build-web-obj', 'shots'));
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const limits = { firstFrameMs: 2000, gzipBytes: 2.5 * 1024 * 1024 };

const problems = [];
const facts = {};
const note = (line) => console.log(`web-test: ${line}`);

function findChromium() {
  if (process.env.OCTAROLL_CHROMIUM) return process.env.OCTAROLL_CHROMIUM;
  const found = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  const exe = found.stdout.trim();
  if (!exe) throw new Error('no chromium on PATH; install it (scripts/install-web-deps.sh) or set OCTAROLL_CHROMIUM');
  return exe;
}

// The page's files, on 127.0.0.1 only; nothing outside the build folder is served.
function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function gzipSize(file) {
  const out = spawnSync('gzip', ['-9c', file], { maxBuffer: 64 * 1024 * 1024 });
  return out.stdout.length;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function call(page, name) {
  return page.evaluate((fn) => Module.UTF8ToString(Module.ccall(fn, 'number', [], [])), name);
}
const summary = async (page) => JSON.parse(await call(page, 'octaroll_summary'));
const stored = async (page) => JSON.parse(await call(page, 'octaroll_stored_values'));
async function advice(page) {
  const text = await call(page, 'octaroll_take_advice');
  return text ? JSON.parse(text) : null;
}

async function waitFor(what, page, test, timeoutMs) {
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
async function tapAsAdvised(page, what, test, timeoutMs) {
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
      if (process.env.OCTAROLL_WEB_TRACE) note(`tap at ${at.x.toFixed(0)},${at.y.toFixed(0)} ${Date.now() - t0} ms after asking: ${JSON.stringify(await summary(page))}`);
    }
  }
}

// Whether a screenshot shows a picture: many colours over most of the
// screen, not one flat fill. Decoded by the browser itself.
async function looksDrawn(browser, png) {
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

async function shoot(browser, page, name) {
  const file = path.join(shotsDir, name);
  const png = await page.screenshot({ path: file });
  const look = await looksDrawn(browser, png);
  note(`${name}: ${look.colours} colours, the commonest covers ${(look.commonest * 100).toFixed(0)}%`);
  if (look.colours < 16 || look.commonest > 0.9) problems.push(`${name} looks blank (${JSON.stringify(look)})`);
  return file;
}

async function openGame(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.octarollFirstFrameAt', { timeout: 20000 });
  return page.evaluate('window.octarollFirstFrameAt');
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  for (const f of ['index.html', 'octaroll.js', 'octaroll.wasm', 'octaroll.data']) {
    if (!fs.existsSync(path.join(buildDir, f))) throw new Error(`${f} missing in ${buildDir}; run make web`);
  }
  facts.gzipBytes = ['index.html', 'octaroll.js', 'octaroll.wasm', 'octaroll.data']
    .map((f) => gzipSize(path.join(buildDir, f))).reduce((a, b) => a + b, 0);
  if (facts.gzipBytes > limits.gzipBytes) problems.push(`the page is ${facts.gzipBytes} bytes gzipped, over ${limits.gzipBytes}`);

  const server = await serve(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'octaroll-web-'));
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
    // A phone set to German (headless Chromium ignores --lang).
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de'] });
      Object.defineProperty(navigator, 'language', { get: () => 'de-DE' });
    });
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    page.on('response', (r) => {
      if (r.status() >= 400) problems.push(`${r.status()} for ${r.url()}`);
    });

    facts.firstFrameMs = Math.round(await openGame(page, url));
    note(`first frame ${facts.firstFrameMs} ms after the page started loading`);
    if (facts.firstFrameMs > limits.firstFrameMs) problems.push(`first frame after ${facts.firstFrameMs} ms, over ${limits.firstFrameMs}`);

    const drawing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (drawing[0] !== phone.width * phone.deviceScaleFactor || drawing[1] !== phone.height * phone.deviceScaleFactor) {
      problems.push(`the canvas draws ${drawing.join('x')} pixels, not the phone's screen at its pixel ratio`);
    }

    // The first visit asks for consent; a tap on the form answers it.
    await waitFor('the consent form', page, (s) => s.scene === 'Consent', 10000);
    await shoot(browser, page, 'consent.png');
    const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const language = await call(page, 'octaroll_language');
    if (language !== 'German') problems.push(`the browser speaks German, the game thinks ${language}`);
    await tapAsAdvised(page, 'leaving the consent form', (s) => s.scene !== 'Consent' && s.state === 'waiting', 20000);
    const audio = await audioState();
    if (audio !== 'running') problems.push(`sound is ${audio} after the first tap`);
    await sleep(1200);  // the tap-to-play prompt comes a second after the track
    await shoot(browser, page, 'waiting.png');

    // The sound switch in the top right corner is stored at once.
    const soundWas = (await stored(page)).soundOff || 0;
    await page.touchscreen.tap(phone.width * 0.883, phone.height * 0.054);
    await sleep(500);
    const soundNow = (await stored(page)).soundOff;
    if (soundNow === soundWas) problems.push(`a tap on the sound switch left "soundOff" at ${soundNow}`);

    const before = await stored(page);
    const target = 3;
    const started = Date.now();
    const run = await tapAsAdvised(page, `a score of ${target}`, (s) => s.score >= target, 60000);
    note(`score ${run.score} after ${((Date.now() - started) / 1000).toFixed(1)} s, ${run.frames} frames in all`);
    await shoot(browser, page, 'running.png');

    // Without taps the ball misses the next twist and the run ends.
    const end = await waitFor('the end of the run', page, (s) => s.state === 'fallen', 30000);
    await sleep(1500);
    await page.evaluate(() => Module.octarollPersisted());
    const kept = await stored(page);
    if (kept.score === undefined) {
      problems.push(`the game stored no best score at the end of the run (stored: ${JSON.stringify(kept)})`);
    } else if (kept.score < end.score) {
      problems.push(`the best score stored is ${kept.score}, the run scored ${end.score}`);
    }
    await shoot(browser, page, 'game-over.png');

    // A reload starts from the stored values and does not ask for consent again.
    facts.reloadFirstFrameMs = Math.round(await openGame(page, url));
    const again = await stored(page);
    for (const key of Object.keys(kept)) {
      if (JSON.stringify(again[key]) !== JSON.stringify(kept[key])) {
        problems.push(`after a reload "${key}" is ${JSON.stringify(again[key])}, was ${JSON.stringify(kept[key])}`);
      }
    }
    // The consent scene opens first and goes on by itself once the answer is known.
    let back;
    try {
      back = await waitFor('the game after a reload, without a tap', page, (s) => s.state === 'waiting', 20000);
    } catch (e) {
      const s = await summary(page);
      throw new Error(s.scene === 'Consent' ? 'the consent form came back after a reload' : e.message);
    }
    if (back.bestScore !== (kept.score || 0)) problems.push(`the game reads a best score of ${back.bestScore}, not ${kept.score}`);
    facts.storedAfterReload = again;

    // Turned on its side the screen keeps a portrait column, drawn at the
    // device's pixel ratio.
    await page.setViewport({ ...phone, width: phone.height, height: phone.width });
    await sleep(500);
    const side = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const wantH = phone.width * phone.deviceScaleFactor;
    if (side[1] !== wantH || Math.abs(side[0] / side[1] - 9 / 16) > 0.01) {
      problems.push(`on its side the canvas draws ${side.join('x')}, not a 9:16 column ${wantH} pixels high`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main()
  .catch((e) => problems.push(e.stack || String(e)))
  .finally(() => {
    note(`facts ${JSON.stringify(facts)}`);
    note(`screenshots in ${shotsDir}`);
    if (problems.length) {
      for (const p of problems) console.error(`web-test: FAIL ${p}`);
      process.exit(1);
    }
    note('passed');
  });
