// How soon a phone sees the game and how smoothly it plays, at 390x844 and
// pixel ratio 3: the first frame beside a bare WebGL 2 page of ours
// (web/bench) that clears and draws one triangle, and beside the same page
// made to fetch and compile the game's WebAssembly first (the floor for any
// page that carries this code), each opened cold (a fresh context: no cache
// of any kind) from the same server; and frame times over 10 s of play.
// These are printed as figures, not held to: a shared machine's timings wander.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const rounds = 5;
const playMs = 10000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

async function coldFirstFrame(ctx, url) {
  const context = await ctx.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate({ viewport: ctx.phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
    return await ctx.openGame(page, url);
  } finally {
    await context.close();
  }
}

export default async function (ctx) {
  // The bench page beside the game's WebAssembly (and its compressed copies).
  const benchDir = fs.mkdtempSync(path.join(os.tmpdir(), 'octaroll-bench-'));
  fs.copyFileSync(path.join(ctx.repoDir, 'web', 'bench', 'index.html'), path.join(benchDir, 'index.html'));
  const wasm = fs.readdirSync(ctx.buildDir).find((f) => /^octaroll\.[0-9a-f]{12}\.wasm$/.test(f));
  for (const f of fs.readdirSync(ctx.buildDir).filter((n) => n.startsWith(wasm))) {
    fs.copyFileSync(path.join(ctx.buildDir, f), path.join(benchDir, f));
  }
  const bench = await ctx.serve(benchDir);
  const game = [], plain = [], floor = [];
  try {
    for (let i = 0; i < rounds; ++i) {
      plain.push(await coldFirstFrame(ctx, bench.url));
      floor.push(await coldFirstFrame(ctx, `${bench.url}?wasm=${wasm}`));
      game.push(await coldFirstFrame(ctx, ctx.baseUrl));
    }
  } finally {
    await bench.close();
    fs.rmSync(benchDir, { recursive: true, force: true });
  }
  const ms = (xs) => Math.round(median(xs));
  const ratio = median(game) / median(plain);
  const floorRatio = median(floor) / median(plain);
  ctx.fact('firstFrameMs', ms(game));
  ctx.fact('bareFirstFrameMs', ms(plain));
  ctx.fact('codeFloorFirstFrameMs', ms(floor));
  ctx.fact('firstFrameRatio', Number(ratio.toFixed(2)));
  ctx.fact('codeFloorRatio', Number(floorRatio.toFixed(2)));
  ctx.note(`first frame (medians of ${rounds} cold starts each): the game ${ms(game)} ms, a bare WebGL 2 page `
    + `${ms(plain)} ms: ${ratio.toFixed(2)}x; the bare page fetching and compiling the game's WebAssembly `
    + `first ${ms(floor)} ms: ${floorRatio.toFixed(2)}x (game ${JSON.stringify(game.map(Math.round))}, `
    + `bare ${JSON.stringify(plain.map(Math.round))}, floor ${JSON.stringify(floor.map(Math.round))})`);

  const page = await ctx.newPhonePage();
  await ctx.openGame(page);
  await ctx.answerConsent(page);
  const drawing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await page.evaluate(() => {
    window.octarollFrameGaps = [];
    let last = performance.now();
    const tick = (t) => { window.octarollFrameGaps.push(t - last); last = t; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const until = Date.now() + playMs;
  await ctx.tapAsAdvised(page, '10 s of play', () => Date.now() > until, playMs + 5000);
  const gaps = (await page.evaluate(() => window.octarollFrameGaps)).slice(1);
  const p50 = percentile(gaps, 0.5), p95 = percentile(gaps, 0.95);
  ctx.fact('frameMsP50', Number(p50.toFixed(1)));
  ctx.fact('frameMsP95', Number(p95.toFixed(1)));
  ctx.fact('drawingBuffer', drawing.join('x'));
  ctx.note(`frame times over ${(playMs / 1000).toFixed(0)} s of play, drawing ${drawing.join('x')}: `
    + `median ${p50.toFixed(1)} ms, 95th percentile ${p95.toFixed(1)} ms (${gaps.length} frames)`);
}
