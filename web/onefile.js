// onefile.js SITE_DIR OUT.html: the page of SITE_DIR as one file that
// fetches nothing: the style sheet and the page's script inside it, and each
// program's script and WebAssembly gzip-compressed as base64 (page.js
// unpacks them): a megabyte of programs in less than one.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [site, out] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');
// Nothing in a script may close the element that holds it.
const inline = (text) => text.replace(/<\/(script)/gi, '<\\/$1');

let html = read('index.html');
html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g,
                    (_, name) => '<style>\n' + read(name) + '</style>');
const packed = (name) => `<script type="application/octet-stream" id="${name}.gz">` +
  zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).toString('base64') + '</script>';
html = html.replace(/<script src="([^"]+)"><\/script>/g, (_, name) => {
  const wasm = name.replace(/\.js$/, '.wasm');
  if (!fs.existsSync(path.join(site, wasm))) return '<script>\n' + inline(read(name)) + '</script>';
  return packed(wasm) + '\n' + packed(name);
});
if (/<script src=|<link rel="stylesheet"/.test(html)) throw new Error('a file left outside the page');
fs.writeFileSync(out, html);
