// The site's costs on this machine, in headless Chromium on SwiftShader:
// its compressed size, the time from navigation to the first drawn frame on
// localhost, level 14's frame rate and frame times at a phone's 844x390 CSS
// pixels with a 1280x720 picture, and the wasm heap that mission needs.
// A benchmark, not a test: it prints the figures beside their goals.
//
//   node bench/web/site_bench.mjs [SECONDS]      (scripts/bench_site.sh)
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';
import {launch, open_game, phone_page, run} from '../../web/browser/chromium.mjs';
import {SiteServer} from '../../web/browser/site_server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.COMMANDO_SITE || path.join(repo, 'build-web/site');
const seconds = Number(process.argv[2] || 10);
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function sizes() {
  let total = 0;
  for (const name of ['commando.wasm', 'commando.js', 'commando.data']) {
    const raw = readFileSync(path.join(site, name));
    const packed = gzipSync(raw, {level: 9}).length;
    total += packed;
    console.log(`${name.padEnd(14)} ${mb(raw.length).padStart(9)}, gzip ${mb(packed)}`);
  }
  console.log(`site, gzip     ${mb(total)} (goal: at most 5 MB)`);
}

// Milliseconds from navigation to the end of the first animation frame the game drew in.
async function first_frame(browser, url) {
  const page = await phone_page(browser);
  await page.goto(url, {waitUntil: 'load'});
  const ms = await page.evaluate(() => new Promise((done) => {
    const drawn = () => requestAnimationFrame(() => requestAnimationFrame((t) => done(t)));
    const wait = () => (document.documentElement.dataset.commando === 'playing' ? drawn() : setTimeout(wait, 5));
    wait();
  }));
  await page.close();
  return ms;
}

async function level_fourteen(browser, url) {
  // 844x390 CSS pixels whose height holds 720 device pixels: the 1280x720
  // picture, letterboxed in a 19.5:9 screen.
  const page = await phone_page(browser, {width: 844, height: 390, deviceScaleFactor: 720 / 390, isMobile: true,
                                          hasTouch: true, isLandscape: true});
  await open_game(page, url);
  for (const line of ['call Main_Menu.playLevel 14']) console.assert((await run(page, line)) === 'ok', line);
  for (let i = 0; i < 100 && (await run(page, 'expect scene GamePlay')) !== 'ok'; ++i) await sleep(100);
  await sleep(1500);
  await run(page, 'click @ObjectiveOkButton');
  await run(page, 'kit autoplay on');
  await sleep(2000);
  const backing = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const times = await page.evaluate((s) => new Promise((done) => {
    const stamps = [];
    const frame = (t) => {
      stamps.push(t);
      if (t - stamps[0] < s * 1000) requestAnimationFrame(frame);
      else done(stamps.slice(1).map((v, i) => v - stamps[i]));
    };
    requestAnimationFrame(frame);
  }), seconds);
  const heap = await page.evaluate(() => Module.HEAP8.length);
  await page.close();
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  console.log(`level 14, canvas ${backing[0]}x${backing[1]} at 844x390 CSS px, ${seconds} s:`);
  console.log(`  ${(1000 / mean).toFixed(1)} fps, frame time p50 ${at(0.5).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms` +
              ' (goal: 60 fps, p99 at most 16.7 ms)');
  console.log(`  wasm heap ${mb(heap)}`);
}

sizes();
const server = await new SiteServer([['/', site]]).start();
const browser = await launch();
try {
  const url = server.url('index.html?automation=1');
  const runs = [];
  for (let i = 0; i < 3; ++i) runs.push(await first_frame(browser, url));
  console.log(`navigation to first drawn frame: ${runs.map((v) => v.toFixed(0) + ' ms').join(', ')} (goal: at most 2000 ms)`);
  await level_fourteen(browser, url);
} finally {
  await browser.close();
  await server.stop();
}
