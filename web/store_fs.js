// The player's saves in the browser: the folder of the preferences store,
// mounted as a file system whose files live in memory and are kept in a
// key-value storage at fsync, create, rename and unlink, each in one atomic
// step. The store's own code (SQLite in WAL mode with synchronous=FULL, the
// examination, the setting aside of files that are not a store, the
// purchase ledger beside it) runs on it unchanged.
//
// The storage answers at once and commits to disk later (the page's
// IndexedDB: web/site_pre.js), so a write that returns is not yet durable:
// mark() names everything written so far and starts its commit, and
// commitState(mark) says when the browser has it on disk. Under node the
// storage is a folder that is durable when setItem returns.
//
// Layout in the storage, under one prefix:
//   PREFIX + "dir"      {"next": N, "files": {NAME: {"size": S, "chunks": [ID...]}}}
//   PREFIX + "c" + ID   one chunk of a file (64 KiB at most), base64
// A chunk is never rewritten in place: an fsync writes the changed chunks
// under fresh ids, then the directory (the commit point), then removes the
// chunks it no longer names. A kill at any moment leaves the last directory
// and every chunk it names; chunks no directory names are removed at mount.
// A refused write (storage full, or no storage at all) fails the call with
// ENOSPC or EACCES and leaves the durable state as it was.
var StoreFS = {
  // emscripten's (WASI's) errno values, which pre-js code has no names for.
  EACCES: 2, ENOSPC: 51, EPERM: 63, EXDEV: 75,
  CHUNK: 65536,
  PREFIX: 'commando-store/',
  storage: null,   // getItem, setItem, removeItem, keys()
  refusal: '',     // why there is no storage, when there is none
  dir: null,
  root: null,

  encode: function(bytes) {
    // The file's bytes may be a view of the wasm heap's signed array.
    bytes = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.length);
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  },
  decode: function(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  },

  fail: function(e) {
    if (e instanceof FS.ErrnoError) throw e;
    // QuotaExceededError, or a storage that went away under us.
    if (typeof err === 'function') err('commando: the browser refused to keep the saves: ' + e);
    throw new FS.ErrnoError(StoreFS.storage ? StoreFS.ENOSPC : StoreFS.EACCES);
  },
  need: function() {
    if (!StoreFS.storage) throw new FS.ErrnoError(StoreFS.EACCES);
  },
  // Writes the directory with `files` in place of the current one; on
  // failure the durable state and StoreFS.dir stay as they were.
  commit: function(files) {
    StoreFS.need();
    var next = {next: StoreFS.dir.next, files: files};
    try {
      StoreFS.storage.setItem(StoreFS.PREFIX + 'dir', JSON.stringify(next));
    } catch (e) {
      StoreFS.fail(e);
    }
    StoreFS.dir = next;
  },
  copyFiles: function() { return Object.assign({}, StoreFS.dir.files); },
  dropChunks: function(ids) {
    ids.forEach(function(id) {
      try { StoreFS.storage.removeItem(StoreFS.PREFIX + 'c' + id); } catch (e) {}
    });
  },
  unnamed: function(before, after) {
    var kept = {};
    (after || []).forEach(function(id) { kept[id] = true; });
    return (before || []).filter(function(id) { return !kept[id]; });
  },

  // Makes the file's bytes as they are now durable.
  persist: function(node) {
    StoreFS.need();
    var data = MEMFS.getFileDataAsTypedArray(node);
    var size = data.length;
    var old = StoreFS.dir.files[node.name] || {size: 0, chunks: []};
    var count = Math.ceil(size / StoreFS.CHUNK);
    var chunks = old.chunks.slice(0, count);
    var written = [];
    try {
      for (var i = 0; i < count; i++) {
        if (chunks[i] !== undefined && !node.dirtyChunks[i]) continue;
        var id = StoreFS.dir.next++;
        StoreFS.storage.setItem(StoreFS.PREFIX + 'c' + id,
                                StoreFS.encode(data.subarray(i * StoreFS.CHUNK, Math.min(size, (i + 1) * StoreFS.CHUNK))));
        written.push(id);
        chunks[i] = id;
      }
      var files = StoreFS.copyFiles();
      files[node.name] = {size: size, chunks: chunks};
      StoreFS.commit(files);
    } catch (e) {
      StoreFS.dropChunks(written);
      StoreFS.fail(e);
    }
    StoreFS.dropChunks(StoreFS.unnamed(old.chunks, chunks));
    node.dirtyChunks = {};
  },

  markDirty: function(node, from, to) {
    for (var i = Math.floor(from / StoreFS.CHUNK); i * StoreFS.CHUNK < to; i++) node.dirtyChunks[i] = true;
  },

  wrapFile: function(node) {
    node.dirtyChunks = {};
    var memfs = node.stream_ops;
    node.stream_ops = Object.assign({}, memfs, {
      write: function(stream, buffer, offset, length, position, canOwn) {
        var n = memfs.write(stream, buffer, offset, length, position, canOwn);
        StoreFS.markDirty(stream.node, position, position + n);
        return n;
      },
      // File contents are kept durable by fsync alone, as on a disk.
      fsync: function(stream) {
        try {
          StoreFS.persist(stream.node);
          return 0;
        } catch (e) {
          return -e.errno;  // the caller negates it into WASI's errno
        }
      },
      mmap: undefined,
      msync: undefined,
    });
    var memfsNode = node.node_ops;
    node.node_ops = Object.assign({}, memfsNode, {
      setattr: function(node, attr) {
        if (attr.size !== undefined) StoreFS.markDirty(node, Math.min(attr.size, node.usedBytes), attr.size + 1);
        memfsNode.setattr(node, attr);
      },
    });
    return node;
  },

  wrapRoot: function(root) {
    var memfs = root.node_ops;
    root.node_ops = Object.assign({}, memfs, {
      mknod: function(parent, name, mode, dev) {
        // One flat folder: the store, its journal, its ledger, what is set aside.
        if (!FS.isFile(mode)) throw new FS.ErrnoError(StoreFS.EPERM);
        var files = StoreFS.copyFiles();
        files[name] = {size: 0, chunks: []};
        StoreFS.commit(files);
        return StoreFS.wrapFile(memfs.mknod(parent, name, mode, dev));
      },
      rename: function(node, newDir, newName) {
        if (newDir !== StoreFS.root) throw new FS.ErrnoError(StoreFS.EXDEV);
        var files = StoreFS.copyFiles();
        var replaced = files[newName];
        files[newName] = files[node.name];
        delete files[node.name];
        StoreFS.commit(files);
        if (replaced) StoreFS.dropChunks(replaced.chunks);
        memfs.rename(node, newDir, newName);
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
        var files = StoreFS.copyFiles();
        var gone = files[name];
        delete files[name];
        StoreFS.commit(files);
        if (gone) StoreFS.dropChunks(gone.chunks);
        memfs.unlink(parent, name);
      },
      symlink: function() { throw new FS.ErrnoError(StoreFS.EPERM); },
    });
    return root;
  },

  // Everything written so far: a number whose commitState is 0 once the
  // browser has it on disk, 1 until then, 2 when the browser refused it (and
  // nothing since has been committed in its place).
  mark: function() {
    return StoreFS.storage && StoreFS.storage.mark ? StoreFS.storage.mark() : 0;
  },
  commitState: function(mark) {
    return StoreFS.storage && StoreFS.storage.commitState ? StoreFS.storage.commitState(mark) : 0;
  },
  commitError: function() {
    return StoreFS.storage && StoreFS.storage.commitError ? StoreFS.storage.commitError() : '';
  },

  // Reads the folder back from the storage; removes chunks nothing names.
  load: function(root) {
    var text = StoreFS.storage.getItem(StoreFS.PREFIX + 'dir');
    StoreFS.dir = text ? JSON.parse(text) : {next: 0, files: {}};
    var named = {};
    Object.keys(StoreFS.dir.files).forEach(function(name) {
      var entry = StoreFS.dir.files[name];
      var bytes = new Uint8Array(entry.size);
      entry.chunks.forEach(function(id, i) {
        named[id] = true;
        var chunk = StoreFS.storage.getItem(StoreFS.PREFIX + 'c' + id);
        if (chunk !== null) bytes.set(StoreFS.decode(chunk), i * StoreFS.CHUNK);
      });
      var node = StoreFS.wrapFile(MEMFS.createNode(root, name, 32768 | 438, 0));
      node.contents = bytes;
      node.usedBytes = bytes.length;
    });
    StoreFS.storage.keys().forEach(function(key) {
      if (key.indexOf(StoreFS.PREFIX + 'c') !== 0) return;
      var id = key.substring(StoreFS.PREFIX.length + 1);
      if (!named[id]) StoreFS.storage.removeItem(key);
    });
  },

  mount: function(mount) {
    StoreFS.root = StoreFS.wrapRoot(MEMFS.createNode(null, '/', 16384 | 511, 0));
    StoreFS.dir = {next: 0, files: {}};
    return StoreFS.root;
  },

  // Mounts the folder at `path` on `storage` (null: none to be had, for
  // `refusal`): every save there then fails, and says so.
  mountAt: function(path, storage, refusal) {
    FS.mkdirTree(path);
    FS.mount(StoreFS, {}, path);
    StoreFS.storage = storage;
    StoreFS.refusal = refusal || '';
    if (!storage) return;
    try {
      StoreFS.load(StoreFS.root);
    } catch (e) {
      StoreFS.refusal = 'the saved games cannot be read: ' + e;
      StoreFS.storage = null;
    }
  },
};
