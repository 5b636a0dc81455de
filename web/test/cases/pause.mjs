// A phone player's touch and pause, with real touches: a touch the browser
// cancels mid-press ends with no click and the next tap works; a run whose
// page is hidden and shown again waits for a tap with the ball where it was,
// and the tap that goes on does not jump.

export default async function (ctx) {
  const { phone, note, problem, sleep } = ctx;
  const page = await ctx.newPhonePage();
  await ctx.openGame(page);
  await ctx.answerConsent(page);
  await sleep(1300);  // the tap-to-play prompt comes a second after the track

  // Between the prompt's text and the buttons below it: only the prompt is there.
  const at = { x: phone.width * 0.5, y: phone.height * 0.42 };
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y }] });
  await sleep(150);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  await sleep(400);
  let s = await ctx.summary(page);
  if (s.state !== 'waiting') problem(`a cancelled touch on the prompt started the run (state ${s.state})`);
  await page.touchscreen.tap(at.x, at.y);
  s = await ctx.waitFor('the run after a tap that follows a cancelled touch', page,
    (r) => r.state === 'rolling' || r.state === 'jumping', 3000);
  note('a cancelled touch clicked nothing; the next tap started the run');

  // Another tab comes to the front: the game's page is hidden mid-run.
  const other = await ctx.newPhonePage({ quiet: true });
  await other.goto('about:blank');
  await other.bringToFront();
  const hidden = await page.evaluate(() => document.visibilityState);
  if (hidden !== 'hidden') {
    // A browser that keeps every tab visible: the page is told it hid.
    note(`the page reads '${hidden}' behind another tab; its hiding is played to it`);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  const away = await ctx.summary(page);
  if (!away.paused) problem(`hidden mid-run, the game did not pause (${JSON.stringify(away)})`);
  await sleep(1000);
  await page.bringToFront();
  await other.close();
  if (hidden !== 'hidden') {
    await page.evaluate(() => {
      delete document.visibilityState;
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }
  await sleep(1500);
  const back = await ctx.summary(page);
  if (!back.paused) problem('shown again, the run went on without a tap');
  if (back.ballZ !== away.ballZ) problem(`the ball moved from ${away.ballZ} to ${back.ballZ} while paused`);
  if (back.state !== away.state) problem(`the run went from ${away.state} to ${back.state} while paused`);
  await ctx.shoot(page, 'paused.png');

  await page.touchscreen.tap(at.x, at.y);
  const on = await ctx.waitFor('the run going on after a tap', page, (r) => !r.paused, 3000);
  if (on.state === 'jumping') problem('the tap that went on made the ball jump');
  await sleep(300);
  const later = await ctx.summary(page);
  if (!(later.ballZ > back.ballZ) && later.state !== 'fallen') problem(`after going on the ball stayed at ${later.ballZ}`);
  note(`paused at z ${away.ballZ.toFixed(2)} while hidden and shown; a tap went on without a jump`);
}
