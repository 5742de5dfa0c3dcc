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

// The storages the saves' folder commits to (web/store_fs.js). Each has
// commit(changes, everything, done): `changes` (key -> value, null: removed)
// become durable together or not at all; a storage found cleared since the
// last commit takes everything() in their place; then done(null, cleared)
// once on disk, or done(why) when refused.

// For node: the whole storage in one file of the folder, written beside it
// and renamed over it at each commit, so a killed process leaves the file of
// one commit or the next. $COMMANDO_WEB_STORAGE_LIMIT (bytes) tries a full
// storage. Returns {storage, items}.
function commandoFolderStorage(dir) {
  var fs = require('fs');
  var path = require('path');
  var limit = Number(process.env.COMMANDO_WEB_STORAGE_LIMIT || 0);
  // A test's kill in the middle of the Nth commit's write.
  var dieAt = Number(process.env.COMMANDO_WEB_STORAGE_DIE_AT || 0), commits = 0;
  var file = path.join(dir, 'saves.json');
  var items = new Map();
  var encode = function(value) {
    return value instanceof Uint8Array ? {bytes: Buffer.from(value).toString('base64')} : {value: value};
  };
  var decode = function(entry) {
    return entry && typeof entry.bytes === 'string' ? new Uint8Array(Buffer.from(entry.bytes, 'base64'))
                                                     : entry && entry.value;
  };
  fs.mkdirSync(dir, {recursive: true});
  if (fs.existsSync(file)) {
    var text = fs.readFileSync(file, 'utf8');
    try {
      var all = JSON.parse(text);
      Object.keys(all).forEach(function(key) { items.set(key, decode(all[key])); });
    } catch (e) {
      var aside = file + '.damaged-' + StoreFS.utcStamp();
      fs.renameSync(file, aside);
      err('commando: ' + file + ' is damaged (' + e.message + '); moved it to ' + aside + ' and started fresh progress');
      items = new Map();
    }
  }
  var held = new Map(items);
  var storage = {
    // Written whole: a folder removed under the game is made again with it.
    commit: function(changes, everything, done) {
      var next = new Map(held);
      changes.forEach(function(value, key) {
        if (value === null) next.delete(key);
        else next.set(key, value);
      });
      var out = {};
      next.forEach(function(value, key) { out[key] = encode(value); });
      var text = JSON.stringify(out);
      if (limit && text.length > limit) return done('QuotaExceededError: the storage is full');
      fs.mkdirSync(dir, {recursive: true});
      var tmp = file + '.tmp';
      var fd = fs.openSync(tmp, 'w');
      if (++commits === dieAt) {
        fs.writeSync(fd, text.substring(0, text.length >> 1));
        process.kill(process.pid, 'SIGKILL');
      }
      fs.writeSync(fd, text);
      fs.fsyncSync(fd);
      fs.closeSync(fd);
      fs.renameSync(tmp, file);
      held = next;
      done(null, false);
    },
  };
  return {storage: storage, items: items};
}

// No storage to be had: the game plays from memory, and every commit is
// refused with `why`, so nothing is ever reported kept.
function commandoMemoryStorage(why) {
  return {commit: function(changes, everything, done) { done(why); }};
}

// The browser's storage: the page's IndexedDB, read whole into memory
// before main runs, so that the store's reads and writes answer at once.
// Each commit is one transaction with 'strict' durability (the browser
// syncs it to disk before it completes): the commit point. Transactions on
// one object store run in the order they are made, and each carries all
// that no completed one has committed, so one the browser refuses (its disk
// full) is carried by the next.
//
// Clearing the site's data deletes the database and closes its connection
// under the page: the next commit opens it again, finds no marker and writes
// everything, and the page asks again for persistent storage.
//
// localStorage is not used for saves: Chromium writes it to disk a moment
// after setItem returns, with no word of when, so a killed browser loses
// what it reported kept. A folder the previous build kept there is taken
// over at the first launch, and removed from it once IndexedDB has it.
var COMMANDO_IDB = {name: 'commando-saves', objects: 'items'};

