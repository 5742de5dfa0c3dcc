// The site in real Chromium on a phone's screen with touch, as a player
// uses it: the menu tapped through to level 1, the thumb stick and the fire
// button, saves that survive a reload and a killed browser, a purchase paid
// for before the kill delivered after it, offline play through the service
// worker, an installable manifest, ?run= for scenarios, and a recording
// made with the Settings panel's Record button replayed on the desktop.
//
//   node --test web/browser/          (the site in build-web/site, or $COMMANDO_SITE)
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, afterEach, before, beforeEach, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {PHONE, launch, open_game, phone_page, run} from './chromium.mjs';
import {SiteServer} from './site_server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.COMMANDO_SITE || path.join(repo, 'build-web/site');
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// The desktop's program, for the saves that go between it and the site.
const desktop_program = () => [process.env.COMMANDO_DESKTOP, path.join(repo, 'build/commando'),
                               path.join(repo, 'build-asan/commando')].find((p) => p && existsSync(p));

// A scenario that cannot be read, beside the real ones.
const broken = mkdtempSync(path.join(os.tmpdir(), 'commando-scenarios-'));
writeFileSync(path.join(broken, 'broken.scn'), 'frames 1\nexpect scene Main_Menu\nno-such-word 3\n');

let server;
before(async () => {
  server = await new SiteServer([['/scenarios/', path.join(repo, 'tests/scenarios')], ['/broken/', broken],
                                 ['/', site]]).start();
});
after(() => server.stop());

// Polls a driver line until it answers ok.
async function until_ok(page, line, ms = 30000) {
  const end = Date.now() + ms;
  let answer;
  while (Date.now() < end) {
    answer = await run(page, line);
    if (answer.startsWith('ok')) return answer;
    await sleep(100);
  }
  assert.fail(`${line}: still ${answer}`);
}

// Polls the text screen until it shows what the pattern matches.
async function until_look(page, pattern, ms = 30000) {
  const end = Date.now() + ms;
  let screen;
  while (Date.now() < end) {
    screen = await run(page, 'look');
    if (pattern.test(screen)) return;
    await sleep(100);
  }
  assert.fail(`the screen never showed ${pattern}: ${screen}`);
}

// A finger's tap on the middle of the object, once it can be pressed.
async function tap(page, object) {
  await until_ok(page, `expect clickable ${object}`);
  const r = await page.evaluate((p) => window.commando.rect(p), object);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  await sleep(150);
}

// The number after "got" in a failed expectation: a way to read a value.
async function reading(page, line) {
  const answer = await run(page, line);
  const m = /got ([\d.]+)/.exec(answer);
  assert.ok(m, `${line}: ${answer}`);
  return Number(m[1]);
}

// The centre of the close button of a full-screen ad (its X, at the top
// right of the 1280x720 canvas, which the page letterboxes in its element).
async function ad_close_point(page) {
  return page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const k = Math.min(box.width / 1280, box.height / 720);
    return {x: box.left + (box.width - 1280 * k) / 2 + 1225 * k, y: box.top + (box.height - 720 * k) / 2 + 55 * k};
  });
}

// Does what may bring up an ad (Missions, a level chosen), waits until the
// game has done it (`done`, a driver line that then holds: a tap reaches
// the game a frame or two on), then closes the ad as a player does: a
// full-screen ad (the network's video or an interstitial) by a tap on its
// X, the menu's own cross-promotion by its exit button. A full-screen ad
// covers the menu and takes every tap meant for what lies under it until it
// is closed. The X is tapped at once: the site's ads end by themselves a
// few seconds on, and the X's place is the level's pause button's then.
async function past_ads(page, act, done) {
  await run(page, 'mark');
  await act();
  await until_ok(page, done);
  for (const kind of ['video', 'interstitial']) {
    if ((await run(page, `expect ad ${kind} 1`)).startsWith('ok')) {
      const x = await ad_close_point(page);
      await page.touchscreen.tap(x.x, x.y);
      await sleep(150);
      return;
    }
  }
  if ((await run(page, 'expect shown @CrossAd')).startsWith('ok')) await tap(page, '@CrossAd_Exit');
}

// Level 1 has started: its briefing is closed by its OK button, and the
// level's buttons come up.
async function close_briefing(page) {
  await until_ok(page, 'expect scene GamePlay');
  await tap(page, '@ObjectiveOkButton');
  await until_ok(page, 'expect hidden UI_Custom.ObjectiveDailoug', 10000);
  await until_ok(page, 'expect shown @GP_Buttons');
}

