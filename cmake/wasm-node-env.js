// Under node the program sees node's environment (ZENTAVIO_*, TZ, LANG),
// not only emscripten's few defaults, and its standard streams are
// terminals only when they really are: a pipe of keys is a script.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  if (typeof ENV !== 'undefined') Object.assign(ENV, process.env);
  if (typeof FS === 'undefined') return;  // a program without files
  var tty = require('tty');
  var create = FS.createStandardStreams;
  FS.createStandardStreams = function () {
    create();
    for (var fd = 0; fd < 3; ++fd) {
      if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
    }
  };
});

// The real file system's streams have no poll of their own, and emscripten's
// poll fails on them: every open stream counts as ready, and a read waits.
// Set before the wasm imports are gathered, so that they take this one.
___syscall_poll = function (fds, nfds, timeout) {
  var ready = 0;
  for (var i = 0; i < nfds; ++i) {
    var pollfd = fds + 8 * i;
    var events = HEAP16[(pollfd + 4) >> 1];
    var open = typeof FS === 'undefined' || FS.getStream(HEAP32[pollfd >> 2]);
    var mask = open ? events & 5 : 32;  // POLLIN | POLLOUT, else POLLNVAL
    if (mask) ++ready;
    HEAP16[(pollfd + 6) >> 1] = mask;
  }
  return ready;
};
