// Opens a report.html of commando-sim in Debian's Chromium, headless, with
// the network cut off, and checks that it raised no page error and that
// every chart drew: each Chart.js instance has data, and its canvas holds
// pixels that are not blank.
//
//   node tests/sim/report_in_chromium.mjs REPORT.html
// Exits 0 when all hold, 1 when one does not, 77 when Chromium or
// puppeteer-core is missing (CTest reports a skip).
import path from 'node:path';
import {pathToFileURL} from 'node:url';

let chromium;
try {
  chromium = await import('../../web/browser/chromium.mjs');
  chromium.chromium_path();
} catch (e) {
  console.log(`skipped: ${e.message.split('\n')[0]}`);
  process.exit(77);
}

const EXPECTED = ['coins', 'funnel', 'guns', 'levels', 'ads', 'playing'];
const file = process.argv[2];
const browser = await chromium.launch();
let failures = [];
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // Nothing but the file itself may load: the report must open offline.
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().startsWith('file:') ? r.continue() : (errors.push('request ' + r.url()), r.abort())));
  await page.setViewport({width: 1200, height: 900});
  await page.goto(pathToFileURL(path.resolve(file)).href, {waitUntil: 'load'});
  const charts = await page.evaluate(() => (window.reportCharts || []).map((c) => {
    const canvas = c.canvas;
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let painted = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) ++painted;
    const points = c.data.datasets.reduce((n, d) => n + d.data.length, 0);
    return {id: canvas.id, datasets: c.data.datasets.length, points, painted};
  }));
  failures = errors.map((e) => `page error: ${e}`);
  const ids = charts.map((c) => c.id);
  if (JSON.stringify(ids) !== JSON.stringify(EXPECTED)) failures.push(`charts ${ids.join(',')}, expected ${EXPECTED.join(',')}`);
  for (const c of charts) {
    if (c.datasets === 0 || c.points === 0) failures.push(`${c.id}: no data`);
    if (c.painted < 1000) failures.push(`${c.id}: canvas nearly blank (${c.painted} pixels drawn)`);
  }
  for (const c of charts) console.log(`${c.id}: ${c.datasets} datasets, ${c.points} points, ${c.painted} pixels drawn`);
} finally {
  await browser.close();
}
for (const f of failures) console.log(`fail: ${f}`);
console.log(`${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
process.exit(failures.length ? 1 : 0);