// From the main menu by taps, as window_test does with clicks, into level 1
// with its briefing closed.
async function tap_into_level_one(page) {
  await tap(page, '@Multi_Btn');
  await tap(page, '@selectBtn');
  await past_ads(page, () => tap(page, '@M_Btn'), 'expect shown Main_Menu.ModePanal');
  await tap(page, '@Mode1');
  await past_ads(page, () => tap(page, '@Level1'), 'expect log "value of i :1"');
  await close_briefing(page);
}

// Level 1 with its briefing closed: by the menu's taps when they got there,
// else straight from the menu.
async function ensure_level_one(page) {
  if ((await run(page, 'expect scene GamePlay')) === 'ok') return;
  await past_ads(page, () => run(page, 'call Main_Menu.playLevel 1'), 'expect log "value of i :1"');
  await close_briefing(page);
}

// Sends raw touch points, so that several fingers can be down at once (on
// one session: the browser keeps the fingers per session).
async function touches(page, type, points) {
  page.touch_session ??= await page.createCDPSession();
  await page.touch_session.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

// The same phone at one pixel a point: software GL draws the 3 million
// pixels of the phone's own density in a sixth of a second a frame here,
// and the checks below play in real time, where a page that answers a
// touch only frames later holds a finger for that long.
const LIGHT_PHONE = {...PHONE, deviceScaleFactor: 1};

describe('the game on a phone', () => {
  let browser, page;
  before(async () => {
    browser = await launch();
    page = await phone_page(browser, LIGHT_PHONE);
    await open_game(page, server.url('index.html?automation=1'));
  });
  after(() => browser.close());

  test('the menu is tapped through to level 1', async () => {
    await tap_into_level_one(page);
    assert.equal(await run(page, 'expect scene GamePlay'), 'ok');
    assert.equal(await run(page, 'expect shown @GP_Buttons'), 'ok');
  });

  test('the thumb stick moves the player, and stops when let go', async () => {
    await ensure_level_one(page);
    const target = '@EnemiesPack0/0';
    const start = await reading(page, `expect kit near ${target} 0`);
    const box = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
    const x = box.w * 0.2, y = box.h * 0.7;
    await touches(page, 'touchStart', [{x, y, id: 1}]);
    await touches(page, 'touchMove', [{x, y: y - 30, id: 1}]);
    await sleep(1500);
    await touches(page, 'touchEnd', []);
    const moved = await reading(page, `expect kit near ${target} 0`);
    assert.ok(Math.abs(moved - start) > 1, `the player stayed ${start} m from ${target} (now ${moved} m)`);
    await sleep(500);
    assert.equal(await reading(page, `expect kit near ${target} 0`), await reading(page, `expect kit near ${target} 0`));
  });

  test('a tap on Fire fires one round', async () => {
    await ensure_level_one(page);
    const magazine = async () => reading(page, 'expect kit ammo 999 999');
    const before_tap = await magazine();
    await until_ok(page, 'expect clickable @FireButton');
    const r = await page.evaluate(() => window.commando.rect('@FireButton'));
    const finger = {x: r.x + r.width / 2, y: r.y + r.height / 2, id: 5};
    // A quick tap, shorter than the rifle's shot interval: both sent at once.
    // (Each touch is answered only once the page has handled it, which on a
    // slow page is a frame or more: a touchEnd sent after the touchStart's
    // answer would hold the trigger for that long, and a held trigger fires
    // on.)
    await Promise.all([touches(page, 'touchStart', [finger]), touches(page, 'touchEnd', [])]);
    await sleep(800);
    assert.equal(await magazine(), before_tap - 1);
  });

  test('only the automation face steps nothing', async () => {
    assert.match(await run(page, 'frames 1'), /^error: frames is not for a game that plays in real time$/);
    assert.match(await run(page, 'no-such-word'), /^error: /);
    await assert.rejects(page.evaluate(() => window.commando.rect('@NoSuchThing')), /error: /);
  });
});

// The page keeps the canvas's box between changes of the window: a tap
// right after the window grows lands where the button is drawn at the new
// size (the picture's scale and its letterbox both change here).
describe('a window that changes size', () => {
  test('a tap right after the resize lands on the button under it', async () => {
    const browser = await launch();
    try {
      const page = await phone_page(browser, LIGHT_PHONE);
      await open_game(page, server.url('index.html?automation=1'));
      await until_ok(page, 'expect clickable @Multi_Btn');
      assert.equal(await run(page, 'expect hidden Main_Menu.weapon_panal'), 'ok');
      // The button's centre in the game's 1280x720 picture, and where that
      // is on the page at the canvas's present size.
      const picture = () => {
        const box = document.getElementById('canvas').getBoundingClientRect();
        const k = Math.min(box.width / 1280, box.height / 720);
        return {k, x: box.left + (box.width - 1280 * k) / 2, y: box.top + (box.height - 720 * k) / 2};
      };
      const centre = await page.evaluate((f) => {
        const p = eval(f)();
        const r = window.commando.rect('@Multi_Btn');
        return {x: (r.x + r.width / 2 - p.x) / p.k, y: (r.y + r.height / 2 - p.y) / p.k};
      }, `(${picture})`);
      await page.setViewport({...LIGHT_PHONE, width: 1280, height: 720});
      const at = await page.evaluate((f, c) => {
        const p = eval(f)();
        return {x: p.x + c.x * p.k, y: p.y + c.y * p.k};
      }, `(${picture})`, centre);
      await page.touchscreen.tap(at.x, at.y);
      await until_ok(page, 'expect shown Main_Menu.weapon_panal', 5000);
    } finally {
      await browser.close();
    }
  });
});

describe('the automation face', () => {
  test('exists only with ?automation=1', async () => {
    const browser = await launch();
    try {
      const page = await phone_page(browser);
      await page.goto(server.url('index.html'));
      await page.waitForFunction(() => document.documentElement.dataset.commando === 'playing', {timeout: 60000});
      assert.equal(await page.evaluate(() => typeof window.commando), 'undefined');
    } finally {
      await browser.close();
    }
  });
});

describe('scenarios from the site', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());

  const cases = [
    {file: 'scenarios/menu/fresh_start_to_mission.scn', title: '1 passed, 0 failed', errors: 0},
    {file: 'scenarios/no/such/file.scn', title: '0 passed, 1 failed', errors: 1},
    {file: 'broken/broken.scn', title: '0 passed, 1 failed', errors: 1},
  ];
  for (const c of cases) {
    test(`?run=${c.file} ends "${c.title}"`, async () => {
      const page = await phone_page(browser);
      await page.goto(server.url('index.html?run=' + c.file));
      await page.waitForFunction(() => /passed, \d+ failed$/.test(document.title), {timeout: 60000});
      assert.equal(await page.title(), c.title);
      assert.equal(page.console.filter((l) => /: error: /.test(l)).length, c.errors, page.console.join('\n'));
      assert.equal(page.console.at(-1), c.title);
      await page.close();
    });
  }
});

