// Put at the head of each core's glue (emscripten's --pre-js): where its wasm comes from.
// In a browser its bytes come as base64 in NAME-bytes.js, which the page loads before this
// script (a worker imports it), decoded by the browser's own decoder where it has one and
// compiled at once. Fetching wilks-core.wasm instead, streamed or not, took longer here: every
// step of a fetch waits for its turn among the page's tasks (and a service worker's), 20 to
// 200 ms in all on this machine, against 2 to 6 ms for the compile itself. Under Node the
// bytes are read from NAME.wasm.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  const failed = (error) => readyPromiseReject(error);
  const compileAtOnce = (bytes) => {
    try {
      const module = new WebAssembly.Module(bytes);
      receiveInstance(new WebAssembly.Instance(module, imports), module);
    } catch (error) {
      failed(error);
    }
  };
  const fromBase64 = (text) => compileAtOnce(typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
  const name = wasmBinaryFile.slice(wasmBinaryFile.lastIndexOf('/') + 1); // NAME.wasm
  const bytesFile = locateFile(name.replace(/\.wasm$/, '-bytes.js'));
  const inPage = () => typeof self === 'object' && self.wilksCoreBytes && self.wilksCoreBytes[name];
  if (ENVIRONMENT_IS_NODE) {
    compileAtOnce(readBinary(wasmBinaryFile));
  } else if (inPage()) {
    fromBase64(inPage());
  } else if (ENVIRONMENT_IS_WORKER) {
    importScripts(bytesFile);
    fromBase64(inPage());
  } else { // a page that did not load it
    const script = document.createElement('script');
    script.src = bytesFile;
    script.onload = () => fromBase64(inPage());
    script.onerror = () => failed(new Error(`${bytesFile} did not load`));
    document.head.append(script);
  }
  return {}; // the exports come through receiveInstance
};
