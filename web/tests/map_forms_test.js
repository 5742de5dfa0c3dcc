// The site's maps: one map of each form Tiled saves (web/tests/map_forms:
// TMX, zstd tile data, gzip tile data in a TMX, an external .tsx), put among
// the levels, are refused by the web build as they were saved, and play
// under node once made into the site's form by the tool the site's build
// runs (web/site_maps.cmake). Usage: node --test web/tests/ (with build-web built).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {execFileSync, spawnSync} = require('node:child_process');

const root = path.resolve(__dirname, '../..');
const build = path.join(root, 'build-web');
const forms = path.join(__dirname, 'map_forms');

function commando(data, args) {
  const r = spawnSync(process.execPath, [path.join(build, 'node/commando.js'), ...args],
                      {env: {...process.env, COMMANDO_DATA_DIR: data}, encoding: 'utf8'});
  return {status: r.status, out: r.stdout + r.stderr};
}

test('every form of map Tiled saves plays in the web build once the site has made it', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'commando-map-forms-'));
  try {
    const saved = path.join(dir, 'saved'), site = path.join(dir, 'site');
    fs.cpSync(path.join(root, 'data/levels'), path.join(saved, 'levels'), {recursive: true});
    // Levels 1 and 3 saved as .tmx take the place of their .tmj.
    for (const name of ['level01.tmj', 'level03.tmj']) fs.rmSync(path.join(saved, 'levels', name));
    fs.cpSync(forms, path.join(saved, 'levels'), {recursive: true});

    const refused = commando(saved, ['--check-maps']);
    assert.equal(refused.status, 1, refused.out);
    for (const fault of ['level01.tmx: map: is a TMX map', 'level02.tmj: layer "Ground": zstd-compressed',
                         'level03.tmx: map: is a TMX map', 'level04.tmj: tileset "ground.tsx": "ground.tsx" is XML'])
      assert.match(refused.out, new RegExp(fault.replace(/[.]/g, '\\.')), refused.out);

    execFileSync(path.join(build, 'host-tools/commando_flatten_maps'), [path.join(saved, 'levels'), path.join(site, 'levels')]);
    const checked = commando(site, ['--check-maps']);
    assert.equal(checked.status, 0, checked.out);
    const played = commando(site, ['run', path.join(__dirname, 'map_forms.scn'),
                                   path.join(root, 'tests/scenarios/gameplay/autoplay_first_level.scn')]);
    assert.equal(played.status, 0, played.out);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
});
