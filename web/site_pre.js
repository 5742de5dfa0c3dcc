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

// The browser's storage: the page's IndexedDB, read whole into memory before
// main runs, so that the store's reads and writes answer at once. What is
// written goes to IndexedDB at the next mark(), in one transaction with
// 'strict' durability (the browser syncs it to disk before it completes):
// the mark is durable on the transaction's complete event. Every
// transaction carries all that no completed one has committed yet, so a
// refused one (the disk full) is carried by the next, and what IndexedDB
// holds is always the folder as it was at one mark.
//
// localStorage is not used for saves: Chromium writes it to disk a moment
// after setItem returns, with no word of when, so a killed browser loses
// what it reported kept. A folder the previous build kept there is taken
// over at the first launch, and removed from it once IndexedDB has it.
var COMMANDO_IDB = {name: 'commando-saves', objects: 'items'};

function commandoIndexedStorage(db, items) {
  var uncommitted = new Map();  // key -> {value (null: removed), mark: the first mark that carries it}
  var written = false;          // since the last mark
  var issued = 0, durable = 0, refused = 0, refusal = '';
  var after = [];               // [mark, call]: run once that mark is durable
  var change = function(key, value) {
    uncommitted.set(key, {value: value, mark: issued + 1});
    written = true;
  };
  var refuse = function(mark, e) {
    refused = Math.max(refused, mark);
    refusal = e ? (e.name ? e.name + ': ' + e.message : String(e)) : 'the transaction was aborted';
    err('commando: the browser refused to keep the saves: ' + refusal);
  };
  var commit = function() {
    var mark = ++issued;
    written = false;
    try {
      var tx = db.transaction(COMMANDO_IDB.objects, 'readwrite', {durability: 'strict'});
      var objects = tx.objectStore(COMMANDO_IDB.objects);
      uncommitted.forEach(function(entry, key) {
        if (entry.value === null) objects.delete(key);
        else objects.put(entry.value, key);
      });
      tx.oncomplete = function() {
        durable = Math.max(durable, mark);
        uncommitted.forEach(function(entry, key) { if (entry.mark <= mark) uncommitted.delete(key); });
        var due = after.filter(function(a) { return a[0] <= durable; });
        after = after.filter(function(a) { return a[0] > durable; });
        due.forEach(function(a) { a[1](); });
      };
      tx.onabort = function() { refuse(mark, tx.error); };
      // Sent now, not when the page's code next returns to the browser.
      if (tx.commit) tx.commit();
    } catch (e) {
      refuse(mark, e);
    }
  };
  return {
    getItem: function(key) { return items.has(key) ? items.get(key) : null; },
    setItem: function(key, value) { items.set(key, value); change(key, value); },
    removeItem: function(key) {
      if (!items.has(key)) return;
      items.delete(key);
      change(key, null);
    },
    keys: function() { return Array.from(items.keys()); },
    mark: function() {
      // What a refused transaction left is tried again with the next mark.
      if (written || (uncommitted.size && refused >= issued)) commit();
      return issued;
    },
    commitState: function(mark) { return mark <= durable ? 0 : mark <= refused ? 2 : 1; },
    commitError: function() { return refusal; },
    whenDurable: function(mark, call) {
      if (mark <= durable) call();
      else after.push([mark, call]);
    },
  };
}

// Opens the page's IndexedDB and reads it whole; then done(storage) or
// done(null, why).
function commandoOpenBrowserStorage(done) {
  var refused = function(e) { done(null, 'the browser refuses to keep data for this page: ' + e); };
  var open;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
    open = indexedDB.open(COMMANDO_IDB.name, 1);
  } catch (e) {
    return refused(e);
  }
  open.onupgradeneeded = function() { open.result.createObjectStore(COMMANDO_IDB.objects); };
  open.onerror = function() { refused(open.error); };
  open.onsuccess = function() {
    var db = open.result;
    try {
      var tx = db.transaction(COMMANDO_IDB.objects, 'readonly');
      var objects = tx.objectStore(COMMANDO_IDB.objects);
      var keys = objects.getAllKeys(), values = objects.getAll();
      tx.oncomplete = function() {
        var items = new Map();
        keys.result.forEach(function(key, i) { items.set(key, values.result[i]); });
        var storage = commandoIndexedStorage(db, items);
        commandoTakeOverLocalStorage(storage);
        done(storage);
      };
      tx.onabort = function() { refused(tx.error); };
    } catch (e) {
      refused(e);
    }
  };
}

