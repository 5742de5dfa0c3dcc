// The site's saves, run under node on the site's own program: its store on
// web/store_fs.js over a folder that stands in for IndexedDB (one file, the
// whole storage, replaced at each commit). Usage: node --test web/tests/
// (with build-web/site built).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {spawn, spawnSync} = require('node:child_process');

const site = path.resolve(__dirname, '../../build-web/site/commando.js');
// The packed data is found beside the page, here the working directory.
const cwd = path.dirname(site);
const prefs = '/home/web_user/.local/share/commando/prefs.sqlite3';

function scratch() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'commando-site-'));
  return {dir, storage: path.join(dir, 'storage'), scenario: (name, text) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, text);
    return file;
  }};
}

function run(s, scenario, extra = {}) {
  const r = spawnSync('node', [site, 'run', '--prefs', prefs, scenario], {
    cwd, env: {...process.env, COMMANDO_WEB_STORAGE: s.storage, ...extra}, encoding: 'utf8'});
  return {status: r.status, signal: r.signal, out: r.stdout, err: r.stderr};
}

test('a flushed value survives a relaunch, an unflushed one does not', () => {
  const s = scratch();
  const first = run(s, s.scenario('a.scn', 'set pref kept 7\nrestart-app\nset pref lost 9\nexpect durable kept 7\n'));
  assert.strictEqual(first.status, 0, first.out + first.err);
  const second = run(s, s.scenario('b.scn', 'expect pref kept 7\nexpect pref lost absent\n'));
  assert.strictEqual(second.status, 0, second.out + second.err);
  assert.strictEqual(second.err, '');
});

test('a process killed at any moment leaves a store that opens with one whole flush', async () => {
  const s = scratch();
  let body = '';
  for (let gen = 1; gen <= 2000; ++gen) body += `set pref gen ${gen}\nset pref copy ${gen}\nrestart-app\n`;
  const loop = s.scenario('loop.scn', body);
  const seen = [];
  const directory = path.join(s.storage, 'saves.json');
  for (const delay of [0, 100, 250, 500, 900]) {
    fs.rmSync(s.storage, {recursive: true, force: true});
    const child = spawn('node', [site, 'run', '--prefs', prefs, loop],
                        {cwd, env: {...process.env, COMMANDO_WEB_STORAGE: s.storage}, stdio: 'ignore'});
    // From the store's first durable write on, then `delay` ms more.
    while (!fs.existsSync(directory)) await new Promise((resolve) => setTimeout(resolve, 5));
    await new Promise((resolve) => setTimeout(resolve, delay));
    child.kill('SIGKILL');
    await new Promise((resolve) => child.on('exit', resolve));
    const probe = run(s, s.scenario('probe.scn', 'expect pref gen -1\n'));
    assert.strictEqual(probe.err, '', 'the store opened cleanly after a kill at ' + delay + ' ms');
    const gen = (probe.out.match(/got (\d+|absent)/) || [])[1];
    assert.ok(gen, probe.out);
    const same = run(s, s.scenario('same.scn', `expect pref copy ${gen}\nexpect pref gen ${gen}\n`));
    assert.strictEqual(same.status, 0, 'both keys come from one flush: ' + same.out + same.err);
    seen.push(gen);
  }
  // The kills landed among the flushes, not all before the first.
  assert.ok(seen.some((gen) => gen !== 'absent'), seen.join(' '));
});

test('a purchase charged before the program ended is delivered at the next launch', () => {
  const s = scratch();
  // The file ends as a killed program does: nothing flushed for it.
  const charged = run(s, s.scenario('a.scn', 'frames 1\nsdk store initialized\nwait 17\nclick @removeAdsButton\n' +
                                              'sdk store purchased\nexpect store pending 1\n'));
  assert.strictEqual(charged.status, 0, charged.out + charged.err);
  const next = run(s, s.scenario('b.scn', 'frames 1\nexpect store pending 1\nsdk store initialized\nframes 1\n' +
                                           'expect durable remove_ads 1\nexpect store pending 0\n'));
  assert.strictEqual(next.status, 0, next.out + next.err);
});

