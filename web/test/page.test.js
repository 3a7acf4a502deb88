// The page in a real browser (Debian's chromium, headless), against the
// native zentavio: the same pixels, printer bytes, console bytes and ends.
//
//   node page.test.js SITE_DIR NATIVE_ZENTAVIO EXAMPLES_DIR ONE_FILE_PAGE
//
// CHROMIUM names the browser (default: chromium on PATH); ONLY, a part of
// the names of the cases to run; SCREENSHOT, a
// file for a picture of the page at work (the README's). Each wait for the
// page is bounded and fails with what it waited for.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const [site, nativeProgram, examples, oneFile] = process.argv.slice(2).map((p) => path.resolve(p));
const nativePrep = path.join(path.dirname(nativeProgram), '..', 'zentaprep', 'zentaprep');
const nativeGen = path.join(path.dirname(nativeProgram), '..', 'zentagen', 'zentagen');
const nativePrint = path.join(path.dirname(nativeProgram), '..', 'zentaprint', 'zentaprint');
const kStamp = new Date(Date.UTC(2024, 0, 2, 3, 4, 0));  // the data files' last write
const kBound = 60000;  // the longest any one step may take on a loaded machine, in ms
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zentavio-web-'));

// --- the native run -------------------------------------------------------

const nativeEnv = {
  ...process.env, TZ: 'UTC', ZENTAVIO_ENCODING: 'sjis', ZENTAVIO_DISPLAY: 'none',
  ZENTAVIO_BEEP: 'off',
};

function dataFile(name, bytes) {
  const dir = fs.mkdtempSync(path.join(work, 'data-'));
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  fs.utimesSync(file, kStamp, kStamp);
  return file;
}

function runNative(file, keys, env) {
  const dir = path.dirname(file);
  const screen = path.join(dir, 'native.png');
  const printer = path.join(dir, 'native.prn');
  fs.rmSync(screen, { force: true });
  fs.rmSync(printer, { force: true });
  const r = childProcess.spawnSync(nativeProgram, [path.basename(file)], {
    cwd: dir, input: Buffer.from(keys, 'latin1'), timeout: kBound,
    env: { ...nativeEnv, ZENTAVIO_SCREEN: screen, ZENTAVIO_PRINTER: printer, ...env },
  });
  // A run that ends before it reads its keys closes the pipe under them:
  // EPIPE then only says the keys were not needed.
  if (r.error && !(r.error.code === 'EPIPE' && r.status !== null)) throw r.error;
  return {
    status: r.status,
    stdout: r.stdout,
    screen: fs.existsSync(screen) ? decodePng(fs.readFileSync(screen)) : null,
    printer: fs.existsSync(printer) ? fs.readFileSync(printer) : Buffer.alloc(0),
  };
}

// Native zentaprep, then zentavio on its data file: named as the page names
// it, with the table's time.
function prepNative(table, args, keys, env) {
  const dir = path.dirname(table);
  const data = path.join(dir, path.basename(table).replace(/\.[^.]*$/, '') + '.dat');
  const r = childProcess.spawnSync(nativePrep, [...args, '--output', data, path.basename(table)],
                                   { cwd: dir, timeout: kBound });
  assert.strictEqual(r.status, 0, 'native zentaprep: ' + r.stderr);
  fs.utimesSync(data, kStamp, kStamp);
  return runNative(data, keys, env);
}

// --- PNG: palette and pixel indices of an indexed image -------------------

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function decodePng(bytes) {
  assert.deepStrictEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let at = 8, width, height, depth, type, palette, idat = [];
  while (at < bytes.length) {
    const n = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + n);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); depth = data[8]; type = data[9];
      assert.strictEqual(data[12], 0, 'not interlaced');
    } else if (kind === 'PLTE') palette = [...data];
    else if (kind === 'IDAT') idat.push(data);
    at += 12 + n;
  }
  assert.strictEqual(type, 3, 'indexed colour');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = Math.ceil((width * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x > 0 ? rows[y * stride + x - 1] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x > 0 && y > 0 ? rows[(y - 1) * stride + x - 1] : 0;
      const p = [0, a, b, (a + b) >> 1, paeth(a, b, c)][f];
      rows[y * stride + x] = (v + p) & 255;
    }
  }
  const pixels = new Uint8Array(width * height);
  const perByte = 8 / depth;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      const shift = 8 - depth * (1 + (x % perByte));
      pixels[y * width + x] = (byte >> shift) & ((1 << depth) - 1);
    }
  return { width, height, palette, pixels };
}

