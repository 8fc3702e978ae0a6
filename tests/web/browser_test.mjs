// The web build played in Debian's headless Chromium (WebGL2 on SwiftShader), driven through the
// DevTools protocol with puppeteer-core:
//   node tests/web/browser_test.mjs WEB_FOLDER NPM_FOLDER [SHOTS_FOLDER]
// WEB_FOLDER holds index.html and coachline.{js,wasm,data}; NPM_FOLDER has puppeteer-core in its
// node_modules. With SHOTS_FOLDER it also saves screenshots of the menu, a level, the garage and
// the installed app on a phone held sideways.
// Prints one line per check and exits 1 at the first that fails.
import { spawn } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { stampServiceWorker } from '../../scripts/web/stamp_service_worker.mjs';

const [webFolder, npmFolder, shotsFolder] = process.argv.slice(2);
if (!webFolder || !npmFolder) {
  console.error('usage: browser_test.mjs WEB_FOLDER NPM_FOLDER [SHOTS_FOLDER]');
  process.exit(2);
}
const puppeteer = createRequire(join(resolve(npmFolder), 'package.json'))('puppeteer-core');
const here = dirname(fileURLToPath(import.meta.url));
const chromium = process.env.CHROMIUM ?? findOnPath(['chromium', 'chromium-browser']);

// The page at a device pixel ratio of 2: the canvas must be drawn at twice the CSS size.
const viewport = { width: 640, height: 360, deviceScaleFactor: 2, hasTouch: true };

// Players' browsers may live elsewhere than Debian's: CHROMIUM names one, else PATH is searched.
function findOnPath(names) {
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of names) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  return 'chromium';
}

function check(condition, what, detail = '') {
  if (!condition) {
    console.log(`FAIL ${what}${detail ? ': ' + detail : ''}`);
    throw new Error(what);
  }
  console.log(`ok   ${what}${detail ? ' (' + detail + ')' : ''}`);
}

function startServer(folder = webFolder, port = 0) {
  return new Promise((resolvePromise, reject) => {
    const server = spawn(process.execPath, [join(here, '..', '..', 'scripts', 'web', 'serve.mjs'), folder, String(port)], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.on('error', reject);
    server.stdout.once('data', (chunk) => resolvePromise({ server, url: String(chunk).trim() }));
    setTimeout(() => reject(new Error('the server printed no address')), 10000);
  });
}

async function stopServer(server) {
  if (server.exitCode !== null || server.signalCode !== null) return;
  const exited = new Promise((r) => server.once('exit', r));
  server.kill();
  await exited;
}

async function command(page, line) {
  const text = await page.evaluate((l) => window.coachline.command(l), line);
  return JSON.parse(text);
}

async function waitFor(page, what, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const result = await predicate();
    if (result) return result;
    if (Date.now() > end) check(false, what, `not within ${seconds} s`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

async function waitForScene(page, scene, seconds) {
  await waitFor(page, `scene ${scene}`, async () => (await command(page, 'state')).scene === scene, seconds);
}

async function openGame(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.coachline && window.coachline.ready, { timeout: 60000 });
  // No full-screen ads: they would stand between the screens this test walks through.
  await command(page, 'ads fill admob interstitial 0');
}

// A real pointer click (the DevTools protocol's mouse) at the centre of the button bound to `op`.
// `arg` picks one of several buttons bound to the same operation.
async function clickButton(page, op, arg = undefined) {
  const { buttons } = await command(page, 'buttons');
  const button = buttons.find((b) => b.op === op && (arg === undefined || b.arg === arg));
  check(button, `button ${op} on screen`);
  const [x, y, w, h] = button.rect;
  const { drawableHeight, ratio } = await page.evaluate(() =>
    ({ drawableHeight: document.getElementById('canvas').height, ratio: window.devicePixelRatio }));
  // Screen pixels have their origin at the bottom left; the page's at the top left, in CSS pixels.
  await page.mouse.click((x + w / 2) / ratio, (drawableHeight - (y + h / 2)) / ratio);
}

// The centre of a UI object in the page's CSS pixels (null while nothing of it takes a touch), found through the game's own hit test on a
// grid of probe points: pointer down, then up off the screen, which leaves nothing pressed or
// clicked (a click would pause or reset the game).
async function centreOf(page, path) {
  const { width, height } = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height };
  });
  const hits = await page.evaluate((target, w, h) => {
    const found = [];
    for (let y = 8; y < h; y += 16) {
      for (let x = 8; x < w; x += 16) {
        const reply = JSON.parse(window.coachline.command(`pointer down ${x} ${y}`));
        window.coachline.command('pointer up -10000 -10000');
        if (reply.hit === target) found.push([x, y]);
      }
    }
    return found;
  }, path, width, height);
  if (hits.length === 0) return null;
  const x = hits.reduce((sum, p) => sum + p[0], 0) / hits.length;
  const y = hits.reduce((sum, p) => sum + p[1], 0) / hits.length;
  const ratio = viewport.deviceScaleFactor;
  return { x: x / ratio, y: (height - y) / ratio };
}

