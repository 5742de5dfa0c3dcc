// The site's costs on this machine, in headless Chromium on SwiftShader:
// its compressed size, the time from navigation to the first drawn frame on
// localhost, level 14's frame rate and frame times at a phone's 844x390 CSS
// pixels with a 1280x720 picture, and the wasm heap that mission needs.
// A benchmark, not a test: it prints the figures beside their goals, and
// where the time goes (the steps to the first frame, the main thread's share
// of a frame, the frame rate at a third of the pixels).
//
//   node bench/web/site_bench.mjs [SECONDS] [--ratio R] [--quality Q]... [--beside SITE]
//                                                (scripts/bench_site.sh says what each does)
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';
import {launch, open_game, phone_page, run} from '../../web/browser/chromium.mjs';
import {SiteServer} from '../../web/browser/site_server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.COMMANDO_SITE || path.join(repo, 'build-web/site');
const options = {ratios: [], qualities: [], beside: null, seconds: 10};
for (let k = 2; k < process.argv.length; ++k) {
  const word = process.argv[k];
  if (word === '--ratio') options.ratios.push(Number(process.argv[++k]));
  else if (word === '--quality') options.qualities.push(process.argv[++k]);
  else if (word === '--beside') options.beside = path.resolve(process.argv[++k]);
  else options.seconds = Number(word);
}
for (const q of options.qualities)
  if (!['auto', 'low', 'high'].includes(q)) throw new Error(`--quality ${q}: not auto, low or high`);
if (options.ratios.some((r) => !(r > 0))) throw new Error('--ratio takes a positive number');
const seconds = options.seconds;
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

// Milliseconds from navigation to the end of the first animation frame the
// game drew in, and the steps on the way there: the wasm compiled (and
// whether by streaming, which needs the server's application/wasm), the
// files downloaded, the game ready to play.
async function first_frame(browser, url) {
  const page = await phone_page(browser);
  await page.evaluateOnNewDocument(() => {
    const at = (window.commandoBench = {});
    const wrap = (name) => {
      const plain = WebAssembly[name];
      WebAssembly[name] = function(...args) {
        return plain.apply(this, args).then((result) => { at.wasm = performance.now(); at.how = name; return result; });
      };
    };
    wrap('instantiateStreaming');
    wrap('instantiate');
    new MutationObserver(() => {
      if (document.documentElement.dataset.commando === 'playing') at.playing = at.playing || performance.now();
    }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-commando']});  // no <html> yet
  });
  await page.goto(url, {waitUntil: 'load'});
  const ms = await page.evaluate(() => new Promise((done) => {
    const drawn = () => requestAnimationFrame(() => requestAnimationFrame((t) => done(t)));
    const wait = () => (document.documentElement.dataset.commando === 'playing' ? drawn() : setTimeout(wait, 5));
    wait();
  }));
  const steps = await page.evaluate(() => {
    const loaded = (name) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(name))?.responseEnd;
    const marks = Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('commando:'))
                                       .map((m) => [m.name.slice('commando:'.length), m.startTime]));
    return {...window.commandoBench, js: loaded('commando.js'), data: loaded('commando.data'),
            wasm_file: loaded('commando.wasm'), marks};
  });
  await page.close();
  return {ms, steps};
}

// Level 14 with the autoplayer at a phone's 844x390 CSS pixels; `ratio`
// device pixels a CSS pixel (720/390 gives the 1280x720 picture, letterboxed
// in a 19.5:9 screen).
// The Settings panel's quality button steps auto, low, high.
const kQualitySteps = {auto: 0, low: 1, high: 2};