function rgba(image) {
  const out = Buffer.alloc(image.width * image.height * 4);
  for (let i = 0; i < image.pixels.length; ++i) {
    const c = 3 * image.pixels[i];
    out[4 * i] = image.palette[c];
    out[4 * i + 1] = image.palette[c + 1];
    out[4 * i + 2] = image.palette[c + 2];
    out[4 * i + 3] = 255;
  }
  return out;
}

// The first differing pixel, for a message that says where.
function samePixels(actual, expected, what) {
  assert.strictEqual(actual.length, expected.length, what + ': size');
  for (let i = 0; i < actual.length; ++i) {
    if (actual[i] !== expected[i]) {
      const p = Math.floor(i / 4);
      assert.fail(`${what}: pixel (${p % 640}, ${Math.floor(p / 640)}) differs`);
    }
  }
}

// --- the page -------------------------------------------------------------

function serve() {
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                                  '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    const timer = setTimeout(() => reject(new Error('the server did not start')), kBound);
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
      }
    });
    server.on('exit', () => reject(new Error('the server ended')));
  });
}

async function until(page, what, fn, arg) {
  try {
    await page.waitForFunction(fn, arg, { timeout: kBound, polling: 10 });
  } catch (e) {
    throw new Error('waited in vain for ' + what + ': ' + e.message.split('\n')[0]);
  }
}

const state = (page) => page.evaluate(() => {
  const r = window.zentavioPage.run;
  return r && { waits: r.waits, ended: r.ended, status: r.status, keys: r.keys.length };
});

// Waits until the run waits for a key (or has ended); true when it waits.
async function awaitWait(page) {
  await until(page, 'the keys to be taken', () => {
    const r = window.zentavioPage.run;
    return r && (r.ended || r.keys.length === 0);
  });
  const seen = (await state(page)).waits;
  await until(page, 'a wait for a key', (w) => {
    const r = window.zentavioPage.run;
    return r.ended || r.waits > w;
  }, seen);
  return !(await state(page)).ended;
}

async function choose(page, file) {
  await page.setInputFiles('#datafile', file);
}

// Types `keys` one at each wait, then `rest` at every further wait, to the end.
async function runToEnd(page, keys, rest) {
  let typed = 0;
  while (await awaitWait(page)) {
    await page.keyboard.press(typed < keys.length ? keys[typed] : rest);
    ++typed;
  }
  return page.evaluate(() => {
    const r = window.zentavioPage.run;
    return { status: r.status, stdout: r.stdout };
  });
}

const canvasRgba = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
});

// Light grey pixels of the text screen in rows y0 to y1 - 1.
function lit(rgba, y0, y1) {
  let n = 0;
  for (let i = y0 * 640 * 4; i < y1 * 640 * 4; i += 4) if (rgba[i] === 170) ++n;
  return n;
}

async function pageScreen(page) {
  const png = await page.evaluate(() => Array.from(window.zentavioPage.png()));
  return decodePng(Buffer.from(png));
}

async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: kBound }),
                                    page.click(button)]);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
}

// --- the cases ------------------------------------------------------------

const sjis = (text) => Buffer.from(childProcess.execFileSync('iconv', ['-f', 'utf-8', '-t', 'cp932'], { input: text }));
const head = "' 表題\r\n' 値\r\n80,120,10,1, 20,5\r\n80,120,10, 0.5\r\n";

// A fixed stream of pseudo-random bytes (xorshift), the same every run.
function randomBytes(n) {
  const out = Buffer.alloc(n);
  let x = 0x2545f491;
  for (let i = 0; i < n; ++i) {
    x ^= x << 13; x ^= x >>> 17; x ^= x << 5;
    out[i] = x & 255;
  }
  return out;
}

const cases = [];
// `how`: { oneFile: the one-file page from a file:// address, viewport }.
const test = (name, fn, how) => cases.push({ name, fn, how: how || {} });

