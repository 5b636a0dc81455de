// Plays the browser build in headless Chromium as a phone would. Every file
// in cases/ is one case: `export default async function (ctx)`. Each case
// gets a browser context of its own (its own storage), so no case sees what
// another stored. Any console error, failed request or page error on a page
// a case opened fails that case, as does a problem it reports or a throw.
//
//   node web-test.mjs BUILD_DIR [OBJ_DIR]   (screenshots go to OBJ_DIR/shots)
// OCTAROLL_CHROMIUM names the browser (default: chromium on PATH);
// OCTAROLL_WEB_CASES=a,b runs only the cases of those names.
//
// ctx: { browser, context, baseUrl, server, repoDir, buildDir, objDir, shotsDir, phone,
//        newPhonePage(options), note(line), problem(line), fact(key, value),
//        serve(dir), sleep, call, summary, stored, advice, waitFor, openGame, shoot,
//        tapAsAdvised, answerConsent, playTo }

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import * as lib from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoDir = path.resolve(here, '..', '..');
const buildDir = path.resolve(process.argv[2] || path.join(repoDir, 'build-web'));
const objDir = path.resolve(process.argv[3] || path.join(buildDir, '..', 'build-web-obj'));
const shotsDir = path.join(objDir, 'shots');
const only = (process.env.OCTAROLL_WEB_CASES || '').split(',').filter(Boolean);
const facts = {};
const failed = [];

function makeContext(name, browser, context, server) {
  const tag = `web-test: [${name}]`;
  const problems = [];
  const opened = [];
  const note = (line) => console.log(`${tag} ${line}`);
  const problem = (line) => {
    problems.push(line);
    console.error(`${tag} FAIL ${line}`);
  };
  const ctx = {
    opened, name, browser, context, server, repoDir, buildDir, objDir, shotsDir, problems,
    baseUrl: server.url,
    phone: lib.phone,
    note, problem,
    fact: (key, value) => { facts[`${name}.${key}`] = value; },
    sleep: lib.sleep,
    call: lib.call, summary: lib.summary, stored: lib.stored, advice: lib.advice, waitFor: lib.waitFor,
    openGame: (page, url = server.url, timeoutMs) => lib.openGame(page, url, timeoutMs),
    // Another folder on a server of its own; the case closes it.
    serve: (dir) => lib.serve(dir, repoDir),
    tapAsAdvised: (page, what, test, timeoutMs) => lib.tapAsAdvised(page, what, test, timeoutMs, note),

    // A phone-sized tab in this case's context. Console errors, page errors,
    // failed requests and error statuses are problems unless `quiet`.
    // `languages` sets what the phone says it speaks.
    // `in` is another browser context (the browser's own: an incognito one
    // installs nothing).
    async newPhonePage({ languages, quiet = false, viewport = lib.phone, in: where = context } = {}) {
      const page = await where.newPage();
      if (where !== context) opened.push(page);
      await page.emulate({ viewport, userAgent: lib.phoneAgent });
      if (languages) {
        await page.evaluateOnNewDocument((langs) => {
          Object.defineProperty(navigator, 'languages', { get: () => langs });
          Object.defineProperty(navigator, 'language', { get: () => langs[0] });
        }, languages);
      }
      if (!quiet) {
        page.on('console', (m) => {
          if (m.type() === 'error') problem(`console error: ${m.text()}`);
        });
        page.on('pageerror', (e) => problem(`page error: ${e.message}`));
        page.on('requestfailed', (r) => problem(`request failed: ${r.url()}`));
        page.on('response', (r) => {
          if (r.status() >= 400) problem(`${r.status()} for ${r.url()}`);
        });
      }
      return page;
    },

    // A screenshot that must show a picture, not one flat fill.
    async shoot(page, file) {
      const full = path.join(shotsDir, file);
      const png = await page.screenshot({ path: full });
      const look = await lib.looksDrawn(browser, png);
      note(`${file}: ${look.colours} colours, the commonest covers ${(look.commonest * 100).toFixed(0)}%`);
      if (look.colours < 16 || look.commonest > 0.9) problem(`${file} looks blank (${JSON.stringify(look)})`);
      return full;
    },

    // The first visit asks for consent; taps on the form answer it and the
    // game waits for the first tap of a run.
    async answerConsent(page) {
      await lib.waitFor('the consent form', page, (s) => s.scene === 'Consent', 10000);
      return ctx.tapAsAdvised(page, 'leaving the consent form', (s) => s.scene !== 'Consent' && s.state === 'waiting', 20000);
    },

    // Plays a run until it scores `target`.
    async playTo(page, target, timeoutMs = 60000) {
      return ctx.tapAsAdvised(page, `a score of ${target}`, (s) => s.score >= target, timeoutMs);
    },
  };
  return ctx;
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  for (const f of ['index.html', 'sw.js', 'manifest.webmanifest']) {
    if (!fs.existsSync(path.join(buildDir, f))) throw new Error(`${f} missing in ${buildDir}; run make web`);
  }
  const casesDir = path.join(here, 'cases');
  let cases = fs.readdirSync(casesDir).filter((f) => f.endsWith('.mjs')).sort();
  if (only.length) cases = cases.filter((f) => only.includes(path.basename(f, '.mjs')));
  if (!cases.length) throw new Error(`no cases to run in ${casesDir}${only.length ? ` named ${only.join(',')}` : ''}`);

  const server = await lib.serve(buildDir, repoDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'octaroll-web-'));
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: lib.findChromium(), headless: true, args, userDataDir: profile });
  const stop = async () => {
    await browser.close().catch(() => {});
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  for (const sig of ['SIGINT', 'SIGTERM']) {
    process.once(sig, () => {
      console.error(`web-test: stopped by ${sig}`);
      stop().finally(() => process.exit(130));
    });
  }
  try {
    for (const file of cases) {
      const name = path.basename(file, '.mjs');
      const context = await browser.createBrowserContext();
      await server.setRoot(buildDir);
      await server.setOffline(false);
      const ctx = makeContext(name, browser, context, server);
      const started = Date.now();
      try {
        const run = (await import(path.join(casesDir, file))).default;
        await run(ctx);
      } catch (e) {
        ctx.problem(e.stack || String(e));
      } finally {
        for (const page of ctx.opened) await page.close().catch(() => {});
        await context.close().catch(() => {});
      }
      ctx.note(`${ctx.problems.length ? 'failed' : 'passed'} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
      if (ctx.problems.length) failed.push(name);
    }
  } finally {
    await stop();
  }
}

main()
  .catch((e) => {
    console.error(`web-test: FAIL ${e.stack || e}`);
    failed.push('the runner');
  })
  .finally(() => {
    console.log(`web-test: facts ${JSON.stringify(facts)}`);
    console.log(`web-test: screenshots in ${shotsDir}`);
    if (failed.length) {
      console.error(`web-test: FAILED: ${failed.join(', ')}`);
      process.exit(1);
    }
    console.log('web-test: passed');
  });
