// The page judged by Lighthouse (pinned in the lock file) in a Chromium of
// its own, as a phone: accessibility, best practices and SEO must all be
// perfect. Each audit that falls short is named.

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { findChromium } from '../lib.mjs';

const categories = ['accessibility', 'best-practices', 'seo'];

export default async function (ctx) {
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chrome = await chromeLauncher.launch({ chromePath: findChromium(), chromeFlags: flags, logLevel: 'silent' });
  try {
    const result = await lighthouse(ctx.baseUrl, { port: chrome.port, onlyCategories: categories, logLevel: 'error', maxWaitForLoad: 45000 });
    const lhr = result.lhr;
    if (lhr.runtimeError) ctx.problem(`Lighthouse could not judge the page: ${lhr.runtimeError.message}`);
    for (const id of categories) {
      const category = lhr.categories[id];
      ctx.fact(id, category.score);
      ctx.note(`${category.title}: ${category.score}`);
      if (category.score !== 1) {
        const short = category.auditRefs.map((r) => lhr.audits[r.id])
          .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'notApplicable')
          .map((a) => `${a.id} (${a.title})`);
        ctx.problem(`Lighthouse gives ${id} ${category.score}: ${short.join('; ')}`);
      }
    }
  } finally {
    await chrome.kill();
  }
}