// The page is about to go: the game pauses and saves (a hidden tab, a
// locked phone, a closed page all come to this).
const page_hides = (page) => page.evaluate(() => window.dispatchEvent(new Event('pagehide')));

// Kills the whole browser as a phone's system kills it, and waits until it is gone.
async function kill_browser(browser) {
  const exited = new Promise((ok) => browser.process().once('exit', ok));
  browser.process().kill('SIGKILL');
  await exited;
}

// Runs `body(own)` in a browser of its own (own.browser), closed at the
// end; own.relaunch() kills it as a phone's system does and starts it
// again on the same profile.
async function in_own_browser(body) {
  const own = {browser: await launch()};
  own.relaunch = async () => {
    await kill_browser(own.browser);
    own.browser = await launch(own.browser.profile);
    return own.browser;
  };
  try {
    await body(own);
  } finally {
    await own.browser.close().catch(() => {});
  }
}

describe('saves in the browser', () => {
  // Durable means on disk: the browser is killed the moment the value is
  // reported durable, with nothing else done after it.
  test('a flushed value survives a reload and a browser killed with SIGKILL', async () => {
    let browser = await launch();
    const profile = browser.profile;
    try {
      let page = await phone_page(browser);
      await open_game(page, server.url('index.html?automation=1'));
      // Saved, and asked at once, before the browser could commit it.
      const at_once = await page.evaluate(() => {
        window.commando.run('set pref probe 42');
        window.dispatchEvent(new Event('pagehide'));
        return window.commando.run('expect durable probe 42');
      });
      assert.match(at_once, /^fail: .*got absent/, 'durable before the browser had it');
      await until_ok(page, 'expect durable probe 42', 10000);
      await page.reload();
      await open_game(page, page.url());
      assert.equal(await run(page, 'expect pref probe 42'), 'ok', 'after the reload');

      assert.equal(await run(page, 'set pref probe 43'), 'ok');
      await page_hides(page);
      await until_ok(page, 'expect durable probe 43', 10000);
      const troubles = (lines) => lines.filter((l) => /refused|damaged|moved|could not/.test(l));
      assert.deepEqual(troubles(page.console), [], 'nothing was refused or set aside');
      await kill_browser(browser);
      browser = await launch(profile);
      page = await phone_page(browser);
      await open_game(page, server.url('index.html?automation=1'));
      assert.equal(await run(page, 'expect pref probe 43'), 'ok', 'after the kill');
      assert.deepEqual(troubles(page.console), [], 'nothing was refused or set aside after the kill');
    } finally {
      await browser.close().catch(() => {});
    }
  });

  // One copy of the game on the saves: a second tab waits, says why, and
  // plays once the first is closed (a closing tab holds the saves a moment).
  test('a second tab waits for the first to close, then plays', async () => {
    const browser = await launch();
    try {
      const first = await phone_page(browser);
      await open_game(first, server.url('index.html?automation=1'));
      const second = await phone_page(browser);
      await second.goto(server.url('index.html?automation=1'), {waitUntil: 'load'});
      await second.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 30000});
      assert.equal(await second.evaluate(() => document.documentElement.dataset.commando), undefined, 'plays beside the first');
      assert.match(await second.evaluate(() => document.getElementById('notice').textContent), /open in another tab/);
      await first.close();
      await second.waitForFunction(() => window.commando && document.getElementById('loading').hidden, {timeout: 60000});
      assert.equal(await second.evaluate(() => document.getElementById('notice').hidden), true, 'the notice is gone');
      await until_ok(second, 'expect scene Main_Menu');
    } finally {
      await browser.close().catch(() => {});
    }
  });

  test('a purchase paid for just before the browser is killed is delivered at the next launch', async () => {
    let browser = await launch();
    const profile = browser.profile;
    try {
      let page = await phone_page(browser);
      await open_game(page, server.url('index.html?automation=1'));
      // A purchase asked for before the store has started is refused, as
      // on a phone: the tap waits for it.
      await until_ok(page, 'expect log "OnInitialized: PASS"');
      await tap(page, '@removeAdsButton');
      // The tap reaches the game a frame or more on; the store then asks.
      await until_look(page, /StoreDialog "Buy Remove ads/);
      // The store takes the payment; the page then stops dead before the
      // game's next frame could grant it, and the browser is killed.
      page.evaluate(() => {
        window.commando.run('sdk store purchased');
        for (;;) {}
      }).catch(() => {});
      // The store's record of the charge is committed by the browser's own
      // process, which the stopped page does not hold up; a loaded machine
      // may take a while to sync it.
      await sleep(3000);
      await kill_browser(browser);
      browser = await launch(profile);
      page = await phone_page(browser);
      await open_game(page, server.url('index.html?automation=1'));
      await until_ok(page, 'expect durable remove_ads 1');
      await until_ok(page, 'expect store pending 0');
    } finally {
      await browser.close().catch(() => {});
    }
  });

  // The site's quota used up (its cached files alone outgrow one byte): the
  // browser refuses every commit of the saves.
  test('a save the browser refuses is said, never reported durable, and carried by the next one', async () => {
    const browser = await launch();
    try {
      const page = await phone_page(browser);
      await open_game(page, server.url('index.html?automation=1'));
      const cdp = await page.createCDPSession();
      const origin = new URL(server.url()).origin;
      await cdp.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1});
      assert.equal(await run(page, 'set pref probe 5'), 'ok');
      await page_hides(page);
      const said = /Progress could not be saved \(the browser refused to keep the saves: QuotaExceededError/;
      for (let waited = 0; !page.console.some((l) => said.test(l)); waited += 100) {
        assert.ok(waited < 10000, 'no line about the refused save:\n' + page.console.join('\n'));
        await sleep(100);
      }
      assert.match(await run(page, 'expect durable probe 5'), /^fail: .*got absent/);
      await cdp.send('Storage.overrideQuotaForOrigin', {origin});
      await page_hides(page);
      await until_ok(page, 'expect durable probe 5', 10000);
    } finally {
      await browser.close();
    }
  });
});

