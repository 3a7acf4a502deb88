// onefile.js SITE_DIR OUT.html: the page of SITE_DIR as one file that
// fetches nothing: the style sheet and the page's script inside it, and each
// program's script and WebAssembly gzip-compressed inside it as they are
// (page.js unpacks them): a megabyte of programs in less than one.
//
// The file is windows-1252, so that every byte of the compressed programs
// stands for itself as one character; the few an HTML parser would change
// or read as markup (NUL, CR, '<') and the escape '=' are written as '='
// and the byte plus 64. Everything else in the file is ASCII: its other
// characters as references and escapes.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [site, out] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');
const nonAscii = /[^\x00-\x7f]/gu;
const hex = (c) => c.codePointAt(0).toString(16);
const htmlAscii = (text) => text.replace(nonAscii, (c) => '&#x' + hex(c) + ';');
const cssAscii = (text) => text.replace(nonAscii, (c) => '\\' + hex(c) + ' ');
const jsAscii = (text) => text.replace(/[^\x00-\x7f]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
// Nothing in a script may close the element that holds it.
const inline = (text) => jsAscii(text).replace(/<\/(script)/gi, '<\\/$1');

const kEscaped = new Set([0x00, 0x0d, 0x3c, 0x3d]);
function packed(name) {
  const bytes = zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 });
  const body = [];
  for (const b of bytes) {
    if (kEscaped.has(b)) body.push(0x3d, b + 64);
    else body.push(b);
  }
  return Buffer.concat([Buffer.from(`<script type="application/octet-stream" id="${name}.gz">`),
                        Buffer.from(body), Buffer.from('</script>')]);
}

let html = htmlAscii(read('index.html')).replace('<meta charset="utf-8">', '<meta charset="windows-1252">');
if (!html.includes('windows-1252')) throw new Error('index.html names no charset');
html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g,
                    (_, name) => '<style>\n' + cssAscii(read(name)) + '</style>');
const parts = [];
html = html.replace(/<script src="([^"]+)"><\/script>/g, (_, name) => {
  const wasm = name.replace(/\.js$/, '.wasm');
  if (!fs.existsSync(path.join(site, wasm))) return '<script>\n' + inline(read(name)) + '</script>';
  parts.push(Buffer.concat([packed(wasm), Buffer.from('\n'), packed(name)]));
  return '\u0000' + (parts.length - 1) + '\u0000';
});
if (/<script src=|<link rel="stylesheet"/.test(html)) throw new Error('a file left outside the page');
if (/[^\x00-\x7f]/.test(html)) throw new Error('a character left outside ASCII');
const pieces = html.split('\u0000');
fs.writeFileSync(out, Buffer.concat(pieces.map((piece, i) => (i % 2 ? parts[Number(piece)] : Buffer.from(piece)))));
