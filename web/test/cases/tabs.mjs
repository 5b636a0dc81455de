// Two tabs of the game: the second waits while the first plays, takes over
// when asked (the first saves and stops), and neither tab's store ever
// replaces progress the other made.

const cardSays = (page, words) => page.waitForFunction(
  (w) => { const t = document.getElementById('status-text'); return t && !document.getElementById('status').hidden && t.textContent.includes(w); },
  { timeout: 15000 }, words);

async function tapButton(page) {
  const box = await (await page.$('#status-button')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

export default async function (ctx) {
  const { problem } = ctx;
  const a = await ctx.newPhonePage();
  await ctx.openGame(a);
  await ctx.answerConsent(a);
  await ctx.playTo(a, 3);
  await ctx.waitFor('the end of the first tab\'s run', a, (s) => s.state === 'fallen', 30000);
  await a.evaluate(() => Module.octarollPersisted());
  const keptA = await ctx.stored(a);

  // A second tab while the first one plays: it says so and does not start.
  const b = await ctx.newPhonePage();
  await b.goto(ctx.baseUrl, { waitUntil: 'load' });
  await cardSays(b, 'Octaroll is open in another tab');
  await ctx.sleep(1000);
  if (await b.evaluate(() => Boolean(window.octarollFirstFrameAt))) problem('a second tab started the game while the first one played');
  await b.screenshot({ path: `${ctx.shotsDir}/tab-waiting.png` });

  // Play here: the first tab saves and stops, the second starts from what it stored.
  await tapButton(b);
  await b.waitForFunction('window.octarollFirstFrameAt', { timeout: 20000 });
  await cardSays(a, 'Octaroll is playing in another tab');
  const framesA = (await ctx.summary(a)).frames;
  const takenOver = await ctx.stored(b);
  for (const key of Object.keys(keptA)) {
    if (JSON.stringify(takenOver[key]) !== JSON.stringify(keptA[key])) {
      problem(`the tab that took over reads "${key}" as ${JSON.stringify(takenOver[key])}, the first tab stored ${JSON.stringify(keptA[key])}`);
    }
  }

  // A short run in the second tab; the first tab, asked to store again, must not.
  await ctx.waitFor('the game in the second tab', b, (s) => s.state === 'waiting', 20000);
  await ctx.playTo(b, 1);
  const endB = await ctx.waitFor('the end of the second tab\'s run', b, (s) => s.state === 'fallen', 30000);
  await ctx.sleep(1500);
  await b.evaluate(() => Module.octarollPersisted());
  await a.evaluate(() => { Module.octarollPersist(); return Module.octarollPersisted(); });
  if ((await ctx.summary(a)).frames !== framesA) problem('the first tab went on playing after it handed over');

  await ctx.openGame(b);
  const after = await ctx.stored(b);
  const want = { score: Math.max(keptA.score || 0, endB.score), gamesPlayed: (keptA.gamesPlayed || 0) + 1 };
  for (const [key, value] of Object.entries(want)) {
    if (after[key] !== value) problem(`after both tabs "${key}" is ${after[key]}, not ${value} (first tab ${JSON.stringify(keptA)}, second run ${endB.score})`);
  }
  ctx.fact('stored', after);
}
