// A second build, once served, replaces the first whole at the next start:
// the start that finds it still plays the first build, the one after plays
// the second, with the network off, and no file of the first is asked for.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// The first build with its script changed: every name and the version differ.
function secondBuild(ctx, into) {
  const linked = path.join(into, 'linked');
  fs.cpSync(path.join(ctx.objDir, 'app', 'web', 'linked'), linked, { recursive: true });
  fs.appendFileSync(path.join(linked, 'octaroll.js'), '\n// the second build\n');
  const out = path.join(into, 'page');
  const made = spawnSync('python3', [path.join(ctx.repoDir, 'tools', 'finish_web.py'), linked,
    path.join(ctx.repoDir, 'web', 'page'), path.join(ctx.repoDir, 'app', 'desktop', 'icons'), out], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error(`the second build was not made: ${made.stderr}`);
  return out;
}

const build = (page) => page.evaluate(() => window.octarollBuild.js.url);
const cacheNames = (page) => page.evaluate(() => caches.keys());
const version = (dir) => /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

export default async function (ctx) {
  const { problem } = ctx;
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'octaroll-update-'));
  try {
    const second = secondBuild(ctx, tmp);
    const page = await ctx.newPhonePage({ quiet: true });
    page.on('pageerror', (e) => problem(`page error: ${e.message}`));
    await ctx.openGame(page);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const first = await build(page);

    await ctx.server.setRoot(second);
    await ctx.openGame(page);
    if (await build(page) !== first) problem('the start that found a new build did not play the build it had');
    const want = `octaroll-${version(second)}`;
    const until = Date.now() + 20000;
    let names = await cacheNames(page);
    while (!(names.length === 1 && names[0] === want) && Date.now() < until) {
      await ctx.sleep(200);
      names = await cacheNames(page);
    }
    if (!(names.length === 1 && names[0] === want)) problem(`the browser keeps ${JSON.stringify(names)}, not only ${want}`);

    await ctx.server.setOffline(true);
    const asked = [];
    page.on('request', (r) => asked.push(r.url()));
    await ctx.openGame(page);
    await ctx.waitFor('the second build offline', page, (s) => s.scene !== undefined, 20000);
    const now = await build(page);
    if (now === first) problem('the next start still played the first build');
    const secondFiles = new Set(fs.readdirSync(second));
    const stale = asked.filter((u) => u.startsWith('http')).map((u) => new URL(u).pathname.slice(1)).filter((n) => n && !secondFiles.has(n));
    if (stale.length) problem(`the second build's start asked for files it does not have: ${stale.join(', ')}`);
    ctx.note(`${first} was replaced by ${now}; cached: ${names.join(', ')}`);
  } finally {
    await ctx.server.setOffline(false);
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}