// done(db, fresh) or done(null, why); fresh: the database was made now.
function commandoOpenDatabase(done) {
  var open, fresh = false;
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
    open = indexedDB.open(COMMANDO_IDB.name, 1);
  } catch (e) {
    return done(null, String(e));
  }
  open.onupgradeneeded = function() {
    fresh = true;
    open.result.createObjectStore(COMMANDO_IDB.objects);
  };
  open.onerror = function() { done(null, String(open.error)); };
  open.onsuccess = function() { done(open.result, fresh); };
}

function commandoErrorText(e) {
  return e ? (e.name ? e.name + ': ' + e.message : String(e)) : 'the transaction was aborted';
}

function commandoIndexedStorage(db) {
  var opening = null;  // a Promise, while the database is opened again
  var cleared = false; // opened again and found made anew: the next commit writes everything
  var watch = function(d) { d.onclose = function() { if (db === d) db = null; }; };
  var withDb = function(call) {
    if (db && !opening) return call(db);
    opening = opening || new Promise(function(ok) {
      commandoOpenDatabase(function(d, fresh) {
        db = d;
        if (d) {
          watch(d);
          cleared = cleared || fresh;
        }
        opening = null;
        ok(d ? '' : fresh);
      });
    });
    opening.then(function(why) { call(db, why); });
  };
  watch(db);
  var storage = {
    // The transaction is made and sent within the call, so that the browser
    // commits it even if the page's code never returns to it.
    commit: function(changes, everything, done, again) {
      withDb(function(d, why) {
        if (!d) return done('the browser refuses to keep data for this page: ' + why);
        var whole = cleared, tx;
        try {
          tx = d.transaction(COMMANDO_IDB.objects, 'readwrite', {durability: 'strict'});
        } catch (e) {
          // Closed under us, before its close event.
          if (e && e.name === 'InvalidStateError' && db === d) {
            db = null;
            return storage.commit(changes, everything, done);
          }
          return done(commandoErrorText(e));
        }
        cleared = false;
        var objects = tx.objectStore(COMMANDO_IDB.objects);
        (whole ? everything() : changes).forEach(function(value, key) {
          if (value === null) objects.delete(key);
          else objects.put(value, key);
        });
        tx.oncomplete = function() { done(null, whole); };
        tx.onabort = function() {
          cleared = cleared || whole;  // still to be written whole
          // Aborted for no error of its own: the connection was closed
          // under it (the site's data cleared). Tried once more, on the
          // database opened again.
          if (!again && (!tx.error || tx.error.name === 'AbortError')) {
            if (db === d) {
              db = null;
              d.close();
            }
            return storage.commit(changes, everything, done, true);
          }
          done(commandoErrorText(tx.error));
        };
        // Sent now, not when the page's code next returns to the browser.
        if (tx.commit) tx.commit();
      });
    },
  };
  return storage;
}

// Opens the page's IndexedDB and reads it whole; then done(storage, items)
// or, when the browser gives none, done(null, why).
function commandoOpenBrowserStorage(done) {
  commandoOpenDatabase(function(db, why) {
    if (!db) return done(null, why);
    try {
      var tx = db.transaction(COMMANDO_IDB.objects, 'readonly');
      var objects = tx.objectStore(COMMANDO_IDB.objects);
      var keys = objects.getAllKeys(), values = objects.getAll();
      tx.oncomplete = function() {
        var items = new Map();
        keys.result.forEach(function(key, i) { items.set(key, values.result[i]); });
        done(commandoIndexedStorage(db), items);
      };
      tx.onabort = function() { done(null, commandoErrorText(tx.error)); };
    } catch (e) {
      done(null, commandoErrorText(e));
    }
  });
}