// Spread of the screenshot's pixels, decoded by the page itself: a flat or black frame has none.
async function pictureSpread(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    const colours = new Set();
    let sum = 0;
    let squares = 0;
    const count = data.length / 4;
    for (let i = 0; i < data.length; i += 4) {
      const luma = 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
      sum += luma;
      squares += luma * luma;
      if (colours.size < 5000) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    }
    const mean = sum / count;
    return { colours: colours.size, deviation: Math.sqrt(Math.max(0, squares / count - mean * mean)) };
  }, png);
}

async function shoot(page, name) {
  if (!shotsFolder) return;
  mkdirSync(shotsFolder, { recursive: true });
  await page.screenshot({ path: join(shotsFolder, name) });
  console.log(`shot ${join(shotsFolder, name)}`);
}

// ---- The installed app: offline start and updates ------------------------------------------------

// A phone (390 x 844 CSS pixels) held sideways, as the installed app runs on it.
const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

function stampedBuild(folder) {
  const match = /const BUILD = "([0-9a-f]{16})";/.exec(readFileSync(join(folder, 'sw.js'), 'utf8'));
  check(match, 'sw.js is stamped with its build', folder);
  return match[1];
}

// What the page's service worker and its caches hold now.
async function offlineState(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const caches_ = await caches.keys();
    const files = {};
    for (const name of caches_) files[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname);
    return {
      active: registration?.active?.state ?? null,
      waiting: !!registration?.waiting,
      installing: !!registration?.installing,
      controlled: !!navigator.serviceWorker.controller,
      caches: caches_,
      files,
    };
  });
}

async function startApp(page, url) {
  await openGame(page, url);
  await waitForScene(page, 'MainMenu', 30);
}

// The menus a player taps through from the main menu into the first level, up to its objective
// dialog and the first metres driven.
async function playIntoLevel1(page) {
  for (const [op, arg, scene] of [
    ['MainMenuScriptNew.PlayButtonClicked', undefined, 'ModeSelection'],
    ['ModeSelectionScript.StuntMode', undefined, 'LevelSelection'],
    ['LevelSelectionScript.LevelButtonClicked', 0, 'BusSelection'],
    ['BusSelectionScriptNew.SelectButtonClicked', undefined, 'Level1'],
  ]) {
    await waitFor(page, `button ${op}`, async () =>
      (await command(page, 'buttons')).buttons.some((b) => b.op === op && (arg === undefined || b.arg === arg)), 15);
    await clickButton(page, op, arg);
    await waitForScene(page, scene, 30);
  }
  await waitFor(page, 'the objective dialog of Level1', async () =>
    (await command(page, 'buttons')).buttons.some((b) => b.op === 'ObjectiveDialogScript.OkButtonClicked'), 20);
  await clickButton(page, 'ObjectiveDialogScript.OkButtonClicked');
  await waitFor(page, 'the driving controls shown', async () =>
    (await command(page, 'get HUD/Controls/Accelerator')).activeInHierarchy, 10);
  await page.keyboard.down('ArrowUp');
  const speed = await waitFor(page, 'the bus drives off', async () => {
    const value = (await command(page, 'pref get BusSpeed')).value;
    return value > 1 ? value : null;
  }, 20);
  await page.keyboard.up('ArrowUp');
  return speed;
}

