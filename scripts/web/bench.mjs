// Frame times of the web build in headless Chromium against the native game in a window, on the
// same scenes at the same size, in turn, so the machine's load falls on both alike:
//   node scripts/web/bench.mjs WEB_FOLDER NPM_FOLDER NATIVE_GAME ASSETS
// (scripts/bench-web.sh sets it up: an Xvfb for the native window, the page's server). Per scene
// it drives the bus (the test driver on a route, else full throttle), then times blocks of single
// frames alternately in the page and in the native game, each frame waited for until drawn. It
// prints per scene the frame p50 and p99 of both, the web/native ratio, and the page's WebGL
// draw calls and GL calls per frame; before that, the bytes the page's first visit downloads as
// served (and a second visit's, from the browser's cache).
// COACHLINE_BENCH_SCENES=Level1,Level2 picks the scenes, COACHLINE_BENCH_ROUNDS the rounds.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const [webFolder, npmFolder, nativeGame, assets] = process.argv.slice(2);
if (!webFolder || !npmFolder || !nativeGame || !assets) {
  console.error('usage: bench.mjs WEB_FOLDER NPM_FOLDER NATIVE_GAME ASSETS');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const puppeteer = createRequire(join(resolve(npmFolder), 'package.json'))('puppeteer-core');
const serveScript = process.env.COACHLINE_SERVE ?? join(here, 'serve.mjs');
const scenes = (process.env.COACHLINE_BENCH_SCENES ?? 'Level1,Level2,Level3,Level5,Level16,CityStuntMode,Level4,DrivingTest')
  .split(',')
  .filter(Boolean);
const rounds = Number(process.env.COACHLINE_BENCH_ROUNDS ?? 8);
const framesPerBlock = 10;
const width = 1280;
const height = 720;

// The browser: CHROMIUM names one, else Debian's chromium is looked for on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  return 'chromium';
}

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return 0;
  return sorted[Math.min(sorted.length - 1, Math.round(q * (sorted.length - 1)))];
}

function startServer() {
  return new Promise((resolvePromise, reject) => {
    const server = spawn(process.execPath, [serveScript, webFolder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.once('data', (chunk) => resolvePromise({ server, url: String(chunk).trim() }));
    setTimeout(() => reject(new Error('the server printed no address')), 10000);
  });
}

// The native game reading its commands from a pipe: one JSON reply line per command.
function startNative(prefs) {
  const child = spawn(
    nativeGame,
    ['--script', '-', '--no-vsync', '--size', `${width}x${height}`, '--seed', '7', '--prefs', prefs, '--assets', assets],
    { stdio: ['pipe', 'pipe', 'ignore'], env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } },
  );
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => waiting.shift()?.(line));
  return {
    child,
    command(line) {
      return new Promise((resolveReply) => {
        waiting.push((reply) => resolveReply(JSON.parse(reply)));
        child.stdin.write(line + '\n');
      });
    },
  };
}

async function pageCommand(page, line) {
  return JSON.parse(await page.evaluate((l) => window.coachline.command(l), line));
}

// The same set-up in both games: bus 1, no full-screen ads, the scene, the bus under way.
async function drive(command, scene) {
  await command('ads fill admob interstitial 0');
  await command('pref int SelectedBus 1');
  const loaded = await command(`load ${scene}`);
  if (!loaded.ok) throw new Error(`${scene}: ${loaded.error}`);
  await command('frames 2');
  if ((await command('get Route')).ok) {
    await command('autopilot on');
    await command('tap HUD/ObjectiveDialog/Panel/OkButton');
  } else {
    await command('key down Up');
  }
  await command('seconds 3');
}

// Counts the page's WebGL calls and draws (installed before the page's own scripts run).
function countGlCalls() {
  const counts = { calls: 0, draws: 0 };
  window.glCounts = counts;
  const proto = WebGL2RenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const descriptor = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof descriptor.value !== 'function' || name === 'constructor') continue;
    const original = descriptor.value;
    const draw = name.startsWith('draw');
    proto[name] = function (...args) {
      counts.calls += 1;
      if (draw) counts.draws += 1;
      return original.apply(this, args);
    };
  }
}

