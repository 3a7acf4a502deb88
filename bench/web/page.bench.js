// The page's speed and size: the time from choosing a data file to the
// finished drawing (the key loop's beep) in headless chromium, against
// the native run of the same file; and the bytes of the built page.
//
//   node page.bench.js SITE_DIR NATIVE_ZENTAVIO FILE... (RUNS, CHROMIUM)
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const [site, nativeProgram, ...files] = process.argv.slice(2).map((p) => path.resolve(p));
const runs = Number(process.env.RUNS || 7);
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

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

async function pageMs(page, url, file) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    await page.goto(url);
    await page.setInputFiles('#datafile', file);
    await page.waitForFunction(() => {
      const r = window.zentavioPage.run;
      return r && (r.drawn !== null || r.ended);
    }, null, { timeout: 60000, polling: 5 });
    times.push(await page.evaluate(() => window.zentavioPage.run.drawn - window.zentavioPage.run.chosen));
  }
  return median(times);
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
  const page = await browser.newPage();
  try {
    console.log(`time from choosing the file to the finished drawing, median of ${runs} (goal: 300 ms)`);
    for (const file of files) {
      const p = await pageMs(page, url, file), n = nativeMs(file);
      console.log(`  ${path.basename(file)}: page ${p.toFixed(0)} ms, native run ${n.toFixed(0)} ms`);
    }
  } finally {
    await browser.close();
    server.kill();
  }
  let total = 0;
  console.log('size of the page (goal: under 1 MB = 1048576 bytes)');
  for (const name of fs.readdirSync(site).sort()) {
    const size = fs.statSync(path.join(site, name)).size;
    total += size;
    console.log(`  ${name.padEnd(16)} ${String(size).padStart(8)}`);
  }
  console.log(`  ${'all'.padEnd(16)} ${String(total).padStart(8)}`);
  process.exit(total < 1048576 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
