// The player's saves in the browser: the folder of the preferences store,
// mounted as a file system whose files live in memory. The store's own code
// (SQLite in WAL mode with synchronous=FULL, the examination, the setting
// aside of files that are not a store, the purchase ledger beside it) runs
// on it unchanged.
//
// Each file is kept as it stood at its last fsync (or create, rename,
// unlink), and mark() sends everything kept since the last commit to the
// storage as one commit: the page's IndexedDB, where that commit is one
// transaction, so the storage always holds the folder as it stood at one
// mark and needs no order of its own among the files' writes
// (web/site_pre.js). commitState(mark) says when the browser has it on disk.
// A storage cleared under the running game (the site's data deleted) is
// written whole again from memory at the next commit.
//
// Layout in the storage:
//   FILES + NAME     the file's bytes (a Uint8Array)
//   LEGACY + "dir", LEGACY + "c" + ID
//                    an older build's layout (a directory record and base64
//                    chunks), read once and replaced by the one above
// What cannot be read as either is set aside under ASIDE + time + "/" and
// the game starts with fresh progress.
var StoreFS = {
  // emscripten's (WASI's) errno values, which pre-js code has no names for.
  EPERM: 63, EXDEV: 75,
  FILES: 'commando-files/',
  LEGACY: 'commando-store/',
  ASIDE: 'commando-aside-',
  CHUNK: 65536,     // the legacy layout's chunk size
  storage: null,    // {commit(changes, everything, done)}: web/site_pre.js
  root: null,
  kept: new Map(),     // name -> Uint8Array: the folder as the next commit leaves it
  waiting: new Map(),  // storage key -> the first mark that carries its change
  others: new Map(),   // key -> value (null: removed): keys that are not files (the set aside, the legacy)
  written: false,      // since the last mark
  issued: 0, durable: 0, refused: 0, refusal: '',
  after: [],           // [mark, call]: run once that mark is durable

  decode: function(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  },

  change: function(key) {
    StoreFS.waiting.set(key, StoreFS.issued + 1);
    StoreFS.written = true;
  },
  keep: function(name, bytes) {
    if (bytes === null) StoreFS.kept.delete(name);
    else StoreFS.kept.set(name, bytes);
    StoreFS.change(StoreFS.FILES + name);
  },
  setOther: function(key, value) {
    StoreFS.others.set(key, value);
    StoreFS.change(key);
  },
  // The storage's value for one key as the folder stands now (null: none).
  valueOf: function(key) {
    if (key.indexOf(StoreFS.FILES) === 0) {
      var bytes = StoreFS.kept.get(key.substring(StoreFS.FILES.length));
      return bytes === undefined ? null : bytes;
    }
    var other = StoreFS.others.get(key);
    return other === undefined ? null : other;
  },

  wrapFile: function(node) {
    var memfs = node.stream_ops;
    node.stream_ops = Object.assign({}, memfs, {
      // File contents are kept by fsync alone, as on a disk.
      fsync: function(stream) {
        // A copy, as a Uint8Array whatever MEMFS holds the contents in.
        StoreFS.keep(stream.node.name, new Uint8Array(MEMFS.getFileDataAsTypedArray(stream.node)));
        return 0;
      },
      mmap: undefined,
      msync: undefined,
    });
    return node;
  },

  wrapRoot: function(root) {
    var memfs = root.node_ops;
    root.node_ops = Object.assign({}, memfs, {
      mknod: function(parent, name, mode, dev) {
        // One flat folder: the store, its journal, its ledger, what is set aside.
        if (!FS.isFile(mode)) throw new FS.ErrnoError(StoreFS.EPERM);
        var node = StoreFS.wrapFile(memfs.mknod(parent, name, mode, dev));
        StoreFS.keep(name, new Uint8Array(0));
        return node;
      },
      rename: function(node, newDir, newName) {
        if (newDir !== StoreFS.root) throw new FS.ErrnoError(StoreFS.EXDEV);
        var from = node.name;
        memfs.rename(node, newDir, newName);
        var bytes = StoreFS.kept.get(from);
        StoreFS.keep(newName, bytes === undefined ? new Uint8Array(0) : bytes);
        StoreFS.keep(from, null);
        // emscripten's fstat finds a descriptor's file by the path it was
        // opened at: descriptors open on the file follow it to its new name
        // (else the store, made under a temporary name, takes itself for
        // one moved away and makes itself again).
        var moved = FS.getPath(node);
        FS.streams.forEach(function(stream) {
          if (stream && stream.node === node) stream.path = moved;
        });
      },
      unlink: function(parent, name) {
        memfs.unlink(parent, name);
        StoreFS.keep(name, null);
      },
      symlink: function() { throw new FS.ErrnoError(StoreFS.EPERM); },
    });
    return root;
  },

  refuse: function(mark, why) {
    // Said by the store, whose flush (or the ledger's) fails with it.
    StoreFS.refused = Math.max(StoreFS.refused, mark);
    StoreFS.refusal = why;
  },
  commit: function() {
    var mark = ++StoreFS.issued;
    StoreFS.written = false;
    var changes = new Map();
    StoreFS.waiting.forEach(function(first, key) { changes.set(key, StoreFS.valueOf(key)); });
    // Every key the folder holds now, for a storage found cleared.
    var everything = function() {
      var all = new Map(changes);
      StoreFS.kept.forEach(function(bytes, name) { all.set(StoreFS.FILES + name, bytes); });
      StoreFS.others.forEach(function(value, key) { if (value !== null) all.set(key, value); });
      return all;
    };
    StoreFS.storage.commit(changes, everything, function(error, cleared) {
      if (error) return StoreFS.refuse(mark, error);
      if (cleared) {
        err('commando: the browser\'s storage of this page was cleared while the game ran; ' +
            'every save was written to it again from the game\'s memory');
        if (StoreFS.onCleared) StoreFS.onCleared();
      }
      StoreFS.durable = Math.max(StoreFS.durable, mark);
      StoreFS.waiting.forEach(function(first, key) { if (first <= mark) StoreFS.waiting.delete(key); });
      var due = StoreFS.after.filter(function(a) { return a[0] <= StoreFS.durable; });
      StoreFS.after = StoreFS.after.filter(function(a) { return a[0] > StoreFS.durable; });
      due.forEach(function(a) { a[1](); });
    });
  },

  // Everything written so far: a number whose commitState is 0 once the
  // browser has it on disk, 1 until then, 2 when the browser refused it (and
  // nothing since has been committed in its place).
  mark: function() {
    if (!StoreFS.storage) return 0;
    // What a refused commit left is tried again with the next mark.
    if (StoreFS.written || (StoreFS.waiting.size && StoreFS.refused >= StoreFS.issued)) StoreFS.commit();
    return StoreFS.issued;
  },
  commitState: function(mark) {
    return mark <= StoreFS.durable ? 0 : mark <= StoreFS.refused ? 2 : 1;
  },
  commitError: function() { return StoreFS.refusal; },
  whenDurable: function(mark, call) {
    if (mark <= StoreFS.durable) call();
    else StoreFS.after.push([mark, call]);
  },

  // The files an older build's layout holds; throws what is damaged.
  readLegacy: function(items) {
    var files = new Map();
    var text = items.get(StoreFS.LEGACY + 'dir');
    var dir;
    try {
      dir = JSON.parse(text);
    } catch (e) {
      throw StoreFS.LEGACY + 'dir is not a folder record (' + e.message + ')';
    }
    if (!dir || typeof dir !== 'object' || !dir.files || typeof dir.files !== 'object')
      throw StoreFS.LEGACY + 'dir is not a folder record (' + JSON.stringify(dir) + ')';
    Object.keys(dir.files).forEach(function(name) {
      var entry = dir.files[name];
      if (!entry || !Array.isArray(entry.chunks) || !(entry.size >= 0))
        throw StoreFS.LEGACY + 'dir names ' + name + ' without its size and chunks';
      var bytes = new Uint8Array(entry.size);
      entry.chunks.forEach(function(id, i) {
        var key = StoreFS.LEGACY + 'c' + id;
        var chunk = items.get(key);
        if (typeof chunk !== 'string') throw key + ', a part of ' + name + ', is missing';
        var part;
        try {
          part = StoreFS.decode(chunk);
        } catch (e) {
          throw key + ', a part of ' + name + ', is not base64';
        }
        if (i * StoreFS.CHUNK + part.length > bytes.length) throw key + ' runs past the end of ' + name;
        bytes.set(part, i * StoreFS.CHUNK);
      });
      files.set(name, bytes);
    });
    return files;
  },

  // The folder's files as the storage holds them; throws what is damaged.
  readFiles: function(items) {
    var files = new Map();
    items.forEach(function(value, key) {
      if (key.indexOf(StoreFS.FILES) !== 0) return;
      if (!(value instanceof Uint8Array)) throw key + ' is not a file\'s bytes';
      files.set(key.substring(StoreFS.FILES.length), value);
    });
    return files;
  },

  utcStamp: function() { return new Date().toISOString().replace(/[-:]|\.\d+/g, ''); },

  // Reads the folder from `items` (key -> value, as the storage holds them)
  // into memory. Damaged saves are set aside whole, and said.
  load: function(items) {
    var files, legacy = items.has(StoreFS.LEGACY + 'dir');
    try {
      files = StoreFS.readFiles(items);
      if (legacy && files.size === 0) files = StoreFS.readLegacy(items);
    } catch (damage) {
      var aside = StoreFS.ASIDE + StoreFS.utcStamp() + '/';
      items.forEach(function(value, key) {
        if (key.indexOf(StoreFS.FILES) !== 0 && key.indexOf(StoreFS.LEGACY) !== 0) return;
        StoreFS.setOther(aside + key, value);
        StoreFS.setOther(key, null);
      });
      err('commando: the saves in this browser are damaged (' + damage + '); set them aside as ' + aside +
          ' in the page\'s storage and started fresh progress');
      files = new Map();
    }
    files.forEach(function(bytes, name) {
      var node = StoreFS.wrapFile(MEMFS.createNode(StoreFS.root, name, 32768 | 438, 0));
      node.contents = bytes;
      node.usedBytes = bytes.length;
      StoreFS.kept.set(name, bytes);
    });
    if (legacy && !StoreFS.others.size) {
      // Taken over: in the new layout, the old keys gone, in one commit.
      files.forEach(function(bytes, name) { StoreFS.keep(name, bytes); });
      items.forEach(function(value, key) { if (key.indexOf(StoreFS.LEGACY) === 0) StoreFS.setOther(key, null); });
    }
  },

  mount: function(mount) {
    StoreFS.root = StoreFS.wrapRoot(MEMFS.createNode(null, '/', 16384 | 511, 0));
    return StoreFS.root;
  },

  // Mounts the folder at `path` on `storage`, its keys read into `items`
  // (a Map). What the loading changed (a layout taken over, damaged saves
  // set aside) is committed at once.
  mountAt: function(path, storage, items) {
    FS.mkdirTree(path);
    FS.mount(StoreFS, {}, path);
    StoreFS.storage = storage;
    StoreFS.load(items);
    if (StoreFS.written) StoreFS.mark();
  },
};
