// What a phone needs to install the page: Chromium's own verdict, and the
// manifest's icons as drawn.

import fs from 'node:fs';
import path from 'node:path';

// Width and height from a PNG's header.
function pngSize(file) {
  const b = fs.readFileSync(file);
  if (b.toString('latin1', 1, 4) !== 'PNG') return null;
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
}

export default async function (ctx) {
  const { problem } = ctx;
  // Chromium installs nothing from an incognito context: this case uses the
  // browser's own.
  const page = await ctx.newPhonePage({ in: ctx.browser.defaultBrowserContext() });
  await ctx.openGame(page);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  ctx.fact('installabilityErrors', installabilityErrors);
  if (installabilityErrors.length) problem(`Chromium will not install the page: ${JSON.stringify(installabilityErrors)}`);
  const manifest = await cdp.send('Page.getAppManifest');
  if (manifest.errors.length) problem(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);
  const parsed = JSON.parse(manifest.data);
  for (const icon of parsed.icons) {
    const size = pngSize(path.join(ctx.buildDir, icon.src));
    if (size !== icon.sizes) problem(`${icon.src} is ${size}, the manifest says ${icon.sizes}`);
  }
  if (!parsed.icons.some((i) => i.purpose === 'maskable')) problem('the manifest has no maskable icon');
  const favicon = await page.evaluate(() => fetch('favicon.ico').then((r) => r.ok && r.headers.get('content-type')));
  if (favicon !== 'image/x-icon') problem(`favicon.ico came as ${favicon}`);
  await cdp.detach();
}