// Frames in the page, each one waited for until the GPU process has drawn it (reading a pixel
// back waits for every command before it).
function pageFrames(page, count) {
  return page.evaluate((n) => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    const pixel = new Uint8Array(4);
    const frames = [];
    for (let i = 0; i < n; i += 1) {
      const calls = window.glCounts.calls;
      const draws = window.glCounts.draws;
      const start = performance.now();
      window.coachline.command('frames 1');
      const made = { calls: window.glCounts.calls - calls, draws: window.glCounts.draws - draws };
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      frames.push({ ms: performance.now() - start, ...made });
    }
    return frames;
  }, count);
}

async function nativeFrames(native, count) {
  const frames = [];
  for (let i = 0; i < count; i += 1) {
    const start = performance.now();
    await native.command('frames 1');
    frames.push(performance.now() - start);
  }
  return frames;
}

// Bytes on the wire for every response of a visit (headers and bodies, as the browser counts).
async function visitBytes(page, url) {
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  let bytes = 0;
  let files = 0;
  session.on('Network.loadingFinished', (event) => {
    bytes += event.encodedDataLength;
    files += 1;
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.coachline && window.coachline.ready, { timeout: 120000 });
  await new Promise((r) => setTimeout(r, 500));
  await session.detach();
  return { bytes, files };
}

async function main() {
  const { server, url } = await startServer();
  const scratch = mkdtempSync(join(tmpdir(), 'coachline-bench-web-'));
  const native = startNative(join(scratch, 'native.json'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--autoplay-policy=user-gesture-required',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const loadBefore = loadavg()[0];
  let browser = null;
  try {
    browser = await puppeteer.launch({
      executablePath: findChromium(), headless: true, args, userDataDir: join(scratch, 'profile'),
    });
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(countGlCalls);
    const first = await visitBytes(page, `${url}?seed=7`);
    const second = await visitBytes(page, `${url}?seed=7`);
    console.log(`first visit: ${first.bytes} bytes over ${first.files} responses; ` +
      `a second visit (the browser's cache): ${second.bytes} bytes`);
    // The page's own animation frames stop: the frames run only when timed.
    await page.evaluate(() => window.Module.pauseMainLoop());
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    console.log(`web canvas ${canvas[0]}x${canvas[1]}, native window ${width}x${height}; ${rounds} rounds of ` +
      `${framesPerBlock} frames each per scene`);
    await native.command('frames 1');

    const rows = [];
    for (const scene of scenes) {
      await drive((l) => pageCommand(page, l), scene);
      await drive((l) => native.command(l), scene);
      const web = [];
      const nat = [];
      let calls = 0;
      let draws = 0;
      for (let round = -1; round < rounds; round += 1) {  // the first round warms up
        const w = await pageFrames(page, framesPerBlock);
        const n = await nativeFrames(native, framesPerBlock);
        if (round < 0) continue;
        web.push(...w.map((f) => f.ms));
        nat.push(...n);
        calls += w.reduce((s, f) => s + f.calls, 0);
        draws += w.reduce((s, f) => s + f.draws, 0);
      }
      const frames = web.length;
      rows.push({
        scene, webP50: quantile(web, 0.5), webP99: quantile(web, 0.99), natP50: quantile(nat, 0.5),
        natP99: quantile(nat, 0.99), draws: draws / frames, calls: calls / frames,
      });
      const r = rows[rows.length - 1];
      console.log(`  ${scene.padEnd(16)} web ${r.webP50.toFixed(1).padStart(6)} / ${r.webP99.toFixed(1).padStart(6)} ms` +
        `  native ${r.natP50.toFixed(1).padStart(6)} / ${r.natP99.toFixed(1).padStart(6)} ms` +
        `  web/native ${(r.webP50 / r.natP50).toFixed(2)} x (p99 ${(r.webP99 / r.natP99).toFixed(2)} x)` +
        `  web ${(1000 / r.webP50).toFixed(1)} fps, native ${(1000 / r.natP50).toFixed(1)} fps` +
        `  WebGL draws ${r.draws.toFixed(0)}, GL calls ${r.calls.toFixed(0)} per frame`);
    }
    console.log(`load average ${loadBefore.toFixed(1)} .. ${loadavg()[0].toFixed(1)} (aim: web/native <= 2 on every scene)`);
  } finally {
    await browser?.close();
    native.child.stdin.end();
    native.child.kill();
    server.kill();
    rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
