// Linked into courier.js ahead of the game (--pre-js). The player's files (the store, the
// settings) live under HOME, which is kept in the browser's IndexedDB: read back before the
// game starts, and written out after each store write and whenever the page goes away, so a
// closed tab loses nothing.
(function () {
  var home = '/home/web_user';
  var saving = false;
  var again = false;

  function save() {
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.error('store: cannot save to the browser\'s storage: ' + error);
      if (again) {
        again = false;
        save();
      }
    });
  }

  Module['courierStoreWritten'] = save;
  // The damaged stores the game moved aside ("store.db.corrupt-<time>"), oldest first, as
  // {name, bytes}, for the page to offer the player.
  Module['courierKeptAside'] = function () {
    var found = [];
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) return walk(path);
        // The store itself, not the log files SQLite keeps beside it.
        if (/\.corrupt-/.test(name) && !/-(wal|shm|journal)$/.test(name)) {
          found.push({name: name, bytes: FS.readFile(path)});
        }
      });
    })(home);
    return found.sort(function (a, b) { return a.name < b.name ? -1 : 1; });
  };
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdirTree(home);
    FS.mount(IDBFS, {}, home);
    addRunDependency('courier-storage');
    FS.syncfs(true, function (error) {
      if (error) console.error('store: cannot read the browser\'s storage: ' + error);
      removeRunDependency('courier-storage');
    });
  });
  addEventListener('pagehide', save);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });
})();