// The page's IndexedDB as the game keeps it, read or written by a page of
// the same origin that is not the game.
async function saves_database(context, action, arg) {
  // Now and then, after a browser of another test has gone, Chromium answers
  // the first page asked of a fresh context with "Session with given id not
  // found"; asked again a moment later, it gives one.
  const page = await context.newPage().catch(async () => {
    await new Promise((ok) => setTimeout(ok, 500));
    return context.newPage();
  });
  try {
    await page.goto(server.url('manifest.webmanifest'));
    return await page.evaluate(async (f, a) => {
      const db = await new Promise((ok, fail) => {
        const open = indexedDB.open('commando-saves', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('items');
        open.onsuccess = () => ok(open.result);
        open.onerror = () => fail(open.error);
      });
      try {
        return await eval(f)(db, a);
      } finally {
        db.close();
      }
    }, action.toString(), arg);
  } finally {
    await page.close();
  }
}

// Puts each [key, value] (a value {bytes: [...]} as a Uint8Array).
const put_items = (db, items) => new Promise((ok, fail) => {
  const tx = db.transaction('items', 'readwrite');
  for (const [key, value] of items) tx.objectStore('items').put(value?.bytes ? new Uint8Array(value.bytes) : value, key);
  tx.oncomplete = ok;
  tx.onerror = () => fail(tx.error);
});
const item_keys = (db) => new Promise((ok) => {
  const r = db.transaction('items').objectStore('items').getAllKeys();
  r.onsuccess = () => ok(r.result);
});

describe('saves that outlive tabs and damaged or cleared storage', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());
  // Each test in a context of its own: its own storage, its own Web Locks.
  // A blank page keeps it open: Chromium may dispose of a context whose
  // last page closes.
  let context;
  beforeEach(async () => {
    context = await browser.createBrowserContext();
    await context.newPage();
  });
  afterEach(() => context.close());

  // What tab A saved while tab B waited for the lock is what B plays from,
  // and what B then saves is on disk: the browser is killed after it.
  test('a tab that waited for another goes on from what that tab saved: coins and a purchase', () => in_own_browser(async (own) => {
    const a = await phone_page(own.browser);
    await open_game(a, server.url('index.html?automation=1'));
    await until_ok(a, 'expect log "OnInitialized: PASS"');
    assert.equal(await run(a, 'set pref coins 100'), 'ok');
    await page_hides(a);
    await until_ok(a, 'expect durable coins 100', 10000);
    const b = await phone_page(own.browser);
    await b.goto(server.url('index.html?automation=1'), {waitUntil: 'load'});
    await b.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 30000});
    assert.match(await b.evaluate(() => document.getElementById('notice').textContent), /the game is open in another tab/i);
    await a.bringToFront();  // a tab in the background gets no touches
    assert.equal(await run(a, 'set pref coins 200'), 'ok');
    await page_hides(a);
    await until_ok(a, 'expect durable coins 200', 10000);
    await tap(a, '@removeAdsButton');
    await until_look(a, /StoreDialog "Buy Remove ads/);
    assert.equal(await run(a, 'sdk store purchased'), 'ok');
    await until_ok(a, 'expect durable remove_ads 1', 10000);
    await until_ok(a, 'expect store pending 0');
    await a.close();
    await b.bringToFront();
    await b.waitForFunction(() => window.commando && document.getElementById('loading').hidden, {timeout: 60000});
    assert.equal(await run(b, 'expect pref coins 200'), 'ok');
    assert.equal(await run(b, 'expect pref remove_ads 1'), 'ok');
    assert.equal(await run(b, 'set pref probe 1'), 'ok');
    await page_hides(b);
    await until_ok(b, 'expect durable probe 1', 10000);
    const after_kill = await phone_page(await own.relaunch());
    await open_game(after_kill, server.url('index.html?automation=1'));
    for (const line of ['expect pref coins 200', 'expect pref remove_ads 1', 'expect pref probe 1'])
      assert.equal(await run(after_kill, line), 'ok', line);
  }));

  const damaged = [
    {what: 'a folder record that is not JSON', items: [['commando-store/dir', '{"next": 3, "fi']],
     says: /commando-store\/dir is not a folder record/},
    {what: 'a folder record set to null', items: [['commando-store/dir', 'null']],
     says: /commando-store\/dir is not a folder record \(null\)/},
    {what: 'a chunk that is not base64',
     items: [['commando-store/dir', '{"next": 1, "files": {"prefs.sqlite3": {"size": 4, "chunks": [0]}}}'],
             ['commando-store/c0', '%%%%']],
     says: /commando-store\/c0, a part of prefs.sqlite3, is not base64/},
    {what: 'a missing chunk', items: [['commando-store/dir', '{"next": 1, "files": {"prefs.sqlite3": {"size": 4, "chunks": [0]}}}']],
     says: /commando-store\/c0, a part of prefs.sqlite3, is missing/},
    {what: 'a file that is not bytes', items: [['commando-files/prefs.sqlite3', 42]],
     says: /commando-files\/prefs.sqlite3 is not a file's bytes/},
  ];
  for (const c of damaged) {
    test(`damaged saves (${c.what}) are set aside with one line, and the game starts fresh`, async () => {
      await saves_database(context, put_items, c.items);
      const page = await phone_page(context);
      await open_game(page, server.url('index.html?automation=1'));
      const lines = page.console.filter((l) => /damaged/.test(l));
      assert.equal(lines.length, 1, page.console.join('\n'));
      assert.match(lines[0], c.says);
      assert.match(lines[0], /set them aside as commando-aside-\d{8}T\d{6}Z\/ in the page's storage and started fresh progress$/);
      assert.match(await page.evaluate(() => document.getElementById('log').textContent), /are damaged/, 'on the screen');
      assert.equal(await run(page, 'set pref probe 3'), 'ok');
      await page_hides(page);
      await until_ok(page, 'expect durable probe 3', 10000);
      await page.close();
      const keys = await saves_database(context, item_keys);
      // Each damaged key kept aside; the fresh store's own keys beside them.
      const aside = (key) => keys.some((k) => /^commando-aside-\d{8}T\d{6}Z\//.test(k) && k.endsWith('/' + key));
      for (const [key] of c.items) assert.ok(aside(key), `${key} set aside: ${keys}`);
      assert.ok(!keys.some((k) => k.startsWith('commando-store/')), `the damaged layout is gone: ${keys}`);
    });
  }

  // An older build kept each file as base64 chunks named by a folder record.
  test('saves in an older build\'s layout are taken over whole', async () => {
    let page = await phone_page(context);
    await open_game(page, server.url('index.html?automation=1'));
    assert.equal(await run(page, 'set pref probe 6'), 'ok');
    await page_hides(page);
    await until_ok(page, 'expect durable probe 6', 10000);
    await page.close();
    await saves_database(context, (db) => new Promise((ok, fail) => {
      const tx = db.transaction('items', 'readwrite');
      const objects = tx.objectStore('items');
      const keys = objects.getAllKeys(), values = objects.getAll();
      keys.onsuccess = () => values.onsuccess = () => {
        const dir = {next: 0, files: {}};
        keys.result.forEach((key, i) => {
          if (!key.startsWith('commando-files/')) return;
          const bytes = values.result[i], chunks = [];
          for (let at = 0; at < bytes.length; at += 65536) {
            objects.put(btoa(String.fromCharCode(...bytes.subarray(at, at + 65536))), 'commando-store/c' + dir.next);
            chunks.push(dir.next++);
          }
          dir.files[key.substring('commando-files/'.length)] = {size: bytes.length, chunks};
          objects.delete(key);
        });
        objects.put(JSON.stringify(dir), 'commando-store/dir');
      };
      tx.oncomplete = ok;
      tx.onerror = () => fail(tx.error);
    }));
    page = await phone_page(context);
    await open_game(page, server.url('index.html?automation=1'));
    assert.equal(await run(page, 'expect pref probe 6'), 'ok');
    assert.deepEqual(page.console.filter((l) => /damaged|refused|moved/.test(l)), []);
    await until_ok(page, 'expect durable probe 6', 10000);
    await page.close();
    const keys = await saves_database(context, item_keys);
    assert.ok(keys.includes('commando-files/prefs.sqlite3') && !keys.some((k) => k.startsWith('commando-store/')), keys);
  });

  // Export progress hands the player the store as a file; Import progress
  // takes one back, judged as a launch judges a store. Both ways between the
  // browser and the desktop's program.
  test('Export and Import progress: the desktop opens what the browser exports, and the reverse; a foreign file changes nothing',
       async (t) => {
    const desktop = desktop_program();
    if (!desktop) return t.skip('no desktop build (build/commando, or $COMMANDO_DESKTOP)');
    const files = mkdtempSync(path.join(os.tmpdir(), 'commando-progress-'));
    const page = await phone_page(context);
    await open_game(page, server.url('index.html?automation=1'));
    assert.equal(await run(page, 'set pref probe 8'), 'ok');
    await page_hides(page);
    await until_ok(page, 'expect durable probe 8', 10000);
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: files, browserContextId: context.id});
    assert.equal(await run(page, 'call Main_Menu.SettingPanal'), 'ok');
    await tap(page, '@ExportProgress');
    await cdp.detach();
    const exported = /^commando-progress-\d{4}-\d{2}-\d{2}\.sqlite3$/;
    let name;
    for (let waited = 0; !(name = readdirSync(files).find((f) => exported.test(f))); waited += 100) {
      assert.ok(waited < 10000, `no download: ${readdirSync(files)}\n` + page.console.join('\n'));
      await sleep(100);
    }
    const on_desktop = (store, scenario) => spawnSync(desktop, ['run', '--prefs', store, scenario], {
      encoding: 'utf8', env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}});
    const scenario = (text) => {
      const file = path.join(files, `s${readdirSync(files).length}.scn`);
      writeFileSync(file, text);
      return file;
    };
    const opened = on_desktop(path.join(files, name), scenario('expect pref probe 8\n'));
    assert.equal(opened.status, 0, opened.stdout + opened.stderr);

    const pick = async (on, file) => {
      const [chooser] = await Promise.all([on.waitForFileChooser({timeout: 10000}), tap(on, '@ImportProgress')]);
      await chooser.accept([file]);
    };
    const refuses = async (on, name, bytes, why) => {
      writeFileSync(path.join(files, name), bytes);
      await pick(on, path.join(files, name));
      const said = (l) => l.startsWith(`commando: ${name} `);
      for (let waited = 0; !on.console.some(said); waited += 100) {
        assert.ok(waited < 10000, on.console.join('\n'));
        await sleep(100);
      }
      assert.match(on.console.find(said), /^commando: \S+ is not this game's progress \(.*\); nothing was changed$/);
      assert.match(on.console.find(said), why);
      assert.equal(await run(on, 'expect pref probe 8'), 'ok');
    };
    await refuses(page, 'huge.sqlite3', Buffer.alloc(17 << 20), /\(17825792 bytes, more than 16777216\)/);
    // A third file chooser on one page never showed in headless Chromium
    // here: the rest on a page of its own.
    await page.close();
    const next = await phone_page(context);
    await open_game(next, server.url('index.html?automation=1'));
    assert.equal(await run(next, 'call Main_Menu.SettingPanal'), 'ok');
    // A page's first tap goes to full screen, which takes its user activation.
    await next.touchscreen.tap(5, 5);
    await refuses(next, 'notes.sqlite3', 'not a store\n', /\(.*database.*\)/);

    const made = path.join(files, 'desktop.sqlite3');
    const saved = on_desktop(made, scenario('set pref probe 9\nset pref name "from the desktop"\nrestart-app\n'));
    assert.equal(saved.status, 0, saved.stdout + saved.stderr);
    const reloaded = next.waitForNavigation({timeout: 30000});
    await pick(next, made);
    await reloaded;
    await open_game(next, next.url());
    assert.equal(await run(next, 'expect pref probe 9'), 'ok');
    assert.equal(await run(next, 'expect pref name "from the desktop"'), 'ok');
  });

  test('without IndexedDB the game plays and says on the screen that its progress will not be kept', async () => {
    const page = await phone_page(context);
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', {value: undefined}));
    await open_game(page, server.url('index.html?automation=1'));
    assert.match(await page.evaluate(() => document.getElementById('log').textContent),
                 /the game plays, but its progress will not be kept/);
    assert.equal(await run(page, 'set pref probe 4'), 'ok');
    await page_hides(page);
    await until_look(page, /./);
    for (let waited = 0; !page.console.some((l) => /Progress could not be saved/.test(l)); waited += 100) {
      assert.ok(waited < 10000, page.console.join('\n'));
      await sleep(100);
    }
    assert.match(await run(page, 'expect durable probe 4'), /^fail: .*got absent/);
    assert.equal(await run(page, 'expect scene Main_Menu'), 'ok');
  });

  // Written again means on disk again: the browser is killed once the save
  // after the clearing is reported durable.
  test('site data cleared under a running game: the next save writes everything again and asks to persist',
       () => in_own_browser(async (own) => {
    let page = await phone_page(own.browser);
    await page.evaluateOnNewDocument(() => {
      window.persist_asked = 0;
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.persist_asked++; return persist(); };
    });
    await open_game(page, server.url('index.html?automation=1'));
    assert.equal(await run(page, 'set pref before 1'), 'ok');
    await page_hides(page);
    await until_ok(page, 'expect durable before 1', 10000);
    const asked = await page.evaluate(() => window.persist_asked);
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', {origin: new URL(server.url()).origin, storageTypes: 'indexeddb'});
    assert.equal(await run(page, 'set pref after 2'), 'ok');
    await page_hides(page);
    await until_ok(page, 'expect durable after 2', 10000);
    assert.ok(page.console.some((l) => /cleared while the game ran/.test(l)), page.console.join('\n'));
    assert.equal(await page.evaluate(() => window.persist_asked), asked + 1);
    page = await phone_page(await own.relaunch());
    await open_game(page, server.url('index.html?automation=1'));
    assert.equal(await run(page, 'expect pref before 1'), 'ok');
    assert.equal(await run(page, 'expect pref after 2'), 'ok');
  }));
});