test('sample200.dat: the canvas shows the native screen image, pixel for pixel', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'x');
  await choose(page, file);
  assert.ok(await awaitWait(page), 'the key loop waits');
  const expected = rgba(native.screen);
  samePixels(Buffer.from(await canvasRgba(page)), expected, 'canvas');
  const saved = await download(page, '#save-screen');
  assert.strictEqual(saved.name, 'screen.png');
  const image = decodePng(saved.bytes);
  assert.deepStrictEqual([image.width, image.height], [640, 480]);
  assert.deepStrictEqual(image.palette, native.screen.palette, 'palette');
  samePixels(Buffer.from(image.pixels), Buffer.from(native.screen.pixels), 'screen.png');
  const end = await runToEnd(page, 'x', 'x');
  assert.strictEqual(end.status, native.status);
  assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
  assert.match(await page.textContent('#status'), /ended/);
  assert.strictEqual(await page.isEnabled('#run-again'), true);
});

test('H, then save-printer: the native printer bytes of printf H', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'H');
  assert.ok(native.printer.length > 0);
  await choose(page, file);
  assert.ok(await awaitWait(page));
  await page.keyboard.press('H');
  assert.ok(await awaitWait(page), 'back in the key loop after the print');
  const saved = await download(page, '#save-printer');
  assert.strictEqual(saved.name, 'zentavio.prn');
  assert.ok(saved.bytes.equals(native.printer), 'printer bytes');
  await runToEnd(page, '', 'x');
});

test('print: the hardcopy laid out as native zentaprint does, at its true size in the print layout; the PDF', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'H');
  const dir = path.dirname(file);
  const r = childProcess.spawnSync(nativePrint, ['-o', path.join(dir, 'page.png'), path.join(dir, 'native.prn')]);
  assert.strictEqual(r.status, 0, String(r.stderr));
  const expected = decodePng(fs.readFileSync(path.join(dir, 'page.png')));
  assert.strictEqual(await page.isDisabled('#print'), true, 'nothing to print before H');
  await choose(page, file);
  assert.ok(await awaitWait(page));
  await page.keyboard.press('H');
  assert.ok(await awaitWait(page));
  await until(page, 'the print button', () => !document.getElementById('print').disabled);
  await page.evaluate(() => { window.print = () => { window.printed = true; }; });
  await page.click('#print');
  await until(page, 'the print dialog', () => window.printed);
  const png = await page.evaluate(async () => {
    const img = document.querySelector('#printout img');
    return Array.from(new Uint8Array(await (await fetch(img.src)).arrayBuffer()));
  });
  const shown = decodePng(Buffer.from(png));
  assert.deepStrictEqual([shown.width, shown.height], [expected.width, expected.height]);
  assert.ok(Buffer.from(shown.pixels).equals(Buffer.from(expected.pixels)), 'the dots of native zentaprint');
  // In the print layout, a dot is 1/360 inch: 96 CSS pixels an inch.
  await page.emulateMedia({ media: 'print' });
  const box = await page.locator('#printout img').boundingBox();
  assert.ok(Math.abs(box.width - expected.width / 360 * 96) < 0.5, `width ${box.width} px`);
  assert.ok(Math.abs(box.height - expected.height / 360 * 96) < 0.5, `height ${box.height} px`);
  assert.strictEqual(await page.locator('main').isVisible(), false, 'only the paper in the print layout');
  await page.emulateMedia({ media: 'screen' });
  const pdf = await download(page, '#save-pdf');
  assert.strictEqual(pdf.name, 'zentavio.pdf');
  const pdfFile = path.join(dir, 'page.pdf');
  fs.writeFileSync(pdfFile, pdf.bytes);
  const check = childProcess.spawnSync('qpdf', ['--check', pdfFile]);
  assert.strictEqual(check.status, 0, 'qpdf --check: ' + check.stdout);
  await runToEnd(page, '', 'x');
});

