// The web build in headless Chromium, driven through the DevTools protocol (node 20 with
// --experimental-websocket; no browser download, no npm package):
//   0. loads the site as a first visitor: a missing module said on the loading page, the bytes
//      before the first frame at 20 Mbit/s (at most 3 MB; the time printed, with where it went,
//      for a few first visits: SLINGSHOT_FIRST_VISITS, default 3), no error answers, and a
//      reload with the network off that plays from what the service worker kept;
//   1. opens the page with an input script that turns the captions off in the settings and
//      plays level 1 to a win, the trace on the console;
//   2. checks that trace against the native build's, byte for byte, and takes a screenshot;
//   3. reloads with a script that opens level 2 from the map, and checks it against the native
//      trace of the same script on the data the first run left: level 2 opens only if the win
//      was kept in IndexedDB across the reload, and it shows no caption only if the setting
//      was.
//   4. opens the page served with the local services, and waits for the remote settings and the
//      banner to come through the browser's fetch;
//   5. plays as on a phone (390x844 and 844x390 at 3x, touch only, the browser's own autoplay
//      rule): the canvas covers the screen, upright asks to turn the phone, the smallest text
//      is readable, the first tap starts the sound, level 1 is won by touch, REPLAY shows the
//      throw and SAVE REPLAY offers its file and the GIF the page made of it; then a 1920x1080
//      window is filled, and its picture comes back after the browser took the WebGL context
//      away and gave it back.
// Usage: node --experimental-websocket browser_test.mjs URL OUT_DIR WIN_FRAMES LEVEL2_FRAMES SERVICES_URL [SCREENS_DIR]
// OUT_DIR holds the native runs' traces and printouts (native-win.trace, native-win.out,
// native-level2.*); the page's traces and the screenshots are written beside them (the phone's
// and the large window's also to SCREENS_DIR when given).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

const [url, outDir, winFrames, level2Frames, servicesUrl, screensDir] = process.argv.slice(2);
const deadline = Date.now() + 360_000;  // the whole test, however slow the machine
const fail = (why) => {
  console.error('web test: FAIL: ' + why);
  if (typeof console_ !== 'undefined') console.error('web test: the page\'s last lines:\n  ' + console_.slice(-15).join('\n  '));
  cleanup();
  process.exit(1);
};

// --- the browser -------------------------------------------------------------------------------
const profile = mkdtempSync(join(tmpdir(), 'slingshot-chromium-'));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--mute-audio',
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

// --- pictures -----------------------------------------------------------------------------------
// A screenshot's pixels: 8-bit RGB or RGBA, not interlaced, which is what Chromium writes.
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), kind = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]] ?? 0;
      if (body[8] !== 8 || body[12] !== 0 || !channels) throw new Error('a screenshot in a PNG form not read here');
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * channels, pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0, b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = raw[y * (stride + 1) + 1 + x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}
// The mean difference of two pictures of one size, over their red, green and blue.
function meanDifference(p, q) {
  let sum = 0;
  for (let i = 0; i < p.width * p.height; ++i)
    for (let k = 0; k < 3; ++k) sum += Math.abs(p.pixels[i * p.channels + k] - q.pixels[i * q.channels + k]);
  return sum / (p.width * p.height * 3);
}

// --- the protocol ------------------------------------------------------------------------------
const socket = new WebSocket(endpoint);
await new Promise((resolve, reject) => { socket.onopen = resolve; socket.onerror = () => reject(new Error('no DevTools socket')); })
  .catch((e) => fail(e.message));
let nextId = 1;
const pending = new Map();
const console_ = [];  // every console line of the page, in order
let errors = [];
const listeners = new Map();  // a protocol event's name -> what the test does with it
const problems = [];  // the page's console errors and warnings, and the browser's errors (a 404), in order
socket.onmessage = (event) => {
  const msg = JSON.parse(event.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    console_.push(text);
    if (msg.params.type === 'error' || msg.params.type === 'warning') problems.push(msg.params.type + ': ' + text);
  } else if (msg.method === 'Log.entryAdded') {
    // The browser's own errors (a 404); its warnings are about itself (a deprecated audio
    // node of SDL's, a test machine's software WebGL, sound waiting for a gesture).
    if (msg.params.entry.level === 'error')
      problems.push(msg.params.entry.level + ': ' + msg.params.entry.text + ' ' + (msg.params.entry.url ?? ''));
  } else if (msg.method && listeners.has(msg.method)) {
    listeners.get(msg.method)(msg.params);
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
await send('Log.enable');
await send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });

// A reload under way takes the page an expression ran in with it: the question is asked
// again of the page that comes, a few times, before it is a failure.
const evaluate = async (expression) => {
  for (let tries = 0; ; ++tries) {
    try {
      return (await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true })).result.value;
    } catch (e) {
      if (tries >= 5 || !/navigated or closed|context was destroyed|Cannot find context/.test(e.message)) throw e;
      await sleep(200);
    }
  }
};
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

// 0. Loading, on a browser that has never seen the site. A missing module is said on the
// loading page; then, at 20 Mbit/s with 40 ms of latency, the first frame comes after at most
// 3 MB over the wire (what the network events count: compressed bytes, headers and all), the
// rest follows, and once the service worker keeps the site a reload with no network plays.
const responses = [];  // every answer's URL and status
let wire = 0;  // bytes over the wire so far
listeners.set('Network.responseReceived', (p) => responses.push({ url: p.response.url, status: p.response.status }));
listeners.set('Network.loadingFinished', (p) => { wire += p.encodedDataLength; });
listeners.set('Fetch.requestPaused', (p) => send('Fetch.fulfillRequest', { requestId: p.requestId, responseCode: 404,
  responseHeaders: [{ name: 'Content-Type', value: 'text/plain' }], body: Buffer.from('gone').toString('base64') }));
await send('Network.enable');
await send('Network.setCacheDisabled', { cacheDisabled: true });
await send('Fetch.enable', { patterns: [{ urlPattern: '*slingshot.wasm*' }] });
await send('Page.navigate', { url });
await waitFor('the loading page to say the module is missing', async () => (await evaluate('window.slingshotLoadError')) !== undefined);
const said = await evaluate('document.getElementById("message").textContent');
if (!/could not load.*slingshot\.wasm.*404/.test(said)) fail('a missing module is not said on the loading page: ' + said);
console.log('web test: a missing module: "' + said + '"');
await send('Fetch.disable');
responses.length = 0;
await send('Page.navigate', { url: 'about:blank' });
// The machine may be busy with other work: the first visit is made a few times (each as a first
// visitor: the site the service worker kept is forgotten in between), and every figure printed.
const visits = Math.max(1, Number(process.env.SLINGSHOT_FIRST_VISITS) || 3);
const keptSite = 'navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === "activated"))';
const firstFrames = [];
for (let visit = 1; visit <= visits; ++visit) {
  if (visit > 1) {
    await evaluate(`Promise.all([navigator.serviceWorker.getRegistrations().then((all) => Promise.all(all.map((r) => r.unregister()))),
      caches.keys().then((names) => Promise.all(names.map((n) => caches.delete(n))))]).then(() => true)`);
    await send('Page.navigate', { url: 'about:blank' });
  }
  await send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 });
  wire = 0;
  const started = Date.now();
  await send('Page.navigate', { url: url + '?arg=--seed&arg=1' });
  await waitFor('the first frame at 20 Mbit/s', async () => (await evaluate('window.slingshotFirstFrame')) !== undefined);
  const firstFrame = { bytes: wire, seconds: (Date.now() - started) / 1000 };
  firstFrames.push(firstFrame.seconds);
  console.log(`web test: visit ${visit}: the first frame after ${(firstFrame.bytes / 1e6).toFixed(2)} MB over the wire, ${firstFrame.seconds.toFixed(2)} s at 20 Mbit/s and 40 ms`);
  // Where the time went, in milliseconds from the page's request: each file's last byte, the
  // module compiled (streamed, while its bytes came) and instantiated, main called (the package
  // unpacked, the saved data read), main's end (the scene loaded) and the first frame.
  const times = await evaluate('window.slingshotTimes');
  console.log('web test:   the start, ms from the request: ' + Object.entries(times).sort((a, b) => a[1] - b[1])
    .map(([step, ms]) => `${step} ${ms}`).join(', '));
  if (firstFrame.bytes > 3e6) fail(`${firstFrame.bytes} bytes came before the first frame, more than 3 MB`);
  await waitFor('the later content', async () => (await evaluate('window.slingshotLateContent')) !== undefined);
  if ((await evaluate('window.slingshotLateContent')) !== 'loaded') fail('the later content did not load');
  console.log(`web test:   everything in after ${(wire / 1e6).toFixed(2)} MB, ${((Date.now() - started) / 1000).toFixed(2)} s`);
  // The worker copies the site once the game has all it needs: waited for, so that its copying
  // does not share the network with the next visit.
  await send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await waitFor('the service worker to keep the site', async () => await evaluate(keptSite));
}
firstFrames.sort((a, b) => a - b);
console.log(`web test: the first frame at 20 Mbit/s and 40 ms in ${visits} first visits: ${firstFrames.map((t) => t.toFixed(2)).join(', ')} s ` +
  `(median ${firstFrames[Math.floor(visits / 2)].toFixed(2)} s)`);
