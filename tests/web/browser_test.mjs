// The web build in headless Chromium, driven through the DevTools protocol (node 20 with
// --experimental-websocket; no browser download, no npm package):
//   1. opens the page with an input script that turns the captions off in the settings and
//      plays level 1 to a win, the trace on the console;
//   2. checks that trace against the native build's, byte for byte, and takes a screenshot;
//   3. reloads with a script that opens level 2 from the map, and checks it against the native
//      trace of the same script on the data the first run left: level 2 opens only if the win
//      was kept in IndexedDB across the reload, and it shows no caption only if the setting
//      was.
//   4. opens the page served with the local services, and waits for the remote settings and the
//      banner to come through the browser's fetch.
// Usage: node --experimental-websocket browser_test.mjs URL OUT_DIR WIN_FRAMES LEVEL2_FRAMES SERVICES_URL
// OUT_DIR holds the native runs' traces and printouts (native-win.trace, native-win.out,
// native-level2.*); the page's traces and the screenshot are written beside them.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [url, outDir, winFrames, level2Frames, servicesUrl] = process.argv.slice(2);
const deadline = Date.now() + 240_000;  // the whole test, however slow the machine
const fail = (why) => {
  console.error('web test: FAIL: ' + why);
  if (typeof console_ !== 'undefined') console.error('web test: the page\'s last lines:\n  ' + console_.slice(-15).join('\n  '));
  cleanup();
  process.exit(1);
};

// --- the browser -------------------------------------------------------------------------------
const profile = mkdtempSync(join(tmpdir(), 'slingshot-chromium-'));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
  '--window-size=1280,720', `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'];
// Chromium's sandbox cannot start as root; anyone else keeps it.
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
const browser = spawn('chromium', flags, { stdio: ['ignore', 'ignore', 'pipe'] });
function cleanup() {
  try { browser.kill('SIGKILL'); } catch (e) { /* gone */ }
  try { rmSync(profile, { recursive: true, force: true }); } catch (e) { /* kept */ }
}
process.on('exit', cleanup);

const endpoint = await new Promise((resolve, reject) => {
  let text = '';
  browser.stderr.on('data', (d) => {
    text += d;
    const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (m) resolve(m[1]);
  });
  browser.on('exit', (code) => reject(new Error('chromium exited with ' + code + ': ' + text.slice(-400))));
  setTimeout(() => reject(new Error('chromium did not start: ' + text.slice(-400))), 30_000);
}).catch((e) => fail(e.message));

// --- the protocol ------------------------------------------------------------------------------
const socket = new WebSocket(endpoint);
await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = () => reject(new Error('no DevTools socket')); })
  .catch((e) => fail(e.message));
let nextId = 1;
const pending = new Map();
const console_ = [];  // every console line of the page, in order
let errors = [];
socket.onmessage = (event) => {
  const msg = JSON.parse(event.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    console_.push(text);
  } else if (msg.method === 'Runtime.exceptionThrown') {
    errors.push(msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text);
  }
};
let session;
const send = (method, params = {}) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject });
  socket.send(JSON.stringify({ id, method, params, ...(session ? { sessionId: session } : {}) }));
});
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
({ sessionId: session } = await send('Target.attachToTarget', { targetId, flatten: true }));
await send('Runtime.enable');
await send('Page.enable');
await send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });

const evaluate = async (expression) => (await send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(what, test) {
  while (!(await test())) {
    if (Date.now() > deadline) fail('timed out waiting for ' + what);
    if (errors.length) fail('the page threw: ' + errors.join('; '));
    await sleep(100);
  }
}
const traceLines = () => console_.filter((l) => l.startsWith('{"frame":'));

// One run of the page to its last frame: its trace (the console's JSON lines) and the summary's
// digest of every object's position must be the native run's, byte for byte.
async function play(query, name, what) {
  console_.length = 0;
  errors = [];
  await send('Page.navigate', { url: url + query });
  await waitFor(what, async () => (await evaluate('window.slingshotExit')) !== undefined);
  const code = await evaluate('window.slingshotExit');
  const web = traceLines();
  writeFileSync(join(outDir, `web-${name}.trace`), web.map((l) => l + '\n').join(''));
  if (code !== 0) fail(`${what}: the game ended with status ${code}:\n${console_.slice(-20).join('\n')}`);
  const lines = (file) => readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
  const native = lines(join(outDir, `native-${name}.trace`));
  for (let i = 0; i < Math.max(web.length, native.length); ++i) {
    if (web[i] !== native[i]) fail(`${what}: the traces part at line ${i + 1}:\n  native ${native[i]}\n  web    ${web[i]}`);
  }
  const digest = (all) => all.find((l) => l.startsWith('slingshot: scene digest'));
  const nativeDigest = digest(lines(join(outDir, `native-${name}.out`)));
  if (!nativeDigest || digest(console_) !== nativeDigest)
    fail(`${what}: the scenes differ at the end: native '${nativeDigest}', web '${digest(console_)}'`);
  console.log(`web test: ${what}: ${web.length} trace lines and the ${nativeDigest.slice(11)}, as in the native build`);
}

const fixed = '&trace=1&arg=--dt&arg=0.016666666666666666&arg=--seed&arg=1&arg=--frames&arg=';
await play(`?input=test/level1-win.jsonl${fixed}${winFrames}`, 'win', 'level 1 played to a win');
// The win is written to the store, then copied to IndexedDB: the reload waits for that copy.
await waitFor('the progress to be copied to IndexedDB', async () => (await evaluate('window.slingshotSaved || 0')) > 0);
const fps = await evaluate('window.slingshotFps || 0');
console.log(`web test: the page reports ${fps.toFixed(1)} frames per second`);
const shot = await send('Page.captureScreenshot', { format: 'png' });
writeFileSync(join(outDir, 'screenshot.png'), Buffer.from(shot.data, 'base64'));
console.log('web test: screenshot in ' + join(outDir, 'screenshot.png'));

await play(`?input=test/level2-open.jsonl${fixed}${level2Frames}`, 'level2', 'level 2 opened from the map after a reload');

// 4. With the local services behind the page's server: the remote settings and the banner
// come through the browser's fetch, in the native client's wire format.
console_.length = 0;
await send('Page.navigate', { url: servicesUrl + '?trace=1' });
const events = () => traceLines().map((l) => JSON.parse(l));
const http = (path) => events().find((e) => e.type === 'http' && e.url.endsWith(path));
await waitFor('the remote settings, the banner and its icon', () =>
  events().some((e) => e.type === 'remote' && e.status !== 'pending') && http('/banner') && http('/icon.png'));
const failed = events().filter((e) => (e.type === 'http' && e.status !== 200) || (e.type === 'remote' && e.status === 'failed'));
if (failed.length) fail('requests through the page failed: ' + failed.map((e) => JSON.stringify(e)).join('; '));
console.log(`web test: the remote settings, the banner and its icon came through fetch: ${events().filter((e) => e.type === 'http').map((e) => e.url.replace(/^http:\/\/[^/]+/, '')).join(', ')}`);
console.log('web test: 3 passed, 0 failed');
cleanup();
process.exit(0);
