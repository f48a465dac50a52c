// What the site's files carry: the page's build keeps no line of meaning of the scene classes
// (only the installed game's describe command tells them).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const site = require('./lib/site');

// Each scene class's line of meaning, as its Describe call in the game's sources gives it.
function classMeanings() {
  const meanings = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, e.name);
      if (e.isDirectory()) walk(file);
      else if (file.endsWith('.cpp')) {
        const text = fs.readFileSync(file, 'utf8');
        for (const m of text.matchAll(/Describe<\w+>\(\s*"(\w+)",\s*"([^"\\]{24,})/g)) {
          meanings.push({ name: m[1], meaning: m[2] });
        }
      }
    }
  };
  walk(path.join(site.repo, 'game'));
  return meanings;
}

test('the .wasm carries the class names but none of their meanings', () => {
  const wasm = fs.readFileSync(path.join(site.site, 'courier.wasm')).toString('latin1');
  const meanings = classMeanings();
  assert.ok(meanings.length > 10, `the game's classes found in its sources: ${meanings.length}`);
  for (const { name, meaning } of meanings) {
    assert.ok(wasm.includes(name), `${name}: the class is in the .wasm`);
    assert.ok(!wasm.includes(meaning), `${name}: its meaning "${meaning}" is in the .wasm`);
  }
});
