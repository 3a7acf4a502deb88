// The page: runs zentavio (and zentagen) compiled to WebAssembly, one module
// object per run, and is the screen, the keyboard, the speaker, the printer
// and the data file's disk for it.
'use strict';

(function () {
  const kWidth = 640;
  const kHeight = 480;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const status = document.getElementById('status');
  const messages = document.getElementById('messages');
  const fileInput = document.getElementById('datafile');
  const again = document.getElementById('run-again');
  const another = document.getElementById('open-another');
  const savePrinter = document.getElementById('save-printer');
  const saveScreen = document.getElementById('save-screen');
  const countInput = document.getElementById('count');
  const generate = document.getElementById('generate');
  const image = context.createImageData(kWidth, kHeight);

  // Each program's WebAssembly is compiled once and instantiated per run.
  const compiled = {};
  function instantiator(name) {
    return function (imports, done) {
      if (!compiled[name]) {
        compiled[name] = fetch(name + '.wasm')
          .then((r) => {
            if (!r.ok) throw new Error(name + '.wasm: ' + r.status);
            return r.arrayBuffer();
          })
          .then((bytes) => WebAssembly.compile(bytes));
      }
      compiled[name]
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => done(instance))
        .catch((e) => fail(String(e)));
      return {};
    };
  }

  const sjis = new TextDecoder('shift_jis');

  function say(ja, english) {
    status.textContent = ja + ' / ' + english;
  }
  function fail(text) {
    say('エラー', 'error');
    messages.textContent += text + '\n';
  }

  // --- the screen ---------------------------------------------------------

  let palette = null;  // 16 x rgb, from the program itself

  function show(pixels, rows) {
    if (!palette) return;
    const out = image.data;
    const n = kWidth * rows;
    for (let i = 0; i < n; ++i) {
      const c = 3 * (pixels[i] & 15);
      out[4 * i] = palette[c];
      out[4 * i + 1] = palette[c + 1];
      out[4 * i + 2] = palette[c + 2];
      out[4 * i + 3] = 255;
    }
    for (let i = 4 * n; i < out.length; i += 4) {
      out[i] = out[i + 1] = out[i + 2] = 0;
      out[i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  }

  // The canvas keeps its 640x480 pixels, enlarged by a whole factor.
  function fit() {
    const room = Math.min((document.documentElement.clientWidth - 16) / kWidth,
                          (window.innerHeight - 16) / kHeight);
    const k = Math.max(1, Math.floor(room));
    canvas.style.width = kWidth * k + 'px';
    canvas.style.height = kHeight * k + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  // --- the speaker --------------------------------------------------------

  let audio = null;
  function wakeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) audio = new Context();
    if (audio.state === 'suspended') audio.resume();
  }
  function tone(hertz, milliseconds) {
    if (!audio || audio.state !== 'running') return;  // no gesture yet: silent
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hertz;
    gain.gain.value = 0.1;
    oscillator.connect(gain).connect(audio.destination);
    const t = audio.currentTime;
    oscillator.start(t);
    oscillator.stop(t + milliseconds / 1000);
  }

  // --- a run ----------------------------------------------------------------

  // The run on the page now, and the data of the last one (for "again").
  let run = null;
  let lastData = null;

  function newRun(data, chosen) {
    return {
      data: data,
      module: null,
      keys: [],          // typed on the page, for the program
      text: [],          // standard output, for the text screen
      stdout: [],        // all of it, for the record
      stderr: [],
      waits: 0,          // how often the program waited for a key
      chosen: chosen || performance.now(),  // when the file was chosen
      drawn: null,       // when the program first beeped or waited for a key
      ended: false,
      status: null,
      stale: false,      // replaced by another run: it is let go to its end
    };
  }

  // What the program calls on the page (platform/display/web).
  function hooks(r) {
    return {
      show: (pixels, rows) => { if (!r.stale) show(pixels, rows); },
      takeKey: () => (r.keys.length ? r.keys.shift() : -1),
      text: r.text,
      waiting: () => {
        // A run being let go gets Esc at every wait until it has ended.
        if (r.stale) r.keys.push(0x1b);
        ++r.waits;
        if (r.drawn === null) r.drawn = performance.now();
      },
      tone: (hertz, milliseconds) => {
        if (r.drawn === null) r.drawn = performance.now();
        if (!r.stale) tone(hertz, milliseconds);
      },
    };
  }

  function ended(r, code) {
    if (r.ended) return;
    r.ended = true;
    r.status = code;
    if (r.stale) return;
    say('実行は終わった (終了コード ' + code + ')。別のファイルを開くか、同じファイルをもう一度',
        'the run has ended (status ' + code + '). Open another file, or run the same again');
    again.disabled = false;
    again.focus();
  }

  function start(data, chosen) {
    if (run && !run.ended) run.stale = true;
    const r = newRun(data, chosen);
    run = r;
    lastData = data;
    messages.textContent = '';
    again.disabled = true;
    say('実行中: ' + data.name, 'running: ' + data.name);
    const options = {
      noInitialRun: true,
      instantiateWasm: instantiator('zentavio'),
      stdin: () => null,  // no keys from a terminal: the page gives them
      stdout: (b) => { if (b !== null && b !== undefined) { r.text.push(b & 255); r.stdout.push(b & 255); } },
      stderr: (b) => {
        if (b === null || b === undefined) return;
        r.stderr.push(b & 255);
        if (!r.stale) messages.textContent = sjis.decode(new Uint8Array(r.stderr));
      },
      preRun: [(m) => {
        m.ENV.ZENTAVIO_ENCODING = 'sjis';
        m.FS.writeFile(data.name, data.bytes);
        m.FS.utime(data.name, data.modified, data.modified);
      }],
      onExit: (code) => ended(r, code),
      onAbort: (what) => { fail('abort: ' + what); ended(r, -1); },
      print: () => {},
      printErr: () => {},
    };
    options.page = hooks(r);
    createZentavio(options).then((m) => {
      r.module = m;
      if (!palette) {
        const p = m._zentavio_page_rgba();
        palette = m.HEAPU8.slice(p, p + 48);
      }
      m._zentavio_page_start();
      try {
        m.callMain([data.name]);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus')) fail(String(e));
      }
    }, (e) => fail(String(e)));
  }

  function fromFile(file) {
    if (!file) return;
    const chosen = performance.now();
    file.arrayBuffer().then((buffer) => {
      start({ name: file.name || 'data.dat', bytes: new Uint8Array(buffer),
              modified: file.lastModified || Date.now() }, chosen);
    }, (e) => fail(file.name + ': ' + e));
  }

  // --- keys ---------------------------------------------------------------

  // As the PC's keyboard gives them: an extended key is 0 and its scan code.
  const kExtended = {
    ArrowUp: 0x48, ArrowDown: 0x50, ArrowLeft: 0x4b, ArrowRight: 0x4d,
    Home: 0x47, End: 0x4f, PageUp: 0x49, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
    F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e, F5: 0x3f, F6: 0x40, F7: 0x41, F8: 0x42,
    F9: 0x43, F10: 0x44,
  };
  const kNamed = { Enter: 0x0d, Escape: 0x1b, Backspace: 0x08, Tab: 0x09 };

  function keyBytes(e) {
    if (e.metaKey || e.altKey) return null;
    if (kExtended[e.key] !== undefined) return [0, kExtended[e.key]];
    if (kNamed[e.key] !== undefined) return [kNamed[e.key]];
    if (e.key.length !== 1) return null;
    const c = e.key.charCodeAt(0);
    if (e.ctrlKey) {
      const upper = e.key.toUpperCase().charCodeAt(0);
      return upper >= 0x40 && upper <= 0x5f ? [upper - 0x40] : null;
    }
    return c >= 0x20 && c < 0x7f ? [c] : null;
  }

  document.addEventListener('keydown', (e) => {
    wakeAudio();
    if (!run || run.ended) return;
    if (e.target === countInput) return;
    const bytes = keyBytes(e);
    if (!bytes) return;
    e.preventDefault();
    run.keys.push(...bytes);
  });
  document.addEventListener('pointerdown', wakeAudio);

  // --- files, downloads ---------------------------------------------------

  fileInput.addEventListener('change', () => {
    fromFile(fileInput.files[0]);
    fileInput.blur();
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) fromFile(e.dataTransfer.files[0]);
  });
  again.addEventListener('click', () => {
    if (lastData) start(lastData);
    again.blur();
  });
  another.addEventListener('click', () => fileInput.click());

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  savePrinter.addEventListener('click', () => {
    savePrinter.blur();
    const m = run && run.module;
    if (!m) return say('まだ実行していない', 'nothing has run yet');
    let bytes = new Uint8Array(0);
    if (m && m.FS.analyzePath('zentavio.prn').exists) bytes = m.FS.readFile('zentavio.prn');
    download(bytes, 'zentavio.prn', 'application/octet-stream');
  });

  saveScreen.addEventListener('click', () => {
    saveScreen.blur();
    const png = window.zentavioPage.png();
    if (!png) return say('まだ実行していない', 'nothing has run yet');
    download(png, 'screen.png', 'image/png');
  });

  // The screen image: 4-bit indexed, the 16 colours, the rows in deflate's
  // stored blocks (no compression): every reader shows the same pixels.
  const crcTable = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  function Png(pixels, colours) {
    const out = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
    const big32 = (a, v) => a.push((v >>> 24) & 255, (v >>> 16) & 255, (v >>> 8) & 255, v & 255);
    const chunk = (type, data) => {
      big32(out, data.length);
      const body = [...type].map((ch) => ch.charCodeAt(0)).concat(Array.from(data));
      for (const b of body) out.push(b);
      big32(out, crc32(body));
    };
    const header = [];
    big32(header, kWidth);
    big32(header, kHeight);
    header.push(4, 3, 0, 0, 0);
    chunk('IHDR', header);
    chunk('PLTE', colours);
    const rows = new Uint8Array(kHeight * (1 + kWidth / 2));
    for (let y = 0, at = 0; y < kHeight; ++y) {
      rows[at++] = 0;
      for (let x = 0; x < kWidth; x += 2)
        rows[at++] = ((pixels[y * kWidth + x] & 15) << 4) | (pixels[y * kWidth + x + 1] & 15);
    }
    const z = [0x78, 0x01];
    for (let at = 0; at < rows.length;) {
      const n = Math.min(65535, rows.length - at);
      z.push(at + n === rows.length ? 1 : 0, n & 255, n >>> 8, ~n & 255, (~n >>> 8) & 255);
      for (let i = 0; i < n; ++i) z.push(rows[at + i]);
      at += n;
    }
    let a = 1, b = 0;
    for (const v of rows) {
      a = (a + v) % 65521;
      b = (b + a) % 65521;
    }
    big32(z, ((b << 16) | a) >>> 0);
    chunk('IDAT', z);
    chunk('IEND', []);
    return new Uint8Array(out);
  }

  // --- zentagen -----------------------------------------------------------

  // The sample's head: two title lines and parameters that suit the values
  // (mean about 99.85, standard deviation about 5.77), in Shift-JIS.
  const ascii = (s) => Array.from(s, (ch) => ch.charCodeAt(0));
  const kTitleStart = [0x27, 0x20, 0x8e, 0x8e, 0x8c, 0xb1, 0x83, 0x66, 0x81, 0x5b, 0x83, 0x5e, 0x20];  // ' 試験データ
  const kTitleEnd = [0x20, 0x8c, 0xc2, 0x0d, 0x0a];  //  個
  const kAxisTitle = [0x27, 0x20, 0x91, 0xaa, 0x92, 0xe8, 0x92, 0x6c, 0x0d, 0x0a];  // ' 測定値
  const kHistogramNote = [0x27, 0x20, 0x83, 0x71, 0x83, 0x58, 0x83, 0x67, 0x83, 0x4f, 0x83, 0x89,
                          0x83, 0x80, 0x82, 0xcc].concat(ascii(' hmin, hmax, hdiv,hgdiv, hn_max,hndiv\r\n'));
  const kPaperNote = [0x27, 0x20, 0x8a, 0x6d, 0x97, 0xa6, 0x83, 0x4f, 0x83, 0x89, 0x83, 0x74, 0x8e,
                      0x86, 0x82, 0xcc].concat(ascii(' min, max, div, minPercent\r\n'));

  const kMaxCount = 32767;

  function sampleHead(count) {
    const n = Math.max(0, count);
    const low = n <= 200 ? 80 : 70;
    const high = n <= 200 ? 120 : 130;
    const most = 5 * Math.max(1, Math.ceil(n / 50));
    const step = Math.max(1, Math.floor(most / 4));
    return kTitleStart.concat(ascii(String(count)), kTitleEnd, kAxisTitle,
                              ascii(low + ',' + high + ',10,1, ' + most + ',' + step), kHistogramNote,
                              ascii(low + ',' + high + ',10,  0.5 '), kPaperNote);
  }

  generate.addEventListener('click', () => {
    generate.blur();
    const text = countInput.value.trim();
    // The page holds the values in memory: a bound keeps it small.
    if (parseInt(text, 10) > kMaxCount) {
      say('N は ' + kMaxCount + ' まで', 'N is at most ' + kMaxCount);
      return;
    }
    const out = [];
    const options = {
      noInitialRun: true,
      instantiateWasm: instantiator('zentagen'),
      stdin: () => null,
      stdout: (b) => { if (b !== null && b !== undefined) out.push(b & 255); },
      stderr: () => {},
      print: () => {},
      printErr: () => {},
      onExit: (code) => {
        if (code !== 0) {
          messages.textContent = sjis.decode(new Uint8Array(out));
          say('zentagen: N が正しくない', 'zentagen: N is not a count');
          return;
        }
        const count = parseInt(text, 10);
        const head = sampleHead(count);
        const bytes = new Uint8Array(head.length + out.length);
        bytes.set(head);
        bytes.set(out, head.length);
        start({ name: 'zentagen' + count + '.dat', bytes: bytes, modified: Date.now() });
      },
    };
    createZentagen(options).then((m) => {
      try {
        m.callMain([text]);
      } catch (e) {
        if (!(e && e.name === 'ExitStatus')) fail(String(e));
      }
    }, (e) => fail(String(e)));
  });

  // For the browser tests and for the curious: the run now.
  window.zentavioPage = {
    get run() { return run; },
    keyBytes: keyBytes,
    png: () => {
      const m = run && run.module;
      if (!m) return null;
      const p = m._zentavio_page_pixels();
      return Png(m.HEAPU8.slice(p, p + kWidth * kHeight), palette);
    },
  };
  say('データファイルを選ぶか、ここにドロップする', 'choose a data file, or drop one here');
})();
