// Node 18 and later have a global fetch, which this emscripten's loader then
// takes for the browser's and asks for the .wasm by URL, which node refuses.
// Hidden here, the loader reads the file from disk as it does on older node.
var fetch;