await send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
const missing = responses.filter((r) => r.status >= 400);
if (missing.length) fail('the site answered with errors: ' + missing.map((r) => r.status + ' ' + r.url).join(', '));
await send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
await evaluate('window.slingshotBefore = true');  // gone once the reload's page is up
await send('Page.reload');
await waitFor('the game to start offline', async () => !(await evaluate('window.slingshotBefore')) &&
  (await evaluate('window.slingshotFirstFrame')) !== undefined && (await evaluate('window.slingshotLateContent')) === 'loaded');
if (await evaluate('window.slingshotLoadError')) fail('offline: ' + (await evaluate('window.slingshotLoadError')));
console.log('web test: reloaded with the network off, the game started from the kept site');
await send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
await send('Network.setCacheDisabled', { cacheDisabled: false });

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
// 5. As a phone player: touch only, at 3x, with the browser's own rule that sound waits for a
// gesture. The progress of the runs above is in IndexedDB; no script drives this run.
const shotTo = (name, data) => {
  writeFileSync(join(outDir, name), Buffer.from(data, 'base64'));
  if (screensDir) writeFileSync(join(screensDir, name), Buffer.from(data, 'base64'));
};
const screenshot = async (name) => shotTo(name, (await send('Page.captureScreenshot', { format: 'png' })).data);
const query = async (call) => JSON.parse(await evaluate(`UTF8ToString(${call})`));
const touch = (type, x, y) => send('Input.dispatchTouchEvent',
  { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
async function tap([x, y]) {
  await touch('touchStart', x, y);
  await sleep(80);
  await touch('touchEnd', x, y);
  await sleep(80);
}
// The centre of an interface element in CSS pixels, or null when it is not on screen.
const centerOf = async (path) => JSON.parse(await evaluate(`(() => { const p = stringToNewUTF8(${JSON.stringify(path)});
  const r = UTF8ToString(_slingshot_element_center(p)); _free(p); return r; })()`));
async function tapOn(path) {
  let at = null;
  await waitFor(path + ' on screen', async () => (at = await centerOf(path)) !== null);
  // A panel comes in with a short animation: pressed once it has come to rest.
  await sleep(700);
  await tap(await centerOf(path) ?? at);
}
async function phone(width, height) {
  await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 3, mobile: true });
  await waitFor(`the canvas at ${width}x${height}`, async () => {
    const i = await evaluate('window.slingshotInterface');
    return i && i.width === Math.round(width * i.ratio) && i.height === Math.round(height * i.ratio);
  });
  // The canvas is the whole viewport, not a letterboxed part of it.
  const box = await evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, innerWidth, innerHeight]; })()`);
  if (box[0] !== 0 || box[1] !== 0 || box[2] !== box[4] || box[3] !== box[5])
    fail(`at ${width}x${height} the canvas covers ${box.slice(0, 4).join(',')} of ${box[4]}x${box[5]}`);
  const i = await evaluate('window.slingshotInterface');
  const turn = await evaluate(`getComputedStyle(document.getElementById('turn')).display !== 'none'`);
  if (turn !== (height > width)) fail(`at ${width}x${height} the card to turn the phone is ${turn ? 'shown' : 'hidden'}`);
  return i;
}

problems.length = 0;
console_.length = 0;
await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
await send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
await send('Page.navigate', { url: url + '?trace=1&arg=--seed&arg=1&arg=--dt&arg=0.016666666666666666' });
await waitFor('the game to start', async () => (await evaluate('window.slingshotInterface')) !== undefined);
const upright = await phone(390, 844);
await sleep(500);
await screenshot('web-phone-upright.png');
const before = await evaluate('Module.audioState()');
await tap([195, 600]);
await waitFor('the sound to start after the first tap (it was ' + before + ')', async () => (await evaluate('Module.audioState()')) === 'running');
console.log(`web test: the phone upright: canvas ${upright.width}x${upright.height} pixels at ${upright.ratio}, the card to turn it shown; sound ${before}, then running after a tap`);

const landscape = await phone(844, 390);
// The first start shows its notice (no script drives this run): closed as a player would.
await sleep(1000);
const notice = await centerOf('Canvas/Notice/Panel/Ok');
if (notice) {
  await tap(notice);
  await waitFor('the notice closed', async () => (await centerOf('Canvas/Notice/Panel/Ok')) === null);
}
const smallest = await query('_slingshot_smallest_text()');
if (!(smallest.points >= 12)) fail(`the smallest text on the start screen is ${smallest.points} CSS pixels (${smallest.path})`);
console.log(`web test: the phone sideways: canvas ${landscape.width}x${landscape.height} pixels at ${landscape.ratio}, ` +
  `${landscape.scale.toFixed(2)} pixels a unit; the smallest text ${smallest.points} CSS pixels (${smallest.path})`);

// Level 1 by touch: the map, the level, its confirmation, the opening, then the bird pulled
// where the scripted win pulls it and let go.
await tapOn('Canvas/StartView/Episode1');
await tapOn('Canvas/Map1/1');
await tapOn('Canvas/Confirm/Panel/Play');
await sleep(1500);
await tap([422, 195]);
const pullAt = `UTF8ToString(_slingshot_pull_points(-3.665, -1.334))`;
let pull = null, last = '';
// The view settles before the throw: the same points twice running.
await waitFor('the bird waiting, the view still', async () => {
  const now = await evaluate(pullAt);
  const still = now !== 'null' && now === last;
  last = now;
  if (still) pull = JSON.parse(now);
  await sleep(200);
  return still;
});
await touch('touchStart', ...pull.bird);
for (let k = 1; k <= 8; ++k) {
  await sleep(30);
  await touch('touchMove', pull.bird[0] + (pull.to[0] - pull.bird[0]) * k / 8, pull.bird[1] + (pull.to[1] - pull.bird[1]) * k / 8);
}
await sleep(200);
await touch('touchEnd', ...pull.to);
await waitFor('level 1 won by touch', async () => traceLines().some((l) => l.includes('"type":"level"') && l.includes('"result":"won"')));
await waitFor('the win screen', async () => (await centerOf('Canvas/GameOver/Win/Replay')) !== null);
// The advert a second after the win screen comes over it: closed as a player would.
await sleep(2000);
const advert = await centerOf('HouseAdvert/Panel/Card/Close');
if (advert) await tap(advert);
await tapOn('Canvas/GameOver/Win/SaveReplay');
await waitFor('the saved replay offered as a file', async () => (await evaluate('window.slingshotReplay')) !== undefined);
const offered = await evaluate(`[document.getElementById('saved').classList.contains('shown'),
  document.getElementById('saved-link').download, document.getElementById('saved-link').href.startsWith('blob:')]`);
if (!offered[0] || !offered[2]) fail('SAVE REPLAY: the page does not offer the file: ' + JSON.stringify(offered));
// Its GIF is made in a worker while the page plays on: the replay is watched meanwhile.
const gifFps = [];
await tapOn('Canvas/GameOver/Win/Replay');
await waitFor('the replay shown in the page', async () => console_.some((l) => l.includes('REPLAY: showing the last throw')));
await sleep(2500);
await screenshot('web-phone-landscape.png');
const gifMade = waitFor('the GIF of the saved replay', async () => {
  gifFps.push(await evaluate('window.slingshotFps || 0'));
  return (await evaluate('window.slingshotGif')) !== undefined;
});
// The watched run ends on a win screen of its own, which takes no input: the game's comes
// with the host that starts again at frame 0 after it.
await waitFor('the win screen back after the replay', async () => {
  const lines = traceLines();
  const shown = lines.findIndex((l) => l.includes('REPLAY: showing the last throw'));
  const back = lines.findIndex((l, i) => i > shown && l.startsWith('{"frame":0,'));
  return back > shown && lines.slice(back).some((l) => l.includes('"path":"Canvas/GameOver/Win","active":true'));
});
await gifMade;
const gif = await evaluate('window.slingshotGif');
if (gif.failed) fail('no GIF of the saved replay: ' + gif.failed);
// The download's bytes, as a click on the link gets them, kept beside the traces.
const gifBytes = Buffer.from(await evaluate(`fetch(document.getElementById('saved-gif').href).then((a) => a.blob())
  .then((b) => new Promise((done) => { const r = new FileReader(); r.onload = () => done(r.result.split(',')[1]); r.readAsDataURL(b); }))`), 'base64');
writeFileSync(join(outDir, gif.name), gifBytes);
if (gifBytes.subarray(0, 6).toString('latin1') !== 'GIF89a')
  fail(`the offered GIF begins with '${gifBytes.subarray(0, 6).toString('latin1')}', not GIF89a`);
if (gifBytes.length !== gif.bytes) fail(`the offered GIF has ${gifBytes.length} bytes, the worker made ${gif.bytes}`);
console.log(`web test: ${gif.name} offered, ${(gif.bytes / 1e6).toFixed(2)} MB; the page's frames a second while it was made: ` +
  `${Math.min(...gifFps).toFixed(0)} to ${Math.max(...gifFps).toFixed(0)}`);
