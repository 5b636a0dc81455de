// After one visit the game starts and plays with the network off.

export default async function (ctx) {
  // Off the network the browser reports the failed update check of the
  // worker; only errors of the page itself count here.
  const page = await ctx.newPhonePage({ quiet: true });
  page.on('pageerror', (e) => ctx.problem(`page error: ${e.message}`));
  await ctx.openGame(page);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await ctx.answerConsent(page);

  await ctx.server.setOffline(true);
  try {
    const ms = await ctx.openGame(page);
    ctx.fact('offlineFirstFrameMs', Math.round(ms));
    ctx.note(`offline the first frame came after ${Math.round(ms)} ms`);
    await ctx.waitFor('the game offline', page, (s) => s.state === 'waiting', 20000);
    await ctx.playTo(page, 2);
    await ctx.shoot(page, 'offline.png');
  } finally {
    await ctx.server.setOffline(false);
  }
}
