// The page: runs zentavio (and zentagen, zentaprep) compiled to WebAssembly,
// one module object per run, and is the screen, the keyboard, the speaker,
// the printer and the data file's disk for it.
'use strict';

(function () {
  const kWidth = 640;
  const kHeight = 480;

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const status = $('status');
  const messages = $('messages');
  const fileInput = $('datafile');
  const again = $('run-again');
  const another = $('open-another');
  const columnChoice = $('column-choice');
  const columnSelect = $('column');
  const pasteArea = $('paste');
  const statsSwitch = $('stats');
  const limitsInput = $('limits');
  const saveReport = $('save-report');
  const savePrinter = $('save-printer');
  const printButton = $('print');
  const savePdf = $('save-pdf');
  const printout = $('printout');
  const saveScreen = $('save-screen');
  const countInput = $('count');
  const generate = $('generate');
  const keyButtons = { H: $('key-h'), L: $('key-l'), F: $('key-f') };
  const endButton = $('key-end');
  const image = context.createImageData(kWidth, kHeight);

  // --- the WebAssembly ------------------------------------------------------

  // Each program is compiled once, from the moment the page loads, while its
  // bytes arrive (streaming); the browser keeps the compiled code of a
  // fetched module in its cache where it may. In the one-file page the
  // programs' files are inside it, gzip-compressed.
  // Each of their bytes is one character of the windows-1252 file, but for
  // those written as '=' and the byte plus 64 (onefile.js).
  let fromCharacter = null;
  function unpacked(name) {
    const inside = document.getElementById(name + '.gz');
    if (!inside) return null;
    if (!fromCharacter) {
      fromCharacter = new Map();
      const all = new Uint8Array(256).map((_, i) => i);
      Array.from(new TextDecoder('windows-1252').decode(all)).forEach((c, i) => fromCharacter.set(c.charCodeAt(0), i));
    }
    const text = inside.textContent;
    const bytes = new Uint8Array(text.length);
    let n = 0;
    for (let i = 0; i < text.length; ++i) {
      const b = fromCharacter.get(text.charCodeAt(i));
      bytes[n++] = b === 0x3d ? fromCharacter.get(text.charCodeAt(++i)) - 64 : b;
    }
    return new Blob([bytes.subarray(0, n)]).stream().pipeThrough(new DecompressionStream('gzip'));
  }
  function wasmResponse(name) {
    const stream = unpacked(name + '.wasm');
    if (!stream) return fetch(name + '.wasm');
    return Promise.resolve(new Response(stream, { headers: { 'Content-Type': 'application/wasm' } }));
  }
  // The function that makes a module object of the program (createZentavio).
  const factories = {};
  function factory(name) {
    const global = 'create' + name[0].toUpperCase() + name.slice(1);
    if (!factories[name]) {
      const stream = unpacked(name + '.js');
      factories[name] = !stream ? Promise.resolve(window[global])
        : new Response(stream).text().then((text) => {
          const script = document.createElement('script');
          script.textContent = text;
          document.head.appendChild(script);
          return window[global];
        });
    }
    return factories[name];
  }
  const compiled = {};
  function compile(name) {
    if (!compiled[name]) {
      compiled[name] = wasmResponse(name).then((r) => {
        if (!r.ok) throw new Error(name + '.wasm: ' + r.status);
        if (!WebAssembly.compileStreaming) return r.arrayBuffer().then((b) => WebAssembly.compile(b));
        const copy = r.clone();
        // A host that serves it under another type: compiled after the download.
        return WebAssembly.compileStreaming(r).catch(
          () => copy.arrayBuffer().then((b) => WebAssembly.compile(b)));
      });
      compiled[name].catch(() => {});
    }
    return compiled[name];
  }
  for (const name of ['zentavio', 'zentaprep', 'zentagen', 'zentaprint']) {
    compile(name);
    factory(name);
  }

  // A first run's code is the browser's quick first compilation; a run of
  // 1001 values, made while the page waits for its first file, has the
  // browser optimise what every run needs, so that file draws as fast as
  // any later one.
  function warmUp() {
    let text = "' warm\r\n' x\r\n80,120,10,1, 200,50\r\n80,120,10, 0.5\r\n";
    for (let i = 0, x = 7; i < 1001; ++i) {
      x = (x * 69069 + 1) % 65536;
      text += (90 + x / 3277).toFixed(1) + (i % 10 === 9 ? '\r\n' : ' ');
    }
    return new Promise((resolve) => {
      const r = start({ name: 'warm.dat', bytes: new TextEncoder().encode(text), modified: 0 }, 0, true);
      r.onEnd = resolve;
    });
  }

  function instantiator(name) {
    return function (imports, done) {
      compile(name)
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => done(instance))
        .catch((e) => fail(String(e)));
      return {};
    };
  }

  const sjis = new TextDecoder('shift_jis');

  function say(ja, english) {
    status.textContent = ja + ' — ' + english;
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

  // The canvas keeps its 640x480 pixels: enlarged by the largest whole
  // factor the window has room for, or made as small as a small window.
  function fit() {
    const width = document.documentElement.clientWidth - 16;
    const height = window.innerHeight - 16;
    const room = Math.min(width / kWidth, height / kHeight);
    const scale = room >= 1 ? Math.floor(room) : Math.max(room, 0.1);
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
    canvas.classList.toggle('smooth', scale < 1);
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

  // --- what the program waits for -------------------------------------------

  // Told by what it last wrote: the message's prompt, the blank glyph's
  // " error Kanji code ", else (once drawn) the key loop.
  const kPrompt = [0x8a, 0x6d, 0x94, 0x46, 0x20, 0x82, 0xb5, 0x82, 0xbd, 0x82, 0xe7, 0x81, 0x41, 0x89,
                   0xbd, 0x82, 0xa9, 0x83, 0x5e, 0x83, 0x43, 0x83, 0x76, 0x82, 0xb9, 0x82, 0xe6, 0x20];
  const kKanji = Array.from(' error Kanji code ', (c) => c.charCodeAt(0));
  function endsWith(bytes, tail, slack) {
    const from = bytes.length - tail.length - slack;
    for (let start = Math.max(0, from); start <= bytes.length - tail.length; ++start) {
      let i = 0;
      while (i < tail.length && bytes[start + i] === tail[i]) ++i;
      if (i === tail.length) return true;
    }
    return false;
  }
  function waitKind(r) {
    if (endsWith(r.stdout, kPrompt, 0)) return 'message';
    if (endsWith(r.stdout, kKanji, 8)) return 'kanji';
    return r.graphics ? 'keys' : 'message';
  }

  const kStates = {
    idle: ['データファイルか表 (CSV, TSV, xlsx) を選ぶか、ここにドロップするか、数値の列を貼り付ける',
           'choose a data file or a table (CSV, TSV, xlsx), drop one here, or paste a column of numbers'],
    running: ['実行中', 'running'],
    keys: ['キーを待っています: H 印刷 / L 2 行送り / F 改ページ / 他のキーで終了',
           'waiting for a key: H prints, L feeds two lines, F feeds a page, any other key ends'],
    message: ['メッセージ: 何かキーを押すと先へ進む', 'a message: any key goes on'],
    kanji: ['字形のない文字: E で先へ進む', 'a character without a glyph: E goes on'],
    printing: ['印刷中: E で中止', 'printing: E stops'],
    preparing: ['表を読んでいます', 'reading the table'],
  };
  function setState(r, kind) {
    if (r.stale || r.state === kind) return;
    r.state = kind;
    const [ja, english] = kStates[kind];
    say(ja + (kind === 'running' ? ': ' + r.data.name : ''),
        english + (kind === 'running' ? ': ' + r.data.name : ''));
    updateButtons();
  }

  // The buttons give only what there is.
  function updateButtons() {
    const r = run;
    const live = r && !r.ended;
    const kind = live ? r.state : null;
    for (const key of ['H', 'L', 'F']) keyButtons[key].disabled = kind !== 'keys';
    endButton.disabled = !(kind === 'keys' || kind === 'message' || kind === 'kanji' || kind === 'printing');
    endButton.textContent = kind === 'keys' ? '終了 — end' : kind === 'printing' ? 'E 中止 — stop'
                          : kind === 'kanji' ? 'E 次へ — go on' : '次へ — go on';
    const m = r && r.module;
    savePrinter.disabled = savePdf.disabled = printButton.disabled = !(m && fileSize(m, kPrinterFile) > 0);
    saveReport.disabled = !(m && fileSize(m, kReportFile) > 0);
    saveScreen.disabled = !(r && r.graphics);
    again.disabled = !(r && r.ended);
  }

  // A file a run wrote. Emscripten's umask leaves a file made by replacing
  // another (the data file, the report) without any permission: the page
  // may read it all the same.
  function readOut(m, name) {
    m.FS.chmod(name, 0o644);
    return m.FS.readFile(name);
  }

  function fileSize(m, name) {
    try {
      return m.FS.stat(name).size;
    } catch (e) {
      return 0;
    }
  }

  // --- a run ----------------------------------------------------------------

  const kPrinterFile = 'zentavio.prn';
  const kReportFile = 'report.tsv';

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
      graphics: false,   // graphics mode seen
      state: null,
      ended: false,
      status: null,
      stale: false,      // replaced by another run: it is let go to its end
    };
  }

  // What the program calls on the page (platform/display/web).
  function hooks(r) {
    return {
      show: (pixels, rows) => {
        if (rows === kHeight) r.graphics = true;
        if (!r.stale) show(pixels, rows);
      },
      takeKey: () => (r.keys.length ? r.keys.shift() : -1),
      text: r.text,
      waiting: () => {
        // A run being let go gets Esc at every wait until it has ended.
        if (r.stale) r.keys.push(0x1b);
        ++r.waits;
        if (r.drawn === null) r.drawn = performance.now();
        setState(r, waitKind(r));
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
    updateButtons();
    again.focus();
  }

  function settings(m) {
    m.ENV.ZENTAVIO_ENCODING = 'sjis';
    m.ENV.ZENTAVIO_REPORT = kReportFile;
    if (statsSwitch.checked) m.ENV.ZENTAVIO_STATS = 'on';
    const limits = limitsInput.value.trim();
    if (limits) m.ENV.ZENTAVIO_LIMITS = limits;
  }

  // `hidden`: a run the page makes for itself, shown nowhere, let go to its
  // end at once.
  function start(data, chosen, hidden) {
    const r = newRun(data, chosen);
    r.stale = Boolean(hidden);
    if (!hidden) {
      if (run && !run.ended) run.stale = true;
      run = r;
      lastData = data;
      messages.textContent = data.notes || '';
      setState(r, 'running');
      // The keys typed from now on are the program's, not a field's.
      if (typing(document.activeElement)) document.activeElement.blur();
    }
    const options = {
      noInitialRun: true,
      instantiateWasm: instantiator('zentavio'),
      stdin: () => null,  // no keys from a terminal: the page gives them
      stdout: (b) => { if (b !== null && b !== undefined) { r.text.push(b & 255); r.stdout.push(b & 255); } },
      stderr: (b) => {
        if (b === null || b === undefined) return;
        r.stderr.push(b & 255);
        if (!r.stale) messages.textContent = (data.notes || '') + sjis.decode(new Uint8Array(r.stderr));
      },
      preRun: [(m) => {
        settings(m);
        m.FS.writeFile(data.name, data.bytes);
        m.FS.utime(data.name, data.modified, data.modified);
      }],
      onExit: (code) => {
        ended(r, code);
        if (r.onEnd) r.onEnd();
      },
      onAbort: (what) => { fail('abort: ' + what); ended(r, -1); },
      print: () => {},
      printErr: () => {},
    };
    options.page = hooks(r);
    factory('zentavio').then((create) => create(options)).then((m) => {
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
    return r;
  }

  // --- tables: zentaprep ----------------------------------------------------

  // A command-line program of the page (zentaprep, zentagen, zentaprint)
  // run once: `input` ([name, bytes]) put in its files first; what it wrote
  // to its standard streams, its status, and its module for the files it made.
  function runTool(name, args, input) {
    return new Promise((resolve, reject) => {
      const out = [], err = [];
      const collect = (into) => (b) => { if (b !== null && b !== undefined) into.push(b & 255); };
      let m = null;
      const options = {
        noInitialRun: true,
        instantiateWasm: instantiator(name),
        stdin: () => null,
        stdout: collect(out),
        stderr: collect(err),
        print: () => {},
        printErr: () => {},
        preRun: [(module) => { if (input) module.FS.writeFile(input[0], input[1]); }],
        onExit: (code) => resolve({ status: code, module: m, stdout: new Uint8Array(out), stderr: new Uint8Array(err) }),
      };
      factory(name).then((create) => create(options)).then((module) => {
        m = module;
        try {
          module.callMain(args);
        } catch (e) {
          if (!(e && e.name === 'ExitStatus')) reject(e);
        }
      }, reject);
    });
  }

  // `zentaprep ARGS NAME` on the bytes: its data file, its messages, its status.
  function zentaprep(name, bytes, args) {
    return runTool('zentaprep', args.concat(['--output', 'zentaprep.out', name]), [name, bytes]).then((r) => ({
      status: r.status,
      data: r.status === 0 ? readOut(r.module, 'zentaprep.out') : null,
      messages: new TextDecoder().decode(r.stderr),
    }));
  }

  const kDataFile = /\.dat$/i;
  const kOldWorkbook = /\.xls$/i;
  const kZipMagic = [0x50, 0x4b, 0x03, 0x04];
  const isZip = (b) => kZipMagic.every((v, i) => b[i] === v);
  const isText = (b) => !b.subarray(0, 4096).includes(0) || b[0] === 0xff || b[0] === 0xfe;
  const stem = (name) => name.replace(/\.[^.]*$/, '') || 'data';

  // The second line of a data file: the value axis's title, the column's name.
  function axisTitle(bytes) {
    const lines = sjis.decode(bytes.subarray(0, 400)).split('\r\n');
    return lines.length > 1 ? lines[1].replace(/^'\s*/, '').trim() : '';
  }

  // --- workbooks ------------------------------------------------------------

  // An .xlsx read with the browser's own means (its inflater, its XML
  // parser): the first worksheet as tab-separated text, a line for each of
  // its rows, so zentaprep reads the same cells and names the same rows.
  async function unzip(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = bytes.length - 22;
    while (end >= 0 && view.getUint32(end, true) !== 0x06054b50) --end;
    if (end < 0) throw new Error('not a zip archive');
    const entries = {};
    let at = view.getUint32(end + 16, true);
    for (let n = view.getUint16(end + 10, true); n > 0; --n) {
      if (view.getUint32(at, true) !== 0x02014b50) throw new Error('a damaged zip directory');
      const method = view.getUint16(at + 10, true), size = view.getUint32(at + 20, true);
      const nameLength = view.getUint16(at + 28, true);
      const skip = nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength));
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      entries[name] = { method, data: bytes.subarray(start, start + size) };
      at += 46 + skip;
    }
    return async (name) => {
      const e = entries[name];
      if (!e) return null;
      if (e.method === 0) return new TextDecoder().decode(e.data);
      if (e.method !== 8) throw new Error(name + ': compressed in a way the page cannot read');
      const stream = new Blob([e.data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      return new Response(stream).text();
    };
  }

  const xml = (text) => (text ? new DOMParser().parseFromString(text, 'application/xml') : null);
  const tags = (node, name) => (node ? Array.from(node.getElementsByTagNameNS('*', name)) : []);
  // A rich text's own runs, not its phonetic guide (rPh).
  const runText = (si) => tags(si, 't').filter((t) => !t.closest('rPh')).map((t) => t.textContent).join('');

  // Formats that show a number as a date or a time.
  function dateStyles(styles) {
    const custom = {};
    for (const f of tags(styles, 'numFmt')) custom[f.getAttribute('numFmtId')] = f.getAttribute('formatCode');
    const isDate = (id) => (id >= 14 && id <= 22) || (id >= 45 && id <= 47) ||
      (custom[id] !== undefined && /[ymdhs]/i.test(custom[id].replace(/"[^"]*"|\[[^\]]*\]|\\./g, '')));
    const xfs = tags(tags(styles, 'cellXfs')[0], 'xf');
    return xfs.map((xf) => isDate(Number(xf.getAttribute('numFmtId') || 0)));
  }

  function columnOf(ref) {
    let n = 0;
    for (const c of ref.replace(/[0-9]+$/, '')) n = n * 26 + (c.charCodeAt(0) - 64);
    return n;
  }

  const field = (text) => (/[\t\n\r"]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text);

  async function workbookAsText(bytes) {
    const part = await unzip(bytes);
    const book = xml(await part('xl/workbook.xml'));
    const sheet = tags(book, 'sheet')[0];
    if (!sheet) throw new Error('a workbook without worksheets');
    const id = sheet.getAttributeNS('http://schemas.openxmlformats.org/officeDocument/2006/relationships', 'id');
    const rel = tags(xml(await part('xl/_rels/workbook.xml.rels')), 'Relationship')
      .find((r) => r.getAttribute('Id') === id);
    if (!rel) throw new Error('a workbook without its relations');
    const target = rel.getAttribute('Target');
    const sheetPath = target.startsWith('/') ? target.slice(1) : 'xl/' + target;
    const strings = tags(xml(await part('xl/sharedStrings.xml')), 'si').map(runText);
    const dates = dateStyles(xml(await part('xl/styles.xml')));
    const lines = [];
    for (const row of tags(xml(await part(sheetPath)), 'row')) {
      const r = Number(row.getAttribute('r')) || lines.length + 1;
      while (lines.length < r - 1) lines.push('');
      const cells = [];
      for (const c of tags(row, 'c')) {
        const column = c.getAttribute('r') ? columnOf(c.getAttribute('r')) : cells.length + 1;
        const v = tags(c, 'v')[0];
        const type = c.getAttribute('t') || 'n';
        let text = '';
        if (type === 's') text = v ? strings[Number(v.textContent)] || '' : '';
        else if (type === 'inlineStr') text = runText(tags(c, 'is')[0]);
        else if (type === 'b') text = v && v.textContent === '1' ? 'TRUE' : 'FALSE';
        else if (v) text = v.textContent;
        if (type === 'n' && v && dates[Number(c.getAttribute('s') || 0)]) text = 'date ' + text;
        while (cells.length < column - 1) cells.push('');
        cells[column - 1] = field(text);
      }
      lines[r - 1] = cells.join('\t');
    }
    return { text: lines.join('\n') + '\n', sheet: sheet.getAttribute('name') };
  }

  // A dropped, chosen or pasted input: a data file runs as it is; a table
  // goes through zentaprep first, its columns offered beside the picture.
  function take(input, chosen) {
    columnChoice.hidden = true;
    if (kDataFile.test(input.name)) return start(input, chosen);
    if (kOldWorkbook.test(input.name)) {
      return refuse(input, 'Excel 97–2003 の .xls は読めない。.xlsx か CSV で保存して',
                    'an Excel 97-2003 .xls cannot be read: save it as .xlsx or CSV');
    }
    if (isZip(input.bytes)) {
      return workbookAsText(input.bytes).then((book) => {
        prepare({ name: input.name, bytes: new TextEncoder().encode(book.text), modified: input.modified,
                  title: input.name }, '', chosen);
      }, (e) => refuse(input, 'Excel のブックとして読めない', 'cannot be read as an Excel workbook', String(e)));
    }
    if (!isText(input.bytes)) return refuse(input, 'データファイルでも表でもない', 'neither a data file nor a table');
    prepare(input, '', chosen);
  }

  function refuse(input, ja, english, detail) {
    if (run && !run.ended) run.stale = true;
    say(input.name + ': ' + ja, english);
    messages.textContent = detail || '';
  }

  function prepare(input, column, chosen) {
    if (run && !run.ended) run.stale = true;
    say(kStates.preparing[0] + ': ' + input.name, kStates.preparing[1] + ': ' + input.name);
    // A workbook's cells come as text: its title is still the workbook's name.
    const args = (column ? ['--column', column] : []).concat(input.title ? ['--title', input.title] : []);
    const name = input.title ? stem(input.name) + '.tsv' : input.name;
    zentaprep(name, input.bytes, args).then((done) => {
      if (done.status !== 0) {
        columnChoice.hidden = true;
        return refuse(input, 'データファイルでも読める表でもない', 'neither a data file nor a table it can read',
                      done.messages);
      }
      start({ name: stem(input.name) + '.dat', bytes: done.data, modified: input.modified,
              notes: done.messages, table: input }, chosen);
      offerColumns(input, axisTitle(done.data), column);
    }, (e) => fail(String(e)));
  }

  // The columns zentaprep can read, each tried as --column N, with the one
  // drawn selected.
  const kMostColumns = 16;
  async function offerColumns(input, drawnTitle, column) {
    const found = [];
    const name = input.title ? stem(input.name) + '.tsv' : input.name;
    for (let n = 1; n <= kMostColumns; ++n) {
      const done = await zentaprep(name, input.bytes, ['--column', String(n)]);
      if (done.status === 0) found.push({ n: n, title: axisTitle(done.data) });
      else if (/no such column|no numbers at all/.test(done.messages)) break;
    }
    if (!run || run.data.table !== input) return;  // another input meanwhile
    columnSelect.textContent = '';
    for (const c of found) {
      const option = document.createElement('option');
      option.value = String(c.n);
      option.textContent = c.n + ': ' + c.title;
      option.selected = column ? String(c.n) === column : c.title === drawnTitle;
      columnSelect.appendChild(option);
    }
    columnChoice.hidden = found.length === 0;
  }
  columnSelect.addEventListener('change', () => {
    const input = run && run.data.table;
    if (input) prepare(input, columnSelect.value);
  });

  function fromFile(file) {
    if (!file) return;
    const chosen = performance.now();
    file.arrayBuffer().then((buffer) => {
      take({ name: file.name || 'data.txt', bytes: new Uint8Array(buffer),
             modified: file.lastModified || Date.now() }, chosen);
    }, (e) => fail(file.name + ': ' + e));
  }

  // Copied cells: a column of numbers (or a few columns, tab-separated).
  function fromPaste(text) {
    if (!text.trim()) return;
    take({ name: 'pasted.txt', bytes: new TextEncoder().encode(text), modified: Date.now() },
         performance.now());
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

  function typeKeys(bytes) {
    if (!run || run.ended) return;
    run.keys.push(...bytes);
    if (run.state === 'keys' && (bytes[0] === 0x48 || bytes[0] === 0x68)) setState(run, 'printing');
  }

  const typing = (t) => t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT');
  document.addEventListener('keydown', (e) => {
    wakeAudio();
    if (!run || run.ended || typing(e.target)) return;
    const bytes = keyBytes(e);
    if (!bytes) return;
    e.preventDefault();
    typeKeys(bytes);
  });
  document.addEventListener('pointerdown', wakeAudio);

  for (const key of Object.keys(keyButtons)) {
    keyButtons[key].addEventListener('click', () => typeKeys([key.charCodeAt(0)]));
  }
  endButton.addEventListener('click', () => {
    const kind = run && run.state;
    typeKeys([kind === 'keys' ? 0x1b : kind === 'kanji' || kind === 'printing' ? 0x45 : 0x0d]);
  });

  // --- files, downloads ---------------------------------------------------

  fileInput.addEventListener('change', () => {
    fromFile(fileInput.files[0]);
    fileInput.blur();
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) fromFile(e.dataTransfer.files[0]);
    else if (e.dataTransfer) fromPaste(e.dataTransfer.getData('text/plain'));
  });
  document.addEventListener('paste', (e) => {
    if (typing(e.target) && e.target !== pasteArea) return;
    e.preventDefault();
    fromPaste(e.clipboardData.getData('text/plain'));
    pasteArea.value = '';
    pasteArea.blur();  // the keys are the program's again
  });
  again.addEventListener('click', () => {
    if (lastData) start(lastData);
    again.blur();
  });
  another.addEventListener('click', () => fileInput.click());
  statsSwitch.addEventListener('change', () => {
    if (lastData) start(lastData);
  });
  limitsInput.addEventListener('change', () => {
    if (lastData) start(lastData);
  });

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

  function saveFile(name, type) {
    const m = run && run.module;
    if (m && fileSize(m, name) > 0) download(readOut(m, name), name, type);
  }
  savePrinter.addEventListener('click', () => {
    savePrinter.blur();
    saveFile(kPrinterFile, 'application/octet-stream');
  });
  saveReport.addEventListener('click', () => {
    saveReport.blur();
    saveFile(kReportFile, 'text/tab-separated-values');
  });

  saveScreen.addEventListener('click', () => {
    saveScreen.blur();
    const png = window.zentavioPage.png();
    if (png) download(png, 'screen.png', 'image/png');
  });

  // --- the printer's output on today's printers ------------------------------

  // `zentaprint -o OUTPUT zentavio.prn`: the files it writes (a PNG a page:
  // OUT.png, OUT-2.png, ...).
  function zentaprint(bytes, output) {
    return runTool('zentaprint', ['-o', output, kPrinterFile], [kPrinterFile, bytes]).then((r) => {
      const files = [];
      const stem = output.replace(/\.[a-z]+$/, ''), type = output.slice(stem.length);
      for (let n = 1; r.status === 0; ++n) {
        const name = n === 1 ? output : stem + '-' + n + type;
        if (!fileSize(r.module, name)) break;
        files.push(readOut(r.module, name));
      }
      return files;
    });
  }

  const printerBytes = () => {
    const m = run && run.module;
    return m && fileSize(m, kPrinterFile) > 0 ? readOut(m, kPrinterFile) : null;
  };

  // The pages as the printer lays them out, each at its true size (a PNG
  // of 360 dots an inch), for the browser's print dialog.
  async function printPages() {
    const bytes = printerBytes();
    if (!bytes) return;
    const pages = await zentaprint(bytes, 'page.png');
    if (!pages.length) return fail('zentaprint');
    printout.textContent = '';
    let width = 0, height = 0;
    for (const png of pages) {
      const view = new DataView(png.buffer, png.byteOffset);
      width = view.getUint32(16) / 360;
      height = view.getUint32(20) / 360;
      const img = document.createElement('img');
      img.src = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
      img.style.width = width + 'in';
      img.style.height = height + 'in';
      img.alt = 'page';
      printout.appendChild(img);
      await img.decode();
    }
    let size = document.getElementById('printout-size');
    if (!size) {
      size = document.createElement('style');
      size.id = 'printout-size';
      document.head.appendChild(size);
    }
    size.textContent = `@page { size: ${width}in ${height}in; margin: 0; }`;
    window.print();
  }
  printButton.addEventListener('click', () => {
    printButton.blur();
    printPages().catch((e) => fail(String(e)));
  });
  savePdf.addEventListener('click', () => {
    savePdf.blur();
    const bytes = printerBytes();
    if (!bytes) return;
    zentaprint(bytes, 'zentavio.pdf').then((files) => {
      if (files.length) download(files[0], 'zentavio.pdf', 'application/pdf');
    }, (e) => fail(String(e)));
  });

  // The buttons follow the files the run writes.
  setInterval(() => { if (run) updateButtons(); }, 250);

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

  // A sample: zentagen's values, given titles and scales by zentaprep (of
  // the first 1001, all zentavio reads; the rest follow for it to tell of).
  const kMaxCount = 32767;
  const kMostValues = 1001;

  const zentagen = (text) => runTool('zentagen', [text]).then((r) => ({ status: r.status, bytes: r.stdout }));

  // The first `n` values one a line (a column for zentaprep), and the bytes
  // after them.
  function splitValues(bytes, n) {
    const text = new TextDecoder('latin1').decode(bytes);
    const re = /[0-9.]+/g;
    const column = [];
    let end = bytes.length, m;
    while ((m = re.exec(text)) !== null) {
      column.push(m[0]);
      if (column.length === n) {
        end = m.index + m[0].length;
        break;
      }
    }
    return [new TextEncoder().encode(column.join('\n') + '\n'), bytes.subarray(end)];
  }

  async function makeSample() {
    const text = countInput.value.trim();
    // The page holds the values in memory: a bound keeps it small.
    if (parseInt(text, 10) > kMaxCount) return say('N は ' + kMaxCount + ' まで', 'N is at most ' + kMaxCount);
    const chosen = performance.now();
    const values = await zentagen(text);
    if (values.status !== 0) {
      messages.textContent = sjis.decode(values.bytes);
      return say('zentagen: N が正しくない', 'zentagen: N is not a count');
    }
    const count = parseInt(text, 10);
    const [head, rest] = splitValues(values.bytes, kMostValues);
    const done = await zentaprep('zentagen.txt', head,
                                 ['--title', '試験データ ' + count + ' 個', '--x-title', '測定値']);
    if (done.status !== 0) return refuse({ name: 'zentagen ' + text }, 'zentaprep', 'zentaprep', done.messages);
    const bytes = new Uint8Array(done.data.length + rest.length);
    bytes.set(done.data);
    bytes.set(rest, done.data.length);
    columnChoice.hidden = true;
    start({ name: 'zentagen' + count + '.dat', bytes: bytes, modified: Date.now() }, chosen);
  }

  generate.addEventListener('click', () => {
    generate.blur();
    makeSample().catch((e) => fail(String(e)));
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
    compiled: () => Promise.all(Object.keys(compiled).map((k) => compiled[k])),
    ready: null,  // compiled and warmed up
  };
  window.zentavioPage.ready = compile('zentavio').then(warmUp);
  say(kStates.idle[0], kStates.idle[1]);
})();
