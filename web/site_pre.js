// The page's side of the program, before main: the data folder, the saves'
// folder on the browser's storage, and what the page's address asks for.
//
// In the browser: index.html?run=FILE.scn fetches the scenario beside the
// page and runs it as `commando run` does (index.html's own code shows the
// lines and the closing tally as the title). Without it the game plays.
// The same program runs under node (for its tests): the saves then live in
// the folder $COMMANDO_WEB_STORAGE, one file a key, and the scenario files
// named on the command line are read from the machine's disk.
var COMMANDO_IS_NODE = typeof process === 'object' && typeof require === 'function' && typeof window === 'undefined';

// Node has a fetch of its own, which this loader would take for the
// browser's: handed the .wasm, it reads nothing by URL.
if (COMMANDO_IS_NODE && !Module['wasmBinary']) Module['wasmBinary'] = require('fs').readFileSync(__dirname + '/commando.wasm');

// The desktop's data folder, under emscripten's $HOME: the same code finds it.
var COMMANDO_SAVES = '/home/web_user/.local/share/commando';

// A key-value storage in a folder, for node: each setItem is a file written,
// synced and renamed into place, so a killed process keeps every finished one.
function commandoFolderStorage(dir) {
  var fs = require('fs');
  var path = require('path');
  var limit = Number(process.env.COMMANDO_WEB_STORAGE_LIMIT || 0);  // bytes, 0: none
  fs.mkdirSync(dir, {recursive: true});
  var file = function(key) { return path.join(dir, encodeURIComponent(key)); };
  var used = function() {
    return fs.readdirSync(dir).reduce(function(sum, name) { return sum + fs.statSync(path.join(dir, name)).size; }, 0);
  };
  return {
    getItem: function(key) { return fs.existsSync(file(key)) ? fs.readFileSync(file(key), 'utf8') : null; },
    setItem: function(key, value) {
      var old = fs.existsSync(file(key)) ? fs.statSync(file(key)).size : 0;
      if (limit && used() - old + value.length > limit) {
        var e = new Error('the storage is full');
        e.name = 'QuotaExceededError';
        throw e;
      }
      var tmp = file(key) + '.tmp';
      var fd = fs.openSync(tmp, 'w');
      fs.writeSync(fd, value);
      fs.fsyncSync(fd);
      fs.closeSync(fd);
      fs.renameSync(tmp, file(key));
    },
    removeItem: function(key) { if (fs.existsSync(file(key))) fs.unlinkSync(file(key)); },
    keys: function() {
      return fs.readdirSync(dir).filter(function(n) { return !/\.tmp$/.test(n); }).map(decodeURIComponent);
    },
  };
}

function commandoBrowserStorage() {
  var ls = window.localStorage;  // throws where the browser refuses storage
  if (!ls) throw new Error('this browser keeps no local storage');
  return {
    getItem: function(key) { return ls.getItem(key); },
    setItem: function(key, value) { ls.setItem(key, value); },
    removeItem: function(key) { ls.removeItem(key); },
    keys: function() {
      var out = [];
      for (var i = 0; i < ls.length; i++) out.push(ls.key(i));
      return out;
    },
  };
}

Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
  ENV['COMMANDO_DATA_DIR'] = '/data';
  var storage = null, refusal = '';
  try {
    if (COMMANDO_IS_NODE) {
      if (process.env.COMMANDO_WEB_STORAGE) storage = commandoFolderStorage(process.env.COMMANDO_WEB_STORAGE);
      else refusal = 'no storage folder ($COMMANDO_WEB_STORAGE)';
    } else {
      storage = commandoBrowserStorage();
    }
  } catch (e) {
    refusal = 'the browser refuses to keep data for this page: ' + e;
  }
  StoreFS.mountAt(COMMANDO_SAVES, storage, refusal);
  if (StoreFS.refusal) err('commando: ' + StoreFS.refusal);
  if (COMMANDO_IS_NODE) {
    // Scenario files named on the command line, from the machine's disk.
    var fs = require('fs');
    (Module['arguments'] || arguments_).forEach(function(arg) {
      if (!/\.scn$/.test(arg) || !fs.existsSync(arg)) return;
      var abs = require('path').resolve(arg);
      FS.mkdirTree(abs.substring(0, abs.lastIndexOf('/')) || '/');
      FS.writeFile(abs, fs.readFileSync(arg));
    });
  }
}]);

if (!COMMANDO_IS_NODE) {
  // Ask the browser not to evict the saves under storage pressure; refusal
  // changes nothing we promise (a save is durable in localStorage either way).
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function(granted) {
      // Not on the program's output: a ?run= page shows only the run's lines.
      if (!granted) console.info('commando: the browser keeps the saves as best effort (persistent storage not granted)');
    }, function() {});
  }
  // One copy of the game on the saves at a time, as the desktop's lock on the
  // store: a second tab waits for the first to close. Asked for before the
  // program runs (a run dependency taken here, at load, would be undone by
  // the loader's own count, which starts after this file).
  if (navigator.locks && navigator.locks.request) {
    Module['preRun'].push(function() {
      addRunDependency('commando-store-lock');
      navigator.locks.request('commando-store', {ifAvailable: true}, function(lock) {
        if (!lock) {
          err('commando: the game is already open in another tab of this browser; close it to play here');
          if (Module['onStoreBusy']) Module['onStoreBusy']();
          return;
        }
        removeRunDependency('commando-store-lock');
        return new Promise(function() {});  // held until the page goes
      });
    });
  }
}