async function installableApp(browser) {
  // A copy of the build, so that the test can serve a "new build" of it later.
  const folder = mkdtempSync(join(tmpdir(), 'coachline-app-'));
  cpSync(webFolder, folder, { recursive: true });
  let { server, url } = await startServer(folder);
  const port = new URL(url).port;
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.setViewport(phone);
    const firstBuild = stampedBuild(folder);
    await startApp(page, `${url}?seed=11`);

    const cdp = await page.createCDPSession();
    const { errors: manifestErrors, data } = await cdp.send('Page.getAppManifest');
    const manifest = JSON.parse(data ?? '{}');
    const icons = (manifest.icons ?? []).map((i) => `${i.sizes}/${i.purpose ?? 'any'}`);
    check(manifestErrors.length === 0 && manifest.display === 'fullscreen' && manifest.orientation === 'landscape' &&
      ['192x192/any', '512x512/any', '192x192/maskable', '512x512/maskable'].every((i) => icons.includes(i)),
      'the manifest asks for a full-screen landscape app with icons for phones', `${icons.join(', ')}; ${JSON.stringify(manifestErrors)}`);
    // The icons are what the manifest says: pictures of those sizes; a maskable one is opaque to
    // its edges (a launcher's mask may cut anywhere outside its middle), the others have the
    // tile's rounded, transparent corners.
    const iconLooks = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
      let seeThrough = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] < 255) seeThrough++;
      return { src: icon.src, purpose: icon.purpose, size: `${image.naturalWidth}x${image.naturalHeight}`,
        sizeOk: `${image.naturalWidth}x${image.naturalHeight}` === icon.sizes, seeThrough, corner: data[3] };
    })), manifest.icons);
    check(iconLooks.every((i) => i.sizeOk), 'every icon has the size the manifest gives it',
      iconLooks.map((i) => i.size).join(' '));
    check(iconLooks.every((i) => (i.purpose === 'maskable' ? i.seeThrough === 0 : i.corner === 0)),
      'maskable icons fill their square, the others keep round corners',
      iconLooks.map((i) => `${i.src.split('/').pop()}: ${i.seeThrough} see-through pixels`).join(', '));

    const registered = await waitFor(page, 'the service worker is active', async () => {
      const state = await offlineState(page);
      return state.active === 'activated' && state.caches.length === 1 ? state : null;
    }, 60);
    const cached = registered.files[`coachline-${firstBuild}`] ?? [];
    check(['/index.html', '/coachline.js', '/coachline.wasm', '/coachline.data', '/manifest.webmanifest',
      '/icons/coachline-512.png'].every((f) => cached.includes(f)),
      'the service worker keeps the game\'s files in a cache named by the build', `coachline-${firstBuild}: ${cached.length} files`);
    const installable = await cdp.send('Page.getInstallabilityErrors');
    check(installable.installabilityErrors.length === 0, 'Chromium finds the page installable as an app',
      JSON.stringify(installable.installabilityErrors));

    check((await command(page, 'state')).screenNeverSleeps, 'the game asks for the screen to stay on');
    await waitFor(page, 'a screen wake lock is held', () => page.evaluate(() => window.coachline.screenKeptOn()), 10);
    check(true, 'the page holds the screen on with a wake lock');

    const synced = await page.evaluate(() => window.coachline.savesSynced());
    check((await command(page, 'pref int AppProgressCheck 2468')).ok, 'progress saved in the first build');
    await command(page, 'load MainMenu');
    await waitFor(page, 'the progress copied to IndexedDB',
      () => page.evaluate((n) => window.coachline.savesSynced() > n && !window.Module.coachlineSaves.running, synced), 10);

    // No network: the server is gone, and the page is started again.
    await stopServer(server);
    const refused = await fetch(url).then(() => false, () => true);
    check(refused, 'the server is stopped');
    const offlineStart = Date.now();
    await startApp(page, `${url}?seed=12`);
    check(true, 'with no server the page starts from its offline copy to the main menu', `${Date.now() - offlineStart} ms`);
    const speed = await playIntoLevel1(page);
    check(true, 'offline, the menus lead into Level1 and the bus drives', `${speed.toFixed(1)} m/s`);
    check(await page.evaluate(() => window.coachline.screenKeptOn()), 'the screen stays on while Level1 is played');
    await shoot(page, 'phone-app.png');
    check((await command(page, 'pref get AppProgressCheck')).value === 2468, 'the progress is there offline');

    // A new build on the same address (here: a changed page, stamped by the build's own stamper).
    const page0 = readFileSync(join(folder, 'index.html'), 'utf8');
    writeFileSync(join(folder, 'index.html'), page0.replace('<title>', '<meta name="coachline-test-build" content="second">\n<title>'));
    const secondBuild = stampServiceWorker(join(here, '..', '..', 'platform', 'app', 'web', 'sw.js'), folder);
    check(secondBuild !== firstBuild, 'a changed page makes a new build', `${firstBuild} -> ${secondBuild}`);
    ({ server } = await startServer(folder, port));
    const buildMark = () => page.evaluate(() => document.querySelector('meta[name=coachline-test-build]')?.content ?? 'first');

    // This start still plays the build it has; the new one is copied in the background and takes
    // over once the game runs.
    await startApp(page, `${url}?seed=13`);
    check((await buildMark()) === 'first', 'the start after a new build plays the copy it has');
    const updated = await waitFor(page, 'the new build copied and in charge', async () => {
      const state = await offlineState(page);
      return state.active === 'activated' && !state.waiting && !state.installing &&
        state.caches.length === 1 && state.caches[0] === `coachline-${secondBuild}` ? state : null;
    }, 60);
    check(updated.files[`coachline-${secondBuild}`].includes('/coachline.wasm'),
      'the new build replaces the old offline copy', updated.caches.join(', '));
    check((await command(page, 'state')).scene === 'MainMenu', 'the running game plays on meanwhile');

    // The next start plays the new build, with the progress kept; offline too.
    await stopServer(server);
    await startApp(page, `${url}?seed=14`);
    check((await buildMark()) === 'second', 'the next start plays the new build, offline');
    check((await command(page, 'pref get AppProgressCheck')).value === 2468, 'the progress survives the update');
    check(errors.length === 0, 'no script errors in the app', errors.join('; '));
  } finally {
    await page.close();
    await stopServer(server);
    rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  const { server, url } = await startServer();
  const profile = mkdtempSync(join(tmpdir(), 'coachline-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    // The page's sound may start on the first click without a real audio device.
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox on; players are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
  const errors = [];
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    page.on('pageerror', (error) => errors.push(error.message));

    // A standard gamepad, as the browser's gamepad API shows one; pressPad() presses its buttons.
    await page.evaluateOnNewDocument(() => {
      const pad = {
        id: 'Test pad (STANDARD GAMEPAD)', index: 0, mapping: 'standard', connected: true, timestamp: 1,
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      navigator.getGamepads = () => [pad, null, null, null];
      window.pressPad = (button, down) => {
        pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp += 1;
      };
    });

    const started = Date.now();
    await openGame(page, `${url}?seed=7`);
    check(true, 'page loads and the game starts', `${Date.now() - started} ms`);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height, gl2: !!c.getContext('webgl2') };
    });
    check(canvas.width === viewport.width * 2 && canvas.height === viewport.height * 2,
      'canvas drawn at the device pixel ratio', `${canvas.width}x${canvas.height}`);
    check((await command(page, 'state')).scene === 'Splash', 'the splash shows first');
    check(await page.evaluate(() => document.getElementById('loading').hidden), 'the loading bar has gone');

    await waitForScene(page, 'MainMenu', 20);
    check(true, 'the splash gives way to the main menu');
    const audioBefore = await page.evaluate(() => window.Module.SDL2?.audioContext?.state ?? 'none');

    // A value saved now must be in IndexedDB once the next scene has loaded (the game writes its
    // progress on every scene change, and the page copies it to IndexedDB after each write).
    check((await command(page, 'pref int WebCheckValue 4321')).ok, 'a value is saved');
    const syncedBefore = await page.evaluate(() => window.coachline.savesSynced());

    // A larger window: the canvas follows at the same pixel ratio, and so do the UI and its hit test.
    const playRect = async () =>
      JSON.stringify((await command(page, 'buttons')).buttons.find((b) => b.op === 'MainMenuScriptNew.PlayButtonClicked')?.rect);
    const rectBefore = await playRect();
    await page.setViewport({ ...viewport, width: 800, height: 450 });
    await waitFor(page, 'the canvas follows the window', () =>
      page.evaluate(() => document.getElementById('canvas').width === 1600 && document.getElementById('canvas').height === 900), 10);
    // The game sees the new size at its next frame: its layout moves the buttons.
    const rectAfter = await waitFor(page, 'the UI laid out for the new size', async () => {
      const rect = await playRect();
      return rect !== rectBefore ? rect : null;
    }, 10);
    check(true, 'the canvas and the UI follow a resized window', `1600x900, PLAY at ${rectAfter}`);
    await clickButton(page, 'MainMenuScriptNew.PlayButtonClicked');
    await waitForScene(page, 'ModeSelection', 15);
    check(true, 'a pointer click on PLAY reaches the mode selection');
    await page.setViewport(viewport);
    const audioAfter = await waitFor(page, 'sound runs after the first click', () =>
      page.evaluate(() => (window.Module.SDL2?.audioContext?.state === 'running' ? 'running' : null)), 5);
    check(audioAfter === 'running', 'sound runs after the first click', `${audioBefore} before`);

    // The new screen as drawn (a frame in the middle of the scene change may still be plain).
    let spread = { colours: 0, deviation: 0 };
    for (let attempt = 0; attempt < 3 && !(spread.colours > 200 && spread.deviation > 12); ++attempt) {
      if (attempt > 0) await new Promise((r) => setTimeout(r, 500));
      spread = await pictureSpread(page, await page.screenshot({ encoding: 'base64' }));
    }
    check(spread.colours > 200 && spread.deviation > 12, 'the screenshot is not flat',
      `${spread.colours} colours, deviation ${spread.deviation.toFixed(1)}`);

    await waitFor(page, 'saved progress copied to IndexedDB',
      () => page.evaluate((n) => window.coachline.savesSynced() > n && !window.Module.coachlineSaves.running, syncedBefore), 10);
    await openGame(page, `${url}?scene=MainMenu&seed=8`);
    check((await command(page, 'state')).scene === 'MainMenu', 'the URL option scene= picks the first scene');
    const kept = await command(page, 'pref get WebCheckValue');
    check(kept.value === 4321, 'the saved value survives a reload', JSON.stringify(kept.value));

    // A page being left writes what changed at once, without waiting for the next autosave: the
    // value is set and the page hidden in one go, so that no frame (and no autosave) comes between.
    const leaving = await page.evaluate(() => {
      const set = JSON.parse(window.coachline.command('pref int WebLeftValue 77')).ok;
      window.dispatchEvent(new Event('pagehide'));
      return { set, copying: window.Module.coachlineSaves.running };
    });
    check(leaving.set && leaving.copying, 'leaving the page writes the progress and copies it to IndexedDB');
    await waitFor(page, 'the copy to IndexedDB finished',
      () => page.evaluate(() => !window.Module.coachlineSaves.running), 5);
    // A malformed URL option is left out: the game starts all the same.
    await openGame(page, `${url}?scene=..%2F..%2Fetc&seed=x9`);
    check((await command(page, 'state')).scene === 'Splash', 'malformed URL options are ignored');
    check((await command(page, 'pref get WebLeftValue')).value === 77, 'a value saved just before leaving survives');

    // A level: two fingers at once (accelerator and steering), then the keyboard.
    await command(page, 'load Level1');
    await waitFor(page, 'the objective dialog of Level1', async () =>
      (await command(page, 'buttons')).buttons.some((b) => b.op === 'ObjectiveDialogScript.OkButtonClicked'), 20);
    await clickButton(page, 'ObjectiveDialogScript.OkButtonClicked');
    await waitFor(page, 'the driving controls shown', async () =>
      (await command(page, 'get HUD/Controls/Accelerator')).activeInHierarchy, 10);
    // Once the objective dialog has gone from over them, the controls take touches.
    const accelerator = await waitFor(page, 'the accelerator on screen', () => centreOf(page, 'HUD/Controls/Accelerator'), 10);
    const left = await waitFor(page, 'the left button on screen', () => centreOf(page, 'HUD/Controls/LeftButton'), 10);
    const cdp = await page.createCDPSession();
    const inputs = async () => ({
      race: (await command(page, 'field @VehicleStandardInput VehicleStandardInput MyRaceInput')).value,
      steer: (await command(page, 'field @VehicleStandardInput VehicleStandardInput MySteerInput')).value,
    });
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart',
      touchPoints: [{ ...accelerator, id: 1 }, { ...left, id: 2 }],
    });
    const held = await waitFor(page, 'two fingers hold the accelerator and steer left', async () => {
      const now = await inputs();
      return now.race === 1 && now.steer === -1 ? now : null;
    }, 10);
    check(true, 'two fingers accelerate and steer at once', JSON.stringify(held));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFor(page, 'both controls let go', async () => {
      const now = await inputs();
      return now.race === 0 && now.steer === 0;
    }, 10);
    check(true, 'lifting the fingers lets both go');
    await page.keyboard.down('ArrowUp');
    await waitFor(page, 'the Up key accelerates', async () => (await inputs()).race === 1, 10);
    await page.keyboard.up('ArrowUp');
    await waitFor(page, 'the Up key lets go', async () => (await inputs()).race === 0, 10);
    check(true, 'the keyboard drives through the same controls');
    await page.evaluate(() => window.pressPad(0, true));  // A: accelerate
    await waitFor(page, 'the gamepad\'s A button accelerates', async () => (await inputs()).race === 1, 10);
    await page.evaluate(() => window.pressPad(0, false));
    await waitFor(page, 'the gamepad lets go', async () => (await inputs()).race === 0, 10);
    check(true, 'a browser gamepad drives through the same controls');

    // The frame rate of the level, for the record (a software renderer: not judged).
    const fps = await page.evaluate(async () => {
      const start = JSON.parse(window.coachline.command('state'));
      await new Promise((r) => setTimeout(r, 4000));
      const end = JSON.parse(window.coachline.command('state'));
      return (end.frame - start.frame) / ((end.unscaledTime - start.unscaledTime) || 1);
    });
    console.log(`info frames per second in Level1 at ${canvas.width}x${canvas.height}: ${fps.toFixed(1)}`);

    if (shotsFolder) {
      // The same touch emulation as before: a change of it would reload the page.
      await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
      await new Promise((r) => setTimeout(r, 1000));
      await page.keyboard.down('ArrowUp');
      await new Promise((r) => setTimeout(r, 2500));
      await page.keyboard.up('ArrowUp');
      await shoot(page, 'level-hud.png');
      await command(page, 'load MainMenu');
      await new Promise((r) => setTimeout(r, 1500));
      await shoot(page, 'main-menu.png');
      await command(page, 'load BusSelection');
      await new Promise((r) => setTimeout(r, 1500));
      await shoot(page, 'garage.png');
    }
    // Quitting (the exit dialog's way out) ends the frames and says so on the page; the automation
    // answers as the desktop game does once it has quit.
    check((await command(page, 'quit')).ok, 'the game quits');
    await waitFor(page, 'the page says the game has quit', () =>
      page.evaluate(() => !document.getElementById('message').hidden &&
        /Thanks for playing/.test(document.getElementById('message').innerText)), 10);
    const after = await command(page, 'state');
    check(!after.ok && after.error === 'quit', 'commands after quitting are refused', JSON.stringify(after));
    check(errors.length === 0, 'no script errors on the page', errors.join('; '));

    // A browser without WebGL2 gets a page that says so, and the game is not even loaded.
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    const requested = [];
    bare.on('request', (request) => requested.push(request.url()));
    await bare.goto(url, { waitUntil: 'load' });
    const message = await bare.evaluate(() => !document.getElementById('message').hidden &&
      document.getElementById('message').innerText);
    check(message && /WebGL2/.test(message) && !requested.some((u) => u.endsWith('coachline.js')),
      'without WebGL2 the page says so', JSON.stringify(message).slice(0, 80));

    await installableApp(browser);
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().then(
  () => console.log('browser test passed'),
  (error) => {
    console.log(`browser test failed: ${error.message}`);
    process.exit(1);
  },
);
