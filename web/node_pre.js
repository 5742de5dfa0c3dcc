// Node 18 and later have a global fetch, which this emscripten's loader then
// takes for the browser's and asks for the .wasm by URL, which node refuses.
// Hidden here, the loader reads the file from disk as it does on older node.
var fetch;

// The game's own variables from node's environment (COMMANDO_DATA_DIR: the
// data folder to play from), which emscripten's C library does not pass on.
Module['preRun'] = (Module['preRun'] || []).concat([() => {
  for (const name of ['COMMANDO_DATA_DIR'])
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
}]);
