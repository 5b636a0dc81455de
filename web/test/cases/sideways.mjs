// A phone turned on its side mid-run: the card to turn it upright covers the
// game and the run stands still as on a hidden page (the ball stays where it
// was, a tap on the card does nothing); upright again, the game waits on its
// pause screen, and the tap that goes on does not jump.

export default async function (ctx) {
  const { phone, problem, sleep } = ctx;
  const page = await ctx.newPhonePage();
  await ctx.openGame(page);
  await ctx.answerConsent(page);
  await ctx.tapAsAdvised(page, 'a run', (s) => s.state === 'rolling' || s.state === 'jumping', 10000);

  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await page.waitForFunction(() => !document.getElementById('upright').hidden, { timeout: 3000 })
    .catch(() => problem('on its side the phone is not asked to turn upright'));
  const away = await ctx.summary(page);
  if (away.state !== 'rolling' && away.state !== 'jumping') problem(`the run was over before the phone turned (${away.state})`);
  await page.touchscreen.tap(phone.height / 2, phone.width / 2);
  await sleep(1000);
  const side = await ctx.summary(page);
  if (side.ballZ !== away.ballZ || side.state !== away.state) {
    problem(`on its side the run went from ${away.state} z ${away.ballZ} to ${side.state} z ${side.ballZ}`);
  }

  await page.setViewport(phone);
  await sleep(1000);
  const back = await ctx.summary(page);
  if (await page.evaluate(() => !document.getElementById('upright').hidden)) problem('upright again, the card stays');
  if (!back.paused) problem('upright again, the run went on without a tap');
  if (back.ballZ !== away.ballZ || back.state !== away.state) {
    problem(`upright again the run is at ${back.state} z ${back.ballZ}, not ${away.state} z ${away.ballZ}`);
  }
  await ctx.shoot(page, 'paused-upright.png');

  // The pause screen's prompt: between the prompt's text and the buttons.
  await page.touchscreen.tap(phone.width * 0.5, phone.height * 0.42);
  const on = await ctx.waitFor('the run going on after a tap', page, (s) => !s.paused, 3000);
  if (on.state === 'jumping') problem('the tap that went on made the ball jump');
  await sleep(300);
  const later = await ctx.summary(page);
  if (!(later.ballZ > back.ballZ) && later.state !== 'fallen') problem(`after going on the ball stayed at ${later.ballZ}`);
  ctx.note(`on its side the run stood still at z ${away.ballZ.toFixed(2)} under the card; upright it waited paused, and a tap went on without a jump`);
}
