// The web build's report of a failed unit, on what a real compiler says:
// two files of one unit that each define the same internal name are named,
// both of them, with the name; a unit that compiles is not.
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdtempSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {unit_errors} from '../unity_clashes.mjs';

const compiler = ['em++', 'clang++', 'clang++-14'].find((c) => {
  try {
    execFileSync('sh', ['-c', `command -v ${c}`]);
    return true;
  } catch {
    return false;
  }
});

// Ninja's lines for a unit of target `demo` that includes `files`, compiled.
function built(files) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'commando-unity-'));
  const names = Object.keys(files);
  for (const name of names) writeFileSync(path.join(dir, name), files[name]);
  const unit = path.join(dir, 'Unity', 'unity_0_cxx.cxx');
  execFileSync('mkdir', ['-p', path.dirname(unit)]);
  writeFileSync(unit, names.map((n) => `#include "${path.join(dir, n)}"\n`).join(''));
  const run = spawnSync(compiler, ['-std=c++20', '-fsyntax-only', unit], {encoding: 'utf8'});
  const head = run.status ? 'FAILED: CMakeFiles/demo.dir/Unity/unity_0_cxx.cxx.o\n' : '';
  return {dir, log: `[1/2] Building CXX object CMakeFiles/demo.dir/Unity/unity_0_cxx.cxx.o\n${head}${run.stderr}`};
}

test('a name two files of a unit both define is named with both files', {skip: !compiler && 'no C++ compiler'}, () => {
  const {dir, log} = built({
    'first.cpp': 'namespace { constexpr int kLimit = 1; }\nint first() { return kLimit; }\n',
    'second.cpp': 'namespace { constexpr int kLimit = 2; }\nint second() { return kLimit; }\n',
  });
  const errors = unit_errors(log);
  assert.equal(errors.length, 1, log);
  assert.equal(errors[0].target, 'demo');
  assert.equal(errors[0].file, path.join(dir, 'second.cpp'));
  assert.match(errors[0].message, /redefinition of 'kLimit'/);
  assert.match(errors[0].other, new RegExp(`^${path.join(dir, 'first.cpp')}:1$`));
});

test('a unit that compiles, and a failure outside the units, are not named', {skip: !compiler && 'no C++ compiler'},
     () => {
  const {log} = built({'one.cpp': 'int one() { return 1; }\n', 'two.cpp': 'int two() { return 2; }\n'});
  assert.deepEqual(unit_errors(log), []);
  assert.deepEqual(unit_errors('FAILED: CMakeFiles/demo.dir/alone.cpp.o\n/x/alone.cpp:3:1: error: no\n'), []);
});