async function level_fourteen(browser, url, ratio, quality = 'auto', label = '') {
  const page = await phone_page(browser, {width: 844, height: 390, deviceScaleFactor: ratio, isMobile: true,
                                          hasTouch: true, isLandscape: true});
  // Every WebGL call counted by name: what the renderer asks of the browser a frame.
  await page.evaluateOnNewDocument(() => {
    const calls = (window.commandoGlCalls = {});
    const proto = WebGL2RenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const plain = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof plain.value !== 'function') continue;
      proto[name] = function(...args) {
        calls[name] = (calls[name] || 0) + 1;
        return plain.value.apply(this, args);
      };
    }
  });
  await open_game(page, url);
  if (quality !== 'auto') {
    // The panel's Quality button steps auto, low, high; it is there once the
    // panel has come up.
    const must = async (line, tries = 1) => {
      let said = '';
      for (let k = 0; k < tries && (said = await run(page, line)) !== 'ok'; ++k) await sleep(100);
      if (said !== 'ok') throw new Error(`${line}: ${said}`);
    };
    await must('call Main_Menu.SettingPanal');
    for (let k = 0; k < kQualitySteps[quality]; ++k) await must('click @Quality', k ? 1 : 50);
    await must('call Main_Menu.ok_setting');
  }
  for (const line of ['call Main_Menu.playLevel 14']) console.assert((await run(page, line)) === 'ok', line);
  for (let i = 0; i < 100 && (await run(page, 'expect scene GamePlay')) !== 'ok'; ++i) await sleep(100);
  await sleep(1500);
  await run(page, 'click @ObjectiveOkButton');
  await run(page, 'kit autoplay on');
  await sleep(2000);
  const backing = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  // The page's main thread, sampled while the frames are timed: what it
  // spends in wasm and in JavaScript (the GL calls' glue and WebGL), and
  // how long it waits, which is the time the GPU process (SwiftShader here)
  // takes to draw.
  const cdp = await page.target().createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 1000});
  await cdp.send('Profiler.start');
  await page.evaluate(() => { for (const k of Object.keys(window.commandoGlCalls)) delete window.commandoGlCalls[k]; });
  const times = await page.evaluate((s) => new Promise((done) => {
    const stamps = [];
    const frame = (t) => {
      stamps.push(t);
      if (t - stamps[0] < s * 1000) requestAnimationFrame(frame);
      else done(stamps.slice(1).map((v, i) => v - stamps[i]));
    };
    requestAnimationFrame(frame);
  }), seconds);
  const {profile} = await cdp.send('Profiler.stop');
  const gl_calls = await page.evaluate(() => window.commandoGlCalls);
  const heap = await page.evaluate(() => Module.HEAP8.length);
  await page.close();
  const spent = {wasm: 0, idle: 0, other: 0};
  const kind = new Map(profile.nodes.map((n) => {
    const f = n.callFrame;
    return [n.id, f.functionName === '(idle)' ? 'idle' : /\.wasm$|^wasm:/.test(f.url) ? 'wasm' : 'other'];
  }));
  profile.samples.forEach((id, i) => { spent[kind.get(id)] += profile.timeDeltas[i] / 1000; });
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  console.log(`level 14${label}, canvas ${backing[0]}x${backing[1]} at 844x390 CSS px, quality ${quality}, ${seconds} s:`);
  console.log(`  ${(1000 / mean).toFixed(1)} fps, frame time p50 ${at(0.5).toFixed(2)} ms (${(1000 / at(0.5)).toFixed(1)} fps),` +
              ` p99 ${at(0.99).toFixed(2)} ms (goal: 60 fps, p99 at most 16.7 ms; on a phone's 2 cores at ratio 3:` +
              ' at least 55 fps at the median, p99 at most 25 ms)');
  const per_frame = (v) => (v / times.length).toFixed(1);
  console.log(`  main thread a frame: wasm ${per_frame(spent.wasm)} ms, JavaScript and WebGL calls ` +
              `${per_frame(spent.other)} ms, waiting ${per_frame(spent.idle)} ms`);
  const all = Object.values(gl_calls).reduce((a, b) => a + b, 0);
  const most = Object.entries(gl_calls).sort((a, b) => b[1] - a[1]).slice(0, 8);
  console.log(`  WebGL calls a frame: ${per_frame(all)} (${most.map(([k, v]) => `${k} ${per_frame(v)}`).join(', ')})`);
  console.log(`  wasm heap ${mb(heap)}`);
}

sizes();
const server = await new SiteServer([['/', site]]).start();
const browser = await launch();
try {
  const url = server.url('index.html?automation=1');
  const runs = [];
  for (let i = 0; i < 3; ++i) runs.push(await first_frame(browser, url));
  console.log(`navigation to first drawn frame: ${runs.map((r) => r.ms.toFixed(0) + ' ms').join(', ')} ` +
              '(the first load in a fresh profile, then two more; goal: at most 2000 ms)');
  const ms = (v) => (v === undefined ? '-' : v.toFixed(0));
  // The page's own marks: main called (the wasm, the files and the saves
  // all there), the session (level maps, saves opened), the window open
  // (WebGL context, shaders), the first frame drawn.
  for (const {steps: s} of runs) {
    const m = s.marks;
    console.log(`  commando.js ${ms(s.js)}, .data ${ms(s.data)}, .wasm ${ms(s.wasm_file)}, compiled ${ms(s.wasm)}` +
                ` (${s.how || '?'}), main ${ms(m.main)}, session ${ms(m.session)}, window ${ms(m.window)},` +
                ` playing ${ms(s.playing)}, first frame ${ms(m['first-frame'])} ms`);
  }
  // Without a ratio: the 1280x720 picture, then the same at one device
  // pixel a CSS pixel (a third of the pixels): what the frame rate gains
  // there is the cost of filling pixels.
  const ratios = options.ratios.length ? options.ratios : [720 / 390, 1];
  const qualities = options.qualities.length ? options.qualities : ['auto'];
  const other = options.beside && (await new SiteServer([['/', options.beside]]).start());
  try {
    for (const ratio of ratios)
      for (const quality of qualities) {
        await level_fourteen(browser, url, ratio, quality, other ? ' (this site)' : '');
        // The other build has its own settings, perhaps none of quality: as it is.
        if (other) await level_fourteen(browser, other.url('index.html?automation=1'), ratio, 'auto', ` (${options.beside})`);
      }
  } finally {
    if (other) await other.stop();
  }
} finally {
  await browser.close();
  await server.stop();
}
