// The code address of a call site, for the error reports' "at" figure
// (__builtin_return_address, services/CodeAddress.cpp). The browsers name each
// wasm frame of a stack trace with its offset into the module
// ("wasm-function[12]:0x3a4f"), which is the figure wanted, so no offset
// converter (a second parse of the whole module at every start) is needed. A
// frame that gives no such offset answers 0, an address that belongs to no place.
mergeInto(LibraryManager.library, {
  emscripten_return_address__deps: [],
  emscripten_return_address: function (level) {
    var frames = new Error().stack.split("\n");
    if (frames[0] === "Error") frames.shift();
    // Past this function and its caller lies the caller's call site.
    var frame = frames[level + 2] || "";
    var match = /\bwasm-function\[\d+\]:(0x[0-9a-f]+)/.exec(frame);
    return match ? Number(match[1]) : 0;
  },
});
