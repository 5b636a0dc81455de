// How soon a phone sees the game and how smoothly it plays, at 390x844 and
// pixel ratio 3: the first frame beside a bare WebGL 2 page of ours
// (web/bench) that clears and draws one triangle, each opened cold (a fresh
// context: no cache of any kind), and frame times over 10 s of play. These
// are printed as figures, not held to: a shared machine's timings wander.

import path from 'node:path';

const rounds = 3;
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
  const bare = await ctx.serve(path.join(ctx.repoDir, 'web', 'bench'));
  const game = [], plain = [];
  try {
    for (let i = 0; i < rounds; ++i) {
      plain.push(await coldFirstFrame(ctx, bare.url));
      game.push(await coldFirstFrame(ctx, ctx.baseUrl));
    }
  } finally {
    await bare.close();
  }
  const ratio = median(game) / median(plain);
  ctx.fact('firstFrameMs', Math.round(median(game)));
  ctx.fact('bareFirstFrameMs', Math.round(median(plain)));
  ctx.fact('firstFrameRatio', Number(ratio.toFixed(2)));
  ctx.note(`first frame: the game ${Math.round(median(game))} ms, a bare WebGL 2 page ${Math.round(median(plain))} ms `
    + `(medians of ${rounds} cold starts each): ${ratio.toFixed(2)}x`);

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
