// The page's speed and size: the time from choosing a data file to the
// finished drawing (the key loop's beep) in headless chromium, for the
// first file after the page has loaded (a fresh browser profile each time:
// nothing cached) and for a later file on the same page; the served site
// and the one-file page from a file:// address; against the native run of
// the same file. Then the bytes of the page, as they are and gzip-compressed
// (as a host that compresses sends them).
//
//   node page.bench.js SITE_DIR ONE_FILE_PAGE NATIVE_ZENTAVIO FILE... (RUNS, CHROMIUM)
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const [site, oneFile, nativeProgram, ...files] = process.argv.slice(2).map((p) => path.resolve(p));
const runs = Number(process.env.RUNS || 7);
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const kLimit = 1000000;

function nativeMs(file) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const t = process.hrtime.bigint();
    childProcess.spawnSync(nativeProgram, [path.basename(file)], {
      cwd: path.dirname(file), input: 'x', stdio: ['pipe', 'ignore', 'ignore'],
      env: { ...process.env, ZENTAVIO_DISPLAY: 'none', ZENTAVIO_BEEP: 'off', ZENTAVIO_PRINTER: '/dev/null' },
    });
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  return median(times);
}

async function drawMs(page, file) {
  await page.setInputFiles('#datafile', []);  // the same file again is a new choice
  await page.setInputFiles('#datafile', file);
  await page.waitForFunction(() => {
    const r = window.zentavioPage.run;
    return r && (r.drawn !== null || r.ended);
  }, null, { timeout: 60000, polling: 5 });
  const ms = await page.evaluate(() => window.zentavioPage.run.drawn - window.zentavioPage.run.chosen);
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.zentavioPage.run.ended, null, { timeout: 60000 });
  return ms;
}

// First: a new profile, the page loaded and ready (its WebAssembly compiled
// and warmed up; the time from opening it is `ready`), then the file;
// later: the same file again on that page.
async function pageMs(browser, url, file) {
  const ready = [], first = [], later = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    ready.push(await page.evaluate(async () => {
      await window.zentavioPage.ready;
      return performance.now();
    }));
    first.push(await drawMs(page, file));
    later.push(await drawMs(page, file));
    await context.close();
  }
  return [median(first), median(later), median(ready)];
}

function sizes(names, dir) {
  let raw = 0, packed = 0;
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(dir, name));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${name.padEnd(16)} ${String(bytes.length).padStart(9)} ${String(zlib.gzipSync(bytes, { level: 9 }).length).padStart(9)}`);
  }
  console.log(`  ${'all'.padEnd(16)} ${String(raw).padStart(9)} ${String(packed).padStart(9)}`);
  return [raw, packed];
}

(async () => {
  const server = childProcess.spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site],
                                    { stdio: ['ignore', 'pipe', 'ignore'] });
  const url = await new Promise((resolve) => {
    let text = '';
    server.stdout.on('data', (c) => {
      text += c;
      const m = /port (\d+)/.exec(text);
      if (m) resolve(`http://127.0.0.1:${m[1]}/`);
    });
  });
  const executablePath = process.env.CHROMIUM ||
    childProcess.execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath, args });
  let slowest = 0;
  try {
    console.log(`time from choosing the file to the finished drawing, median of ${runs} (goal: first file 100 ms)`);
    for (const file of files) {
      const [first, later, ready] = await pageMs(browser, url, file);
      const [oneFirst, oneLater, oneReady] = await pageMs(browser, 'file://' + oneFile, file);
      const n = nativeMs(file);
      slowest = Math.max(slowest, first, oneFirst);
      console.log(`  ${path.basename(file)}: served page first ${first.toFixed(0)} ms, later ${later.toFixed(0)} ms ` +
                  `(ready ${ready.toFixed(0)} ms after opening); zentavio.html first ${oneFirst.toFixed(0)} ms, ` +
                  `later ${oneLater.toFixed(0)} ms (ready ${oneReady.toFixed(0)} ms); native run ${n.toFixed(0)} ms`);
    }
  } finally {
    await browser.close();
    server.kill();
  }
  console.log('size of the page in bytes, as it is and gzip-compressed (goal: under 1,000,000)');
  const [siteRaw, sitePacked] = sizes(fs.readdirSync(site).sort(), site);
  const [oneRaw] = sizes([path.basename(oneFile)], path.dirname(oneFile));
  const ok = slowest <= 300 && oneRaw < kLimit && sitePacked < kLimit;
  console.log(`served site ${siteRaw} bytes (${sitePacked} compressed), zentavio.html ${oneRaw}: ` +
              (ok ? 'within the goals' : 'NOT within the goals (300 ms, 1,000,000 bytes)'));
  process.exit(ok ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
