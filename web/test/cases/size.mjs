// What a phone downloads before it plays: the page, its script, its
// WebAssembly and its data, in the brotli copies the server sends.

import fs from 'node:fs';
import path from 'node:path';

const limits = { brotliBytes: 1000000 };
const parts = [/^index\.html$/, /^octaroll\.[0-9a-f]{12}\.js$/, /^octaroll\.[0-9a-f]{12}\.wasm$/, /^octaroll\.[0-9a-f]{12}\.data$/];

export default async function (ctx) {
  const names = fs.readdirSync(ctx.buildDir);
  let brotli = 0, gzip = 0, raw = 0;
  const each = {};
  for (const part of parts) {
    const found = names.filter((n) => part.test(n));
    if (found.length !== 1) {
      ctx.problem(`the build has ${found.length} files like ${part} (${found.join(', ')}), not one`);
      continue;
    }
    const file = path.join(ctx.buildDir, found[0]);
    for (const ext of ['.br', '.gz']) {
      if (!fs.existsSync(file + ext)) ctx.problem(`${found[0]} has no ${ext} copy`);
    }
    const br = fs.statSync(file + '.br').size;
    each[found[0]] = br;
    brotli += br;
    gzip += fs.statSync(file + '.gz').size;
    raw += fs.statSync(file).size;
  }
  ctx.fact('brotliBytes', brotli);
  ctx.fact('gzipBytes', gzip);
  ctx.fact('rawBytes', raw);
  ctx.note(`the page is ${brotli} bytes in brotli (${JSON.stringify(each)}), ${gzip} in gzip, ${raw} as built`);
  if (brotli > limits.brotliBytes) ctx.problem(`the page is ${brotli} bytes in brotli, over ${limits.brotliBytes}`);
}
