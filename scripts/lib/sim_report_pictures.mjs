// Each chart section of a commando-sim report as a PNG, and the findings
// table as text, for the README:
//   node scripts/lib/sim_report_pictures.mjs REPORT.html DIR
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {launch} from '../../web/browser/chromium.mjs';

const [report, dir] = process.argv.slice(2);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 900});
  await page.goto(pathToFileURL(path.resolve(report)).href, {waitUntil: 'load'});
  for (const section of await page.$$('section')) {
    const id = await section.$eval('canvas', (c) => c.id);
    await section.screenshot({path: path.join(dir, `${id}.png`)});
    console.log(`wrote ${path.join(dir, id + '.png')}`);
  }
  const findings = await page.$eval('#findings', (t) =>
    [...t.rows].slice(1).map((r) => [...r.cells].map((c) => c.textContent).join(': ')).join('\n'));
  const intro = await page.$eval('p', (p) => p.textContent);
  writeFileSync(path.join(dir, 'findings.txt'), `${intro}\n${findings}\n`);
  console.log(`${intro}\n${findings}`);
} finally {
  await browser.close();
}
