// Put at the head of wilks-core.js (emscripten's --pre-js): compiles the core from the bytes
// inside the script with the browser's own base64 decoder where it has one. Emscripten's
// decoding loop, run once and so never optimised, costs a cold start about 20 ms; the rest is
// what the loader does itself (wasmBinaryFile is its data: address of the wasm).
if (typeof Uint8Array.fromBase64 === 'function') {
  Module['instantiateWasm'] = function (imports, receiveInstance) {
    const bytes = Uint8Array.fromBase64(wasmBinaryFile.slice(wasmBinaryFile.indexOf(',') + 1));
    const module = new WebAssembly.Module(bytes);
    const instance = new WebAssembly.Instance(module, imports);
    receiveInstance(instance, module);
    return instance.exports;
  };
}
