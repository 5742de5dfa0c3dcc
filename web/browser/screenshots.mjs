// The README's pictures of the site on two phone shapes, in headless
// Chromium: a 19.5:9 phone (844x390 CSS pixels at 3x) and a 4:3 tablet
// (1024x768 at 2x), each in level 1 with its thumb stick held.
//
//   node web/browser/screenshots.mjs [OUT_DIR]     (default docs/screenshots)
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch, open_game, phone_page, run} from './chromium.mjs';
import {SiteServer} from './site_server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const out = process.argv[2] || path.join(repo, 'docs/screenshots');
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const shapes = [
  {file: 'phone_19_5x9.png', viewport: {width: 844, height: 390, deviceScaleFactor: 3}},
  {file: 'tablet_4x3.png', viewport: {width: 1024, height: 768, deviceScaleFactor: 2}},
];

const server = await new SiteServer([['/', process.env.COMMANDO_SITE || path.join(repo, 'build-web/site')]]).start();
const browser = await launch();
try {
  for (const shape of shapes) {
    const page = await phone_page(browser, {...shape.viewport, isMobile: true, hasTouch: true, isLandscape: true});
    await open_game(page, server.url('index.html?automation=1'));
    await run(page, 'call Main_Menu.playLevel 1');
    for (let i = 0; i < 100 && (await run(page, 'expect scene GamePlay')) !== 'ok'; ++i) await sleep(100);
    await sleep(1500);
    await run(page, 'click @ObjectiveOkButton');
    await sleep(2500);
    const cdp = await page.createCDPSession();
    const x = shape.viewport.width * 0.18, y = shape.viewport.height * 0.72;
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: x + 14, y: y - 26, id: 1}]});
    await sleep(400);
    await page.screenshot({path: path.join(out, shape.file)});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await page.close();
    console.log('wrote', path.join(out, shape.file));
  }
} finally {
  await browser.close();
  await server.stop();
}
