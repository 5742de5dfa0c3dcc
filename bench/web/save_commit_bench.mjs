// How long a save in the browser takes to become durable: from the game's
// save (a hidden page) to the moment the browser reports the saves' commit
// on disk, and how much of it the page's own code spent. Headless Chromium
// on SwiftShader, on this machine; a benchmark, not a test.
//
//   node bench/web/save_commit_bench.mjs [SAVES]      (the site in build-web/site, or $COMMANDO_SITE)
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch, open_game, phone_page} from '../../web/browser/chromium.mjs';
import {SiteServer} from '../../web/browser/site_server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.COMMANDO_SITE || path.join(repo, 'build-web/site');
const saves = Number(process.argv[2] || 30);

const server = await new SiteServer([['/', site]]).start();
const browser = await launch();
try {
  const page = await phone_page(browser);
  await open_game(page, server.url('index.html?automation=1'));
  const times = await page.evaluate(async (count) => {
    const out = [];
    // A turn of the event loop, without setTimeout's clamping.
    const tick = () => new Promise((ok) => {
      const c = new MessageChannel();
      c.port1.onmessage = ok;
      c.port2.postMessage(0);
    });
    for (let i = 1; i <= count; i++) {
      const start = performance.now();
      window.commando.run('set pref probe ' + i);
      window.dispatchEvent(new Event('pagehide'));
      const returned = performance.now();
      while (!window.commando.run('expect durable probe ' + i).startsWith('ok')) await tick();
      out.push({durable: performance.now() - start, code: returned - start});
      await new Promise((ok) => setTimeout(ok, 50));
    }
    return out;
  }, saves);
  const figure = (key) => {
    const sorted = times.map((t) => t[key]).sort((a, b) => a - b);
    const at = (p) => sorted[Math.floor(p * (sorted.length - 1))].toFixed(1);
    return `median ${at(0.5)} ms, p90 ${at(0.9)} ms, max ${at(1)} ms`;
  };
  console.log(`${saves} saves, each a hidden page's pause and save`);
  console.log(`save to durable on disk:     ${figure('durable')}`);
  console.log(`of it in the page's code:    ${figure('code')} (the rest the frame never waits for)`);
} finally {
  await browser.close();
  await server.stop();
}
