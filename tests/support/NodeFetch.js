// Before the test programs' own code under node: this emscripten fetches the
// .wasm file with fetch() wherever there is one, and node's takes no file
// paths; without it, the file is read from disk.
var fetch;  // eslint-disable-line no-var, no-unused-vars