test('a malformed number: the message shows on the text screen and waits for a key', async (page) => {
  const file = dataFile('bad.dat', sjis("' t\r\n' x\r\n80,120,1.2.3,1, 20,5\r\n"));
  const native = runNative(file, 'x');
  assert.strictEqual(native.status, 1);
  await choose(page, file);
  assert.ok(await awaitWait(page), 'waits for a key');
  await page.waitForTimeout(300);
  const s = await state(page);
  assert.ok(!s.ended, 'still waiting');
  const message = sjis('データ形式に誤りがある');
  assert.ok(Buffer.from(await page.evaluate(() => window.zentavioPage.run.stdout)).includes(message));
  // The text screen: lines of grey text at the top, nothing below row 400.
  const pixels = await canvasRgba(page);
  assert.ok(lit(pixels, 0, 64) > 100, 'text at the top');
  assert.strictEqual(lit(pixels, 400, 480), 0);
  const end = await runToEnd(page, '', 'x');
  // Then the usage text, scrolled up to its last line.
  const atEnd = await canvasRgba(page);
  assert.notDeepStrictEqual(atEnd, pixels, 'the usage text shows');
  assert.ok(lit(atEnd, 320, 400) > 0, 'text down near the bottom');
  assert.strictEqual(lit(atEnd, 400, 480), 0);
  assert.strictEqual(end.status, native.status);
  assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
});

test('the text screen scrolls: 1002 values, the message on the last row', async (page) => {
  const file = dataFile('many.dat', sjis(head + '100 '.repeat(1002) + '\r\n'));
  const native = runNative(file, 'x'.repeat(10));
  await choose(page, file);
  assert.ok(await awaitWait(page));
  const pixels = await canvasRgba(page);
  assert.ok(lit(pixels, 384, 400) > 0, 'the prompt on row 25');
  assert.strictEqual(lit(pixels, 400, 480), 0);
  const end = await runToEnd(page, '', 'x');
  assert.strictEqual(end.status, native.status);
  assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
  samePixels(Buffer.from((await pageScreen(page)).pixels), Buffer.from(native.screen.pixels), 'screen');
});

test('a character without a glyph in a graph title waits for E in the middle of the drawing', async (page) => {
  const file = dataFile('kanji.dat', Buffer.concat([Buffer.from("' t\r\n' "), Buffer.from([0x85, 0x40]),
                                                    Buffer.from('x\r\n80,120,10,1, 20,5\r\n80,120,10, 0.5\r\n100 101 99 98\r\n')]));
  const native = runNative(file, 'aEEx');
  assert.ok(native.stdout.includes(Buffer.from(' error Kanji code ')));
  await choose(page, file);
  const end = await runToEnd(page, ['a', 'E', 'E'], 'x');
  assert.strictEqual(end.status, native.status);
  assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
  samePixels(Buffer.from((await pageScreen(page)).pixels), Buffer.from(native.screen.pixels), 'screen');
});

const endings = [
  ['a value out of range', 'range.dat', sjis(head + '100 101 150 99\r\n')],
  ['too few values', 'few.dat', sjis(head + '100 101\r\n')],
  ['1 MB of random bytes', 'random.dat', randomBytes(1 << 20)],
];
for (const [what, name, bytes] of endings) {
  test(what + ': ends as the native run does, and the page answers while it waits', async (page) => {
    const file = dataFile(name, bytes);
    const native = runNative(file, 'x'.repeat(2000));
    await choose(page, file);
    if (await awaitWait(page)) {
      // A click is answered while the program waits (a page held by the wait
      // never answers; the bound is for a loaded machine).
      await page.evaluate(() => {
        window.clicked = false;
        document.getElementById('status').addEventListener('click', () => { window.clicked = true; }, { once: true });
      });
      await page.click('#status', { timeout: kBound });
      await page.waitForFunction(() => window.clicked, null, { timeout: kBound });
    }
    const end = await runToEnd(page, '', 'x');
    assert.strictEqual(end.status, native.status, 'status');
    assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
    if (native.screen) {
      const screen = await pageScreen(page);
      samePixels(Buffer.from(screen.pixels), Buffer.from(native.screen.pixels), 'screen');
    }
  });
}

