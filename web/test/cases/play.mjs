// A first visit on a phone set to German: the consent form, the sound
// switch, a run to a score of 3 and its end, then a reload that keeps what
// was stored and does not ask again; turned on its side the screen keeps a
// portrait column.

const limits = { firstFrameMs: 2000 };
// The page draws at most two device pixels to the CSS pixel.
const drawnRatio = (phone) => Math.min(phone.deviceScaleFactor, 2);

export default async function (ctx) {
  const { phone, note, problem } = ctx;
  const page = await ctx.newPhonePage({ languages: ['de-DE', 'de'] });

  const firstFrameMs = Math.round(await ctx.openGame(page));
  ctx.fact('firstFrameMs', firstFrameMs);
  note(`first frame ${firstFrameMs} ms after the page started loading`);
  if (firstFrameMs > limits.firstFrameMs) problem(`first frame after ${firstFrameMs} ms, over ${limits.firstFrameMs}`);

  const drawing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  if (drawing[0] !== phone.width * drawnRatio(phone) || drawing[1] !== phone.height * drawnRatio(phone)) {
    problem(`the canvas draws ${drawing.join('x')} pixels, not the phone's screen at ${drawnRatio(phone)} pixels to the point`);
  }

  await ctx.waitFor('the consent form', page, (s) => s.scene === 'Consent', 10000);
  await ctx.shoot(page, 'consent.png');
  const language = await ctx.call(page, 'octaroll_language');
  if (language !== 'German') problem(`the browser speaks German, the game thinks ${language}`);
  await ctx.answerConsent(page);
  const fullScreen = await page.evaluate(() => Boolean(document.fullscreenElement));
  ctx.fact('fullScreenAfterFirstTap', fullScreen);
  if (!fullScreen) problem('the first tap did not take the page to full screen');
  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  if (audio !== 'running') problem(`sound is ${audio} after the first tap`);
  await ctx.sleep(1200);  // the tap-to-play prompt comes a second after the track
  await ctx.shoot(page, 'waiting.png');

  // The sound switch in the top right corner is stored at once.
  const soundWas = (await ctx.stored(page)).soundOff || 0;
  await page.touchscreen.tap(phone.width * 0.883, phone.height * 0.054);
  await ctx.sleep(500);
  const soundNow = (await ctx.stored(page)).soundOff;
  if (soundNow === soundWas) problem(`a tap on the sound switch left "soundOff" at ${soundNow}`);

  const started = Date.now();
  const run = await ctx.playTo(page, 3);
  note(`score ${run.score} after ${((Date.now() - started) / 1000).toFixed(1)} s, ${run.frames} frames in all`);
  await ctx.shoot(page, 'running.png');

  // Without taps the ball misses the next twist and the run ends.
  const end = await ctx.waitFor('the end of the run', page, (s) => s.state === 'fallen', 30000);
  await ctx.sleep(1500);
  await page.evaluate(() => Module.octarollPersisted());
  const kept = await ctx.stored(page);
  if (kept.score === undefined) {
    problem(`the game stored no best score at the end of the run (stored: ${JSON.stringify(kept)})`);
  } else if (kept.score < end.score) {
    problem(`the best score stored is ${kept.score}, the run scored ${end.score}`);
  }
  await ctx.shoot(page, 'game-over.png');

  // A reload starts from the stored values and does not ask for consent again.
  ctx.fact('reloadFirstFrameMs', Math.round(await ctx.openGame(page)));
  const again = await ctx.stored(page);
  for (const key of Object.keys(kept)) {
    if (JSON.stringify(again[key]) !== JSON.stringify(kept[key])) {
      problem(`after a reload "${key}" is ${JSON.stringify(again[key])}, was ${JSON.stringify(kept[key])}`);
    }
  }
  // The consent scene opens first and goes on by itself once the answer is known.
  let back;
  try {
    back = await ctx.waitFor('the game after a reload, without a tap', page, (s) => s.state === 'waiting', 20000);
  } catch (e) {
    const s = await ctx.summary(page);
    throw new Error(s.scene === 'Consent' ? 'the consent form came back after a reload' : e.message);
  }
  if (back.bestScore !== (kept.score || 0)) problem(`the game reads a best score of ${back.bestScore}, not ${kept.score}`);
  ctx.fact('storedAfterReload', again);

  // Turned on its side the phone asks to be turned upright (its buttons
  // would be too small to hit); under the card the game keeps a portrait
  // column.
  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await ctx.sleep(500);
  const side = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const wantH = phone.width * drawnRatio(phone);
  if (side[1] !== wantH || Math.abs(side[0] / side[1] - 9 / 16) > 0.01) {
    problem(`on its side the canvas draws ${side.join('x')}, not a 9:16 column ${wantH} pixels high`);
  }
  const upright = await page.evaluate(() => {
    const card = document.getElementById('upright');
    return getComputedStyle(card).display !== 'none' && card.textContent.trim();
  });
  if (!upright) problem('a phone on its side is not asked to turn upright');
  await page.screenshot({ path: `${ctx.shotsDir}/sideways.png` });
  await page.setViewport(phone);
  await ctx.sleep(300);
  if (await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display !== 'none')) {
    problem('the card to turn upright stays once the phone is upright');
  }
}