// The saves a previous build kept in localStorage (the legacy layout), when
// IndexedDB has none: added to `items`; removed from localStorage once
// IndexedDB has them.
function commandoTakeOverLocalStorage(items) {
  var ls;
  try {
    ls = window.localStorage;
  } catch (e) {
    return function() {};
  }
  var ours = function(key) { return key.indexOf(StoreFS.FILES) === 0 || key.indexOf(StoreFS.LEGACY) === 0; };
  if (!ls || Array.from(items.keys()).some(ours) || ls.getItem(StoreFS.LEGACY + 'dir') === null)
    return function() {};
  var keys = [];
  for (var i = 0; i < ls.length; i++) {
    if (ls.key(i).indexOf(StoreFS.LEGACY) === 0) keys.push(ls.key(i));
  }
  keys.forEach(function(key) { items.set(key, ls.getItem(key)); });
  return function() { keys.forEach(function(key) { ls.removeItem(key); }); };
}

// Ask the browser not to evict the saves under storage pressure. Granted
// or not, a commit is on disk once reported durable; without the grant the
// browser may still clear the site's data when its disk runs short.
function commandoAskToPersist() {
  if (COMMANDO_IS_NODE || !navigator.storage || !navigator.storage.persist) return;
  navigator.storage.persist().then(function(granted) {
    // Not on the program's output: a ?run= page shows only the run's lines.
    if (!granted) console.info('commando: the browser keeps the saves as best effort (persistent storage not granted)');
  }, function() {});
}
StoreFS.onCleared = commandoAskToPersist;

// The storage is opened, and read, only once this page holds the saves'
// Web Lock: one copy of the game on the saves at a time, as the desktop's
// lock on the store, and a tab that waited plays from what the one before
// it saved. A second tab says so and waits for the first to close. A tab
// that is closing still holds the lock for a moment, so a reload or a
// quick reopen waits that moment rather than give up.
function commandoHoldStoreLock(granted) {
  if (!navigator.locks || !navigator.locks.request) return granted();
  var held = function() {
    granted();
    return new Promise(function() {});  // held until the page goes
  };
  navigator.locks.request('commando-store', {ifAvailable: true}, function(lock) {
    if (lock) return held();
    // Said only when the wait is more than a closing tab's moment.
    var told = false;
    var tell = setTimeout(function() {
      told = true;
      err('commando: the game is open in another tab of this browser; it starts here once that tab closes');
      if (Module['onStoreBusy']) Module['onStoreBusy']();
    }, 1000);
    navigator.locks.request('commando-store', function() {
      clearTimeout(tell);
      if (told && Module['onStoreFree']) Module['onStoreFree']();
      return held();
    });
  });
}

function commandoWithoutStorage(why) {
  err('commando: ' + why + '; the game plays, but its progress will not be kept');
  StoreFS.mountAt(COMMANDO_SAVES, commandoMemoryStorage(why), new Map());
}

Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
  ENV['COMMANDO_DATA_DIR'] = '/data';
  if (COMMANDO_IS_NODE) {
    var opened = null, why = 'no storage folder ($COMMANDO_WEB_STORAGE)';
    try {
      if (process.env.COMMANDO_WEB_STORAGE) opened = commandoFolderStorage(process.env.COMMANDO_WEB_STORAGE);
    } catch (e) {
      why = 'the storage folder cannot be used: ' + e;
    }
    if (opened) StoreFS.mountAt(COMMANDO_SAVES, opened.storage, opened.items);
    else commandoWithoutStorage(why);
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
  // main waits for the lock, then for the saves to be read. (A run
  // dependency taken at load, before this preRun, would be undone by the
  // loader's own count, which starts after this file.)
  addRunDependency('commando-store-read');
  commandoHoldStoreLock(function() {
    commandoOpenBrowserStorage(function(storage, items) {
      if (!storage) {
        commandoWithoutStorage('the browser refuses to keep data for this page: ' + items);
      } else {
        var takenOver = commandoTakeOverLocalStorage(items);
        StoreFS.mountAt(COMMANDO_SAVES, storage, items);
        StoreFS.whenDurable(StoreFS.issued, takenOver);
      }
      removeRunDependency('commando-store-read');
    });
  });
}]);

commandoAskToPersist();
