// Names what failed in the web build's units (web/web.cmake compiles each
// library's files a few to a unit): for each error in a unit, the target,
// the file and line where it stands, what it says (for a clash, the name
// two files of the unit both define) and the other file its note points
// to. scripts/web.sh prints it after a failed build.
//
//   node web/unity_clashes.mjs BUILD_LOG     (exit 1 when a unit failed)
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const shown = (file) => (file.startsWith(repo + '/') ? file.slice(repo.length + 1) : file);

// [{target, unit, file, line, message, other}] from ninja's output.
export function unit_errors(log) {
  const found = [];
  let unit = null;
  for (const line of log.split('\n')) {
    const failed = /^FAILED: (?:.*\/)?CMakeFiles\/([^/]+)\.dir\/Unity\/([^/\s]+)\.o\b/.exec(line);
    if (failed) {
      unit = {target: failed[1], unit: failed[2]};
      continue;
    }
    if (/^FAILED: |^\[\d+\/\d+\] /.test(line)) {
      unit = null;
      continue;
    }
    if (!unit) continue;
    const said = /^(.+?):(\d+):\d+: (error|note): (.*)$/.exec(line);
    if (!said || said[1].includes('/Unity/')) continue;
    const [, file, at, kind, message] = said;
    if (kind === 'error') found.push({...unit, file: shown(file), line: Number(at), message, other: null});
    else if (found.length && found.at(-1).unit === unit.unit && !found.at(-1).other && shown(file) !== found.at(-1).file)
      found.at(-1).other = `${shown(file)}:${at}`;
  }
  return found;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const errors = unit_errors(readFileSync(process.argv[2], 'utf8'));
  if (errors.length) {
    console.error('web: these files fail where their target compiles them together, a few to a unit:');
    for (const e of errors) {
      console.error(`  ${e.target}: ${e.file}:${e.line}: ${e.message}` + (e.other ? ` (and ${e.other})` : ''));
    }
    console.error('web: where two files of a unit define one name, give one of them another name' +
                  ' (or list a file that must compile alone in web/web.cmake)');
  }
  process.exit(errors.length ? 1 : 0);
}