// The saves a previous build kept in localStorage, when IndexedDB has none.
function commandoTakeOverLocalStorage(storage) {
  var ls;
  try {
    ls = window.localStorage;
  } catch (e) {
    return;
  }
  if (!ls || storage.getItem(StoreFS.PREFIX + 'dir') !== null || ls.getItem(StoreFS.PREFIX + 'dir') === null) return;
  var keys = [];
  for (var i = 0; i < ls.length; i++) {
    if (ls.key(i).indexOf(StoreFS.PREFIX) === 0) keys.push(ls.key(i));
  }
  keys.forEach(function(key) { storage.setItem(key, ls.getItem(key)); });
  storage.whenDurable(storage.mark(), function() { keys.forEach(function(key) { ls.removeItem(key); }); });
}

Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
  ENV['COMMANDO_DATA_DIR'] = '/data';
  if (COMMANDO_IS_NODE) {
    var storage = null, refusal = '';
    try {
      if (process.env.COMMANDO_WEB_STORAGE) storage = commandoFolderStorage(process.env.COMMANDO_WEB_STORAGE);
      else refusal = 'no storage folder ($COMMANDO_WEB_STORAGE)';
    } catch (e) {
      refusal = 'the storage folder cannot be used: ' + e;
    }
    StoreFS.mountAt(COMMANDO_SAVES, storage, refusal);
    if (StoreFS.refusal) err('commando: ' + StoreFS.refusal);
    // Scenario files named on the command line, from the machine's disk.
    var fs = require('fs');
    (Module['arguments'] || arguments_).forEach(function(arg) {
      if (!/\.scn$/.test(arg) || !fs.existsSync(arg)) return;
      var abs = require('path').resolve(arg);
      FS.mkdirTree(abs.substring(0, abs.lastIndexOf('/')) || '/');
      FS.writeFile(abs, fs.readFileSync(arg));
    });
    return;
  }
  // main waits for the saves to be read.
  addRunDependency('commando-store-read');
  commandoOpenBrowserStorage(function(storage, refusal) {
    StoreFS.mountAt(COMMANDO_SAVES, storage, refusal);
    if (StoreFS.refusal) err('commando: ' + StoreFS.refusal);
    removeRunDependency('commando-store-read');
  });
}]);

if (!COMMANDO_IS_NODE) {
  // Ask the browser not to evict the saves under storage pressure. Granted
  // or not, a commit is on disk once reported durable; without the grant the
  // browser may still clear the site's data when its disk runs short.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function(granted) {
      // Not on the program's output: a ?run= page shows only the run's lines.
      if (!granted) console.info('commando: the browser keeps the saves as best effort (persistent storage not granted)');
    }, function() {});
  }
  // One copy of the game on the saves at a time, as the desktop's lock on the
  // store: a second tab says so and waits for the first to close, then
  // plays. A tab that is closing still holds the lock for a moment, so
  // a reload or a quick reopen waits that moment rather than give up.
  // Asked for before the program runs (a run dependency taken here, at
  // load, would be undone by the loader's own count, which starts after
  // this file).
  if (navigator.locks && navigator.locks.request) {
    Module['preRun'].push(function() {
      addRunDependency('commando-store-lock');
      var held = function() {
        removeRunDependency('commando-store-lock');
        return new Promise(function() {});  // held until the page goes
      };
      navigator.locks.request('commando-store', {ifAvailable: true}, function(lock) {
        if (lock) return held();
        // Said only when the wait is more than a closing tab's moment.
        var told = false;
        var tell = setTimeout(function() {
          told = true;
          err('commando: the game is already open in another tab of this browser; it starts here once that tab closes');
          if (Module['onStoreBusy']) Module['onStoreBusy']();
        }, 1000);
        navigator.locks.request('commando-store', function() {
          clearTimeout(tell);
          if (told && Module['onStoreFree']) Module['onStoreFree']();
          return held();
        });
      });
    });
  }
}