const bad = problems.slice();
if (bad.length) fail('the console has errors or warnings:\n  ' + bad.join('\n  '));
console.log(`web test: level 1 won by touch, ${offered[1]} and its GIF offered as downloads, REPLAY shown in the page and the win screen back; a clean console`);

// 6. A large desktop window is filled, with the interface at its size.
await send('Emulation.setTouchEmulationEnabled', { enabled: false });
await send('Emulation.setDeviceMetricsOverride', { width: 1920, height: 1080, deviceScaleFactor: 1, mobile: false });
await send('Page.navigate', { url: url + '?arg=--seed&arg=1' });
await waitFor('the game in a 1920x1080 window', async () => {
  const i = await evaluate('window.slingshotInterface');
  return i && i.width === 1920 && i.height === 1080;
});
await sleep(1500);
await screenshot('web-1920.png');
const wide = await evaluate('window.slingshotInterface');
if (Math.abs(wide.scale - 1.5) > 1e-3) fail(`at 1920x1080 the interface is at ${wide.scale} pixels a unit`);
console.log('web test: a 1920x1080 window filled, the interface at 1.5 pixels a unit');

// 7. The WebGL context taken away and given back, as a GPU reset does: the picture goes, then
// comes back the same (the textures made again), and the card to reload is not shown.
const region = { x: 320, y: 180, width: 1280, height: 720, scale: 1 };
const picture = async () => decodePng(Buffer.from((await send('Page.captureScreenshot', { format: 'png', clip: region })).data, 'base64'));
const shown = await picture();
await evaluate(`window.slingshotLoseContext = Module.ctx.getExtension('WEBGL_lose_context'); window.slingshotLoseContext.loseContext()`);
await waitFor('the context lost', async () => (await evaluate('window.slingshotContextLost || 0')) > 0);
await sleep(500);
const gone = await picture();
await evaluate('window.slingshotLoseContext.restoreContext()');
await waitFor('the picture remade', async () => (await evaluate('window.slingshotContextRestored || 0')) > 0);
await sleep(1500);
const back = await picture();
const lostDiff = meanDifference(shown, gone), backDiff = meanDifference(shown, back);
if (lostDiff < 20) fail(`the picture did not go with the context: it differs by ${lostDiff.toFixed(1)} on average`);
if (backDiff > 4) fail(`the picture after the context came back differs from before by ${backDiff.toFixed(1)} on average`);
if (await evaluate(`document.getElementById('lost').classList.contains('shown')`)) fail('the card to reload is shown after the context came back');
const afterLoss = problems.filter((p) => p.startsWith('error'));
if (afterLoss.length) fail('errors after the context came back:\n  ' + afterLoss.join('\n  '));
console.log(`web test: the WebGL context lost (the picture ${lostDiff.toFixed(1)} off on average) and given back ` +
  `(${backDiff.toFixed(2)} off): drawn again with its textures`);
console.log('web test: all passed');
cleanup();
process.exit(0);
