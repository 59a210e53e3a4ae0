// The page is linked without emscripten's file system: the files it needs
// (the word list and the help file) are handed to the game in memory
// (services/MemoryFiles.h), and the loader stays small and starts sooner. The
// toolchain still lets the C library's file calls through, each as a function
// that does nothing and so answers 0, which the library takes for success with
// whatever lies in the caller's buffer. Each of them fails here instead, as a
// system without files would fail it; writing to the standard streams, which
// reach the console, stays as it is.
var kelvaroNoFileSystem = {};
["__syscall_open", "__syscall_stat64", "__syscall_lstat64", "__syscall_fstat64", "__syscall_fstatat64",
  "__syscall_getcwd"].forEach(function (name) {
  kelvaroNoFileSystem[name] = function () {
    return -{{{ cDefine('ENOSYS') }}};
  };
});
["fd_read", "fd_seek", "fd_close"].forEach(function (name) {
  kelvaroNoFileSystem[name] = function () {
    return {{{ cDefine('ENOSYS') }}};
  };
});
mergeInto(LibraryManager.library, kelvaroNoFileSystem);
