// A new best keeps its run with the other progress: after a reload the
// waiting screen offers WATCH BEST RUN (reached with the keys: the focus
// ring, then Enter), which plays the run back changing nothing stored, and
// a tap leaves it for the waiting screen.

export default async function (ctx) {
  const { problem, note } = ctx;
  const page = await ctx.newPhonePage();
  await ctx.openGame(page);
  await ctx.answerConsent(page);
  await ctx.playTo(page, 2);
  const end = await ctx.waitFor('the best run kept', page, (s) => s.bestRunBytes > 0, 30000);
  note(`a best of ${end.bestScore}: its replay takes ${end.bestRunBytes} bytes`);
  ctx.fact('bestRunBytes', end.bestRunBytes);
  await page.evaluate(() => Module.octarollPersisted());

  // What the page stored is read back after a reload.
  await ctx.openGame(page);
  const back = await ctx.waitFor('the waiting screen after a reload', page, (s) => s.state === 'waiting', 20000);
  if (back.bestRunBytes !== end.bestRunBytes) problem(`after a reload the best run takes ${back.bestRunBytes} bytes, not ${end.bestRunBytes}`);
  const before = await ctx.stored(page);
  if (before.bestRunKept !== 1) problem(`the game stored no note of a kept run (stored: ${JSON.stringify(before)})`);
  await ctx.sleep(1200);  // the prompt and its buttons come a second after the track

  // Settings, sound, SHOP, then WATCH BEST RUN in reading order.
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press('Tab');
    await ctx.sleep(100);
  }
  await ctx.shoot(page, 'best-run-focused.png');
  await page.keyboard.press('Enter');
  await ctx.waitFor('the best run played back', page, (s) => s.watching && s.state === 'rolling', 20000);
  await ctx.sleep(800);
  await ctx.shoot(page, 'best-run-watched.png');

  await page.touchscreen.tap(ctx.phone.width / 2, ctx.phone.height / 2);
  await ctx.waitFor('the waiting screen after watching', page, (s) => !s.watching && s.state === 'waiting', 20000);
  const after = await ctx.stored(page);
  if (JSON.stringify(after) !== JSON.stringify(before)) {
    problem(`watching changed what is stored: ${JSON.stringify(before)} became ${JSON.stringify(after)}`);
  }
}