test('a new file while a run waits, then the same file again: each run as the native one', async (page) => {
  const bad = dataFile('bad.dat', sjis("' t\r\n' x\r\n80,120,1.2.3,1, 20,5\r\n"));
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'x');
  await choose(page, bad);
  assert.ok(await awaitWait(page));
  await page.evaluate(() => { window.replaced = window.zentavioPage.run; });
  await choose(page, file);
  assert.ok(await awaitWait(page));
  await until(page, 'the replaced run to end', () => window.replaced.ended);
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  await runToEnd(page, '', 'x');
  await page.click('#run-again');
  assert.ok(await awaitWait(page));
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas again');
  const end = await runToEnd(page, '', 'x');
  assert.strictEqual(end.status, 0);
  assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
});

test('keys: as the PC gives them, extended keys as 0 and the scan code', async (page) => {
  const table = [
    [{ key: 'h' }, [0x68]], [{ key: 'H', shiftKey: true }, [0x48]], [{ key: 'Enter' }, [0x0d]],
    [{ key: 'Escape' }, [0x1b]], [{ key: 'Backspace' }, [0x08]], [{ key: ' ' }, [0x20]],
    [{ key: 'ArrowUp' }, [0, 0x48]], [{ key: 'ArrowDown' }, [0, 0x50]],
    [{ key: 'ArrowLeft' }, [0, 0x4b]], [{ key: 'ArrowRight' }, [0, 0x4d]],
    [{ key: 'Home' }, [0, 0x47]], [{ key: 'End' }, [0, 0x4f]], [{ key: 'PageUp' }, [0, 0x49]],
    [{ key: 'PageDown' }, [0, 0x51]], [{ key: 'Insert' }, [0, 0x52]], [{ key: 'Delete' }, [0, 0x53]],
    [{ key: 'F1' }, [0, 0x3b]], [{ key: 'F10' }, [0, 0x44]], [{ key: 'c', ctrlKey: true }, [0x03]],
    [{ key: 'Shift', shiftKey: true }, null], [{ key: 'F12' }, null], [{ key: 'é' }, null],
    [{ key: 'x', altKey: true }, null],
  ];
  for (const [event, bytes] of table) {
    const got = await page.evaluate((e) => window.zentavioPage.keyBytes(new KeyboardEvent('keydown', e)), event);
    assert.deepStrictEqual(got, bytes, JSON.stringify(event));
  }
});

test('a file dropped on the page runs as one chosen', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'x');
  const bytes = [...fs.readFileSync(file)];
  await page.evaluate(([b, stamp]) => {
    const t = new DataTransfer();
    t.items.add(new File([new Uint8Array(b)], 'sample200.dat', { lastModified: stamp }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: t, bubbles: true, cancelable: true }));
  }, [bytes, kStamp.getTime()]);
  assert.ok(await awaitWait(page));
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  const end = await runToEnd(page, '', 'x');
  assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
});

// The sample: zentagen's values, titled and scaled by zentaprep (of the
// first 1001, which zentavio reads); every bar inside the histogram's frame.
function sampleNative(n) {
  const values = childProcess.execFileSync(nativeGen, [String(n)], { encoding: 'latin1' }).match(/[0-9.]+/g);
  const dir = fs.mkdtempSync(path.join(work, 'sample-'));
  fs.writeFileSync(path.join(dir, 'zentagen.txt'), values.slice(0, 1001).join('\n') + '\n');
  const r = childProcess.spawnSync(nativePrep, ['--title', `試験データ ${n} 個`, '--x-title', '測定値', 'zentagen.txt'],
                                   { cwd: dir });
  assert.strictEqual(r.status, 0, String(r.stderr));
  return r.stdout;
}
// The histogram's frame: its top line, the longest run of colour 7 left of
// the paper; no bar (colour 4) above it.
function barsInsideFrame(image, what) {
  let top = -1;
  for (let y = 0; y < 480 && top < 0; ++y) {
    let run = 0;
    for (let x = 0; x < 360; ++x) {
      run = image.pixels[y * 640 + x] === 7 ? run + 1 : 0;
      if (run >= 150) top = y;
    }
  }
  assert.ok(top > 0, what + ': the frame');
  for (let y = 0; y <= top; ++y)
    for (let x = 0; x < 640; ++x)
      assert.notStrictEqual(image.pixels[y * 640 + x], 4, `${what}: a bar at (${x}, ${y}), above the frame at ${top}`);
}