describe('the installed site', () => {
  test('the manifest makes it installable', async () => {
    const browser = await launch();
    try {
      const page = await phone_page(browser);
      await open_game(page, server.url('index.html?automation=1'));
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await page.createCDPSession();
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const {errors} = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });

  test('the site reloads offline through its service worker', async () => {
    const browser = await launch();
    try {
      const page = await phone_page(browser);
      await open_game(page, server.url('index.html?automation=1'));
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();  // now under the worker's control
      await open_game(page, page.url());
      assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller));
      // Offline for the page, through its own session: puppeteer's
      // setOfflineMode reaches for every worker the page started as well,
      // and fails on one that has just ended (the page's GPU warm-up). The
      // server's count below shows that nothing got past the service worker.
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1,
                                                          uploadThroughput: -1});
      const served = server.requests.length;
      await page.reload();
      await open_game(page, page.url());
      assert.equal(await run(page, 'expect scene Main_Menu'), 'ok');
      assert.equal(server.requests.length, served, 'nothing reached the server');
    } finally {
      await browser.close();
    }
  });
});

// The program that replays a recording on the desktop: $COMMANDO_BINARY, else
// the test command's sanitizer build or a by-hand build; else the same wasm's
// command line under node, which reads the same words.
function replayer() {
  if (process.env.COMMANDO_BINARY) return [process.env.COMMANDO_BINARY];
  for (const dir of ['build-asan', 'build', 'build-release']) {
    const binary = path.join(repo, dir, 'commando');
    if (existsSync(binary)) return [binary];
  }
  return [process.execPath, path.join(repo, 'build-web/node/commando.js')];
}

