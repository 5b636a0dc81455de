// Loading as a phone on a poor network sees it: a bar that fills as the
// code and data arrive, and, when a file fails to arrive, a card that says
// so with a button that tries again and then plays.

export default async function (ctx) {
  const { problem } = ctx;
  // The failed request below is the point of this case.
  const page = await ctx.newPhonePage({ quiet: true });
  page.on('pageerror', (e) => problem(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(() => {
    window.octarollBarSeen = [];
    new MutationObserver(() => {
      const bar = document.getElementById('bar');
      if (bar) window.octarollBarSeen.push(Number(bar.getAttribute('aria-valuenow')));
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuenow'] });
  });

  let failOnce = true;
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (failOnce && /\.wasm$/.test(r.url())) {
      failOnce = false;
      r.abort('connectionreset');
    } else {
      r.continue();
    }
  });
  await page.goto(ctx.baseUrl, { waitUntil: 'load' });
  await page.waitForFunction(() => !document.getElementById('status-button').hidden, { timeout: 15000 });
  const card = await page.evaluate(() => ({
    text: document.getElementById('status-text').textContent,
    button: document.getElementById('status-button').textContent,
  }));
  if (!/could not load/.test(card.text) || card.button !== 'Try again') problem(`a file that failed showed ${JSON.stringify(card)}`);
  await page.screenshot({ path: `${ctx.shotsDir}/load-failed.png` });

  const box = await (await page.$('#status-button')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction('window.octarollFirstFrameAt', { timeout: 20000 });
  const seen = await page.evaluate(() => window.octarollBarSeen);
  const rising = seen.length > 1 && seen.every((v, i) => i === 0 || v >= seen[i - 1] || v === 0);
  if (!rising || seen[seen.length - 1] !== 100) problem(`the bar went ${JSON.stringify(seen)}, not up to 100`);
  ctx.note(`a failed file showed "${card.text}"; after "Try again" the bar went ${seen.join(' ')} and the game started`);
  await ctx.waitFor('the consent form after a retry', page, (s) => s.scene === 'Consent', 10000);
}
