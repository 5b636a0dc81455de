// What a phone downloads: the page, its script, its WebAssembly and its data.

import path from 'node:path';

const limits = { gzipBytes: 2.5 * 1024 * 1024 };

export default async function (ctx) {
  const files = ['index.html', 'octaroll.js', 'octaroll.wasm', 'octaroll.data'];
  const gzipBytes = files.map((f) => ctx.gzipSize(path.join(ctx.buildDir, f))).reduce((a, b) => a + b, 0);
  ctx.fact('gzipBytes', gzipBytes);
  ctx.note(`the page is ${gzipBytes} bytes gzipped`);
  if (gzipBytes > limits.gzipBytes) ctx.problem(`the page is ${gzipBytes} bytes gzipped, over ${limits.gzipBytes}`);
}