test('a full storage fails the save with one line, sets nothing aside and keeps the last save', () => {
  const s = scratch();
  const first = run(s, s.scenario('a.scn', 'set pref kept 7\nrestart-app\n'));
  assert.strictEqual(first.status, 0, first.out + first.err);
  const used = fs.readdirSync(s.storage).reduce((n, f) => n + fs.statSync(path.join(s.storage, f)).size, 0);
  const big = 'x'.repeat(200000);
  const full = run(s, s.scenario('b.scn', `set pref big "${big}"\nset pref kept 8\nrestart-app\nexpect durable kept 7\n`),
                   {COMMANDO_WEB_STORAGE_LIMIT: String(used + 50000)});
  assert.match(full.err, /refused to keep the saves/);
  assert.doesNotMatch(full.out + full.err, /moved it|unreadable/);
  const after = run(s, s.scenario('c.scn', 'expect pref kept 7\nexpect pref big absent\n'));
  assert.strictEqual(after.status, 0, after.out + after.err);
  assert.strictEqual(after.err, '');
});

// The storage's one file is replaced whole: a process killed halfway
// through writing a commit (here each flush is one) leaves the commit before
// it, as it was.
test('a kill in the middle of a commit leaves exactly the one before it', () => {
  const s = scratch();
  let body = '';
  for (let gen = 1; gen <= 4; ++gen) body += `set pref gen ${gen}\nset pref copy ${gen}\nrestart-app\n`;
  const loop = s.scenario('loop.scn', body);
  for (const commit of [1, 2, 4]) {
    fs.rmSync(s.storage, {recursive: true, force: true});
    const killed = run(s, loop, {COMMANDO_WEB_STORAGE_DIE_AT: String(commit)});
    assert.strictEqual(killed.signal, 'SIGKILL', `killed in commit ${commit}: ` + killed.out + killed.err);
    const before = commit === 1 ? 'absent' : String(commit - 1);
    const after = run(s, s.scenario('probe.scn', `expect pref gen ${before}\nexpect pref copy ${before}\n`));
    assert.strictEqual(after.status, 0, `after a kill in commit ${commit}: ` + after.out + after.err);
    assert.strictEqual(after.err, '', `the store opened cleanly after a kill in commit ${commit}`);
  }
});

test('a damaged storage file is moved aside with one line, and the game starts fresh', () => {
  const s = scratch();
  fs.mkdirSync(s.storage);
  const damaged = '{"commando-files/prefs.sqlite3": {"bytes": "QUJD';
  fs.writeFileSync(path.join(s.storage, 'saves.json'), damaged);
  const r = run(s, s.scenario('a.scn', 'expect pref kept absent\nset pref kept 7\nrestart-app\nexpect durable kept 7\n'));
  assert.strictEqual(r.status, 0, r.out + r.err);
  assert.match(r.err, /^commando: \S+saves\.json is damaged \(.*\); moved it to \S+saves\.json\.damaged-\d{8}T\d{6}Z and started fresh progress\n$/);
  const aside = fs.readdirSync(s.storage).filter((f) => f.startsWith('saves.json.damaged-'));
  assert.strictEqual(aside.length, 1);
  assert.strictEqual(fs.readFileSync(path.join(s.storage, aside[0]), 'utf8'), damaged, 'set aside as it was');
});

test('no storage at all: the game plays, says its progress will not be kept, and says each refused save', () => {
  const s = scratch();
  const env = {...process.env, COMMANDO_WEB_STORAGE: ''};
  const plays = spawnSync('node', [site, 'run', '--prefs', prefs, s.scenario('a.scn', 'set pref kept 7\nrestart-app\nexpect pref kept 7\n')],
                          {cwd, env, encoding: 'utf8'});
  assert.strictEqual(plays.status, 0, plays.stdout + plays.stderr);
  assert.match(plays.stderr, /^commando: no storage folder .*; the game plays, but its progress will not be kept$/m);
  // The save at the restart is refused, and said in one line.
  assert.strictEqual(plays.stderr.match(/refused to keep the saves: no storage folder/g).length, 1, plays.stderr);
});