for (const n of [10, 50, 100, 200, 1000, 32767]) {
  test(`zentagen ${n}: the sample's scales by zentaprep, every bar inside the frame`, async (page) => {
    await page.fill('#count', String(n));
    await page.click('#generate');
    await until(page, 'the run of the sample', () => window.zentavioPage.run);
    const bytes = Buffer.from(await page.evaluate(() => Array.from(window.zentavioPage.run.data.bytes)));
    const prepared = sampleNative(n);
    assert.ok(bytes.subarray(0, prepared.length).equals(prepared), 'the data file as native zentaprep makes it');
    while (await awaitWait(page)) {
      const s = await page.evaluate(() => window.zentavioPage.run.state);
      if (s === 'keys') break;
      await page.keyboard.press('Enter');  // "more than 1001 values"
    }
    barsInsideFrame(await pageScreen(page), 'N = ' + n);
    await runToEnd(page, '', 'x');
  });
}

// --- tables -------------------------------------------------------------------

const weights = () => dataFile('weights.csv', fs.readFileSync(path.join(examples, 'weights.csv')));

test('weights.csv dropped: as native zentaprep then zentavio, its columns offered', async (page) => {
  const file = weights();
  const native = prepNative(file, [], 'x');
  const bytes = [...fs.readFileSync(file)];
  await page.evaluate(([b, stamp]) => {
    const t = new DataTransfer();
    t.items.add(new File([new Uint8Array(b)], 'weights.csv', { lastModified: stamp }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: t, bubbles: true, cancelable: true }));
  }, [bytes, kStamp.getTime()]);
  assert.ok(await awaitWait(page));
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  await until(page, 'the columns', () => !document.getElementById('column-choice').hidden);
  const options = await page.$$eval('#column option', (o) => o.map((e) => [e.value, e.textContent, e.selected]));
  assert.deepStrictEqual(options.map((o) => o[0]), ['1', '2', '3']);
  assert.deepStrictEqual(options.map((o) => o[1]), ['1: 番号', '2: 体重 kg', '3: 身長 cm']);
  const drawn = await page.evaluate(() =>
    new TextDecoder('shift_jis').decode(window.zentavioPage.run.data.bytes).split('\r\n')[1]);
  assert.strictEqual(options.filter((o) => o[2]).map((o) => o[1]).join(), options.find((o) => o[1].endsWith(': ' + drawn))[1],
                     'the column drawn is the one selected');
  const end = await runToEnd(page, '', 'x');
  assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
});

for (const book of ['libreoffice.xlsx', 'openpyxl.xlsx']) {
  test(`${book} dropped: as native zentaprep then zentavio`, async (page) => {
    const file = dataFile(book, fs.readFileSync(path.join(examples, '..', 'tests', 'zentaprep', 'fixtures', book)));
    const native = prepNative(file, [], 'x');
    await choose(page, file);
    assert.ok(await awaitWait(page), await page.textContent('#status'));
    samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
    const end = await runToEnd(page, '', 'x');
    assert.ok(Buffer.from(end.stdout).equals(native.stdout), 'console bytes');
  });
}

test('weights.csv, column 3 picked: as native zentaprep --column 3', async (page) => {
  const file = weights();
  const native = prepNative(file, ['--column', '3'], 'x');
  await choose(page, file);
  assert.ok(await awaitWait(page));
  await until(page, 'the columns', () => !document.getElementById('column-choice').hidden);
  await page.selectOption('#column', '3');
  await until(page, 'the run of column 3', () => {
    const r = window.zentavioPage.run;
    return r && r.state === 'keys' && new TextDecoder('shift_jis').decode(r.data.bytes).includes('身長');
  });
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  await runToEnd(page, '', 'x');
});

