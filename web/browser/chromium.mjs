// Debian's Chromium, headless, driven by puppeteer-core: WebGL2 on
// SwiftShader, nothing that reaches outside the machine, a profile of the
// caller's (kept across a relaunch when a test needs it), a phone's screen
// and touch.
import {execFileSync} from 'node:child_process';
import {mkdtempSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function chromium_path() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {}
  }
  throw new Error('no Chromium on PATH (install the Debian package chromium, or set CHROMIUM)');
}

export function fresh_profile() { return mkdtempSync(path.join(os.tmpdir(), 'commando-chromium-')); }

// A phone held sideways (19.5:9, 844x390 CSS pixels) unless told otherwise.
export const PHONE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};

export async function launch(profile = fresh_profile()) {
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium_path(), args, headless: true, pipe: true,
                                          defaultViewport: null, protocolTimeout: 120000});
  browser.profile = profile;
  return browser;
}

// A page on a phone's screen that keeps every console line it prints.
export async function phone_page(browser, viewport = PHONE) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.console = [];
  page.on('console', (m) => page.console.push(m.text()));
  page.on('pageerror', (e) => page.console.push('pageerror: ' + (e.stack || e.message)));
  return page;
}

// Opens the game with its automation face and waits until it plays.
export async function open_game(page, url) {
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.commando && document.getElementById('loading').hidden, {timeout: 60000});
}

export const run = (page, line) => page.evaluate((l) => window.commando.run(l), line);