describe('a recording made in the browser', () => {
  test('the Record button downloads a scenario that the desktop replays to the same end', async () => {
    const browser = await launch();
    try {
      const page = await phone_page(browser, LIGHT_PHONE);
      await open_game(page, server.url('index.html?automation=1'));
      // What the page hands the player to download, kept to read back.
      await page.evaluate(() => {
        window.downloads = [];
        const make = URL.createObjectURL.bind(URL);
        URL.createObjectURL = (blob) => {
          window.downloads.push(blob);
          return make(blob);
        };
      });
      await tap(page, '@SettingsBtn');
      await tap(page, '@Record');  // the game launches afresh: the menu loads again
      await until_ok(page, 'expect hidden Main_Menu.setting_panal', 10000);
      await tap(page, '@SettingsBtn');
      await tap(page, '@FrameRateCounter');
      await tap(page, '@Record');
      await page.waitForFunction(() => window.downloads.length === 1, {timeout: 10000});
      const text = await page.evaluate(() => window.downloads[0].text());
      assert.match(text, /^launch seed \d+ platform \w+ ads auto store auto combat live day \d+$/m);
      assert.match(text, /^click @SettingsBtn\nframes \d+\nclick @FrameRateCounter\n/m);
      assert.doesNotMatch(text, /click @Record/);
      const file = path.join(broken, 'from-the-browser.scn');
      writeFileSync(file, text);
      const [program, ...first] = replayer();
      const replayed = execFileSync(program, [...first, 'run', file], {encoding: 'utf8'});
      assert.match(replayed, /^1 passed, 0 failed$/m, text);
    } finally {
      await browser.close();
    }
  });
});