test('a pasted column of numbers: as native zentaprep then zentavio', async (page) => {
  const text = '測定値\n12.5\n13.1\n12.9\n13.4\n12.2\n12.8\n13.0\n12.7\n';
  const native = prepNative(dataFile('pasted.txt', text), [], 'x');
  await page.focus('#paste');
  await page.evaluate((t) => {
    const d = new DataTransfer();
    d.setData('text/plain', t);
    document.getElementById('paste').dispatchEvent(new ClipboardEvent('paste', { clipboardData: d, bubbles: true, cancelable: true }));
  }, text);
  assert.ok(await awaitWait(page));
  // The title's time (rows 1 to 13) is the paste's; all else as native.
  const skip = 16 * 640 * 4;
  samePixels(Buffer.from(await canvasRgba(page)).subarray(skip), rgba(native.screen).subarray(skip), 'canvas');
  await runToEnd(page, '', 'x');
});

test('a file that is neither a data file nor a table: one message, no run', async (page) => {
  const file = dataFile('photo.jpg', Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 0x10]), randomBytes(4000)]));
  await choose(page, file);
  await until(page, 'the message', () => /neither/.test(document.getElementById('status').textContent));
  assert.strictEqual(await page.evaluate(() => window.zentavioPage.run), null, 'nothing ran');
  const text = dataFile('notes.txt', 'dear diary\nnothing to measure today\n');
  await choose(page, text);
  await until(page, 'the message', () => /neither/.test(document.getElementById('status').textContent));
  assert.match(await page.textContent('#messages'), /zentaprep: notes\.txt/);
  assert.strictEqual(await page.evaluate(() => window.zentavioPage.run), null, 'nothing ran');
});

// --- switches, buttons, words ---------------------------------------------

test('the statistics switch: the native ZENTAVIO_STATS=on screen, and its report', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const dir = path.dirname(file);
  const native = runNative(file, 'x', { ZENTAVIO_STATS: 'on', ZENTAVIO_REPORT: path.join(dir, 'report.tsv') });
  assert.strictEqual(await page.isDisabled('#save-report'), true, 'no report before a run');
  await page.check('#stats');
  await choose(page, file);
  assert.ok(await awaitWait(page));
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  await until(page, 'the report', () => !document.getElementById('save-report').disabled);
  const saved = await download(page, '#save-report');
  assert.strictEqual(saved.name, 'report.tsv');
  assert.ok(saved.bytes.equals(fs.readFileSync(path.join(dir, 'report.tsv'))), 'the report as native');
  await runToEnd(page, '', 'x');
});

test('limits: the native ZENTAVIO_LIMITS screen with the statistics', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'x', { ZENTAVIO_STATS: 'on', ZENTAVIO_LIMITS: '88,112' });
  await page.check('#stats');
  await page.fill('#limits', '88,112');
  await choose(page, file);
  assert.ok(await awaitWait(page));
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  await runToEnd(page, '', 'x');
});

test('the touch buttons: H, L, F, then end, as the native keys; the status says what is waited for', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'HLF\x1b');
  for (const b of ['#key-h', '#key-l', '#key-f', '#key-end', '#save-printer', '#save-screen', '#run-again'])
    assert.strictEqual(await page.isDisabled(b), true, b + ' before a run');
  await choose(page, file);
  assert.ok(await awaitWait(page));
  await until(page, 'the key loop', () => window.zentavioPage.run.state === 'keys');
  assert.match(await page.textContent('#status'), /キーを待っています: H 印刷.*waiting for a key: H prints/);
  assert.strictEqual(await page.isDisabled('#save-printer'), true, 'nothing printed yet');
  const box = await page.locator('#key-h').boundingBox();
  assert.ok(box.height >= 40 && box.width >= 40, 'large enough to touch');
  for (const b of ['#key-h', '#key-l', '#key-f']) {
    await page.click(b);
    assert.ok(await awaitWait(page));
    await until(page, 'the key loop', () => window.zentavioPage.run.state === 'keys');
  }
  await until(page, 'the printer output', () => !document.getElementById('save-printer').disabled);
  const saved = await download(page, '#save-printer');
  assert.ok(saved.bytes.equals(native.printer), 'printer bytes of H, L, F');
  await page.click('#key-end');
  await until(page, 'the end', () => window.zentavioPage.run.ended);
  const r = await page.evaluate(() => ({ status: window.zentavioPage.run.status, stdout: window.zentavioPage.run.stdout }));
  assert.strictEqual(r.status, native.status);
  assert.ok(Buffer.from(r.stdout).equals(native.stdout), 'console bytes');
  for (const b of ['#key-h', '#key-l', '#key-f', '#key-end'])
    assert.strictEqual(await page.isDisabled(b), true, b + ' after the end');
});

test('a message waits: the status says any key goes on, the keys of the key loop are off', async (page) => {
  const file = dataFile('bad.dat', sjis("' t\r\n' x\r\n80,120,1.2.3,1, 20,5\r\n"));
  await choose(page, file);
  assert.ok(await awaitWait(page));
  await until(page, 'the message state', () => window.zentavioPage.run.state === 'message');
  assert.match(await page.textContent('#status'), /any key goes on/);
  assert.strictEqual(await page.isDisabled('#key-h'), true);
  assert.strictEqual(await page.isEnabled('#key-end'), true);
  await page.click('#key-end');
  await runToEnd(page, '', 'x');
});

// --- sizes ------------------------------------------------------------------

async function drawSample(page) {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  await choose(page, file);
  assert.ok(await awaitWait(page));
}
const layout = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width,
           scrollWidth: document.documentElement.scrollWidth, clientWidth: document.documentElement.clientWidth };
});

for (const [width, height] of [[390, 844], [844, 390]]) {
  test(`a phone, ${width}×${height}: no horizontal scrolling, the whole canvas in view`, async (page) => {
    await drawSample(page);
    const l = await layout(page);
    assert.ok(l.scrollWidth <= l.clientWidth, `scrolls: ${l.scrollWidth} > ${l.clientWidth}`);
    assert.ok(l.left >= 0 && l.right <= width && l.top >= 0 && l.bottom <= height, JSON.stringify(l));
    await runToEnd(page, '', 'x');
  }, { viewport: { width, height } });
}

test('a desktop, 1920×1080: the canvas by a whole factor of at least 2, crisp', async (page) => {
  await drawSample(page);
  const l = await layout(page);
  assert.ok(l.width >= 1280 && l.width % 640 === 0, 'width ' + l.width);
  assert.match(await page.$eval('#screen', (c) => getComputedStyle(c).imageRendering), /pixelated|crisp-edges/);
  if (process.env.SCREENSHOT) await page.screenshot({ path: process.env.SCREENSHOT });
  await runToEnd(page, '', 'x');
}, { viewport: { width: 1920, height: 1080 } });

// --- one file -----------------------------------------------------------------

test('zentavio.html from a file:// address: sample200.dat as the native screen', async (page) => {
  const file = dataFile('sample200.dat', fs.readFileSync(path.join(examples, 'sample200.dat')));
  const native = runNative(file, 'x');
  await choose(page, file);
  assert.ok(await awaitWait(page));
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  await runToEnd(page, '', 'x');
}, { oneFile: true });

test('zentavio.html from a file:// address: weights.csv through zentaprep', async (page) => {
  const file = weights();
  const native = prepNative(file, [], 'x');
  await choose(page, file);
  assert.ok(await awaitWait(page));
  samePixels(Buffer.from(await canvasRgba(page)), rgba(native.screen), 'canvas');
  await runToEnd(page, '', 'x');
}, { oneFile: true });

// --- run them ---------------------------------------------------------------

(async () => {
  const { server, url } = await serve();
  const executablePath = process.env.CHROMIUM ||
    childProcess.execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath, args, env: { ...process.env, TZ: 'UTC' } });
  let failed = 0, ran = 0;
  try {
    for (const c of cases) {
      if (process.env.ONLY && !c.name.includes(process.env.ONLY)) continue;
      ++ran;
      const context = await browser.newContext({ acceptDownloads: true, viewport: c.how.viewport });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      try {
        await page.goto(c.how.oneFile ? 'file://' + oneFile : url);
        await c.fn(page);
        assert.deepStrictEqual(errors, [], 'no script errors');
        console.log('ok    ' + c.name);
      } catch (e) {
        ++failed;
        console.log('FAIL  ' + c.name + '\n      ' + e.message);
      }
      await context.close();
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(failed ? failed + ' of ' + ran + ' failed' : 'all ' + ran + ' passed');
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
