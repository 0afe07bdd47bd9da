// What the browser tests share: the build's server, Debian's chromium on a fresh profile, the
// page's console, and the run report the page prints.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.BOLTFALL_WEB_BUILD || path.join(root, 'build/web');

/// A phone held upright: CSS pixels and device pixels per CSS pixel.
export const Phone = { width: 390, height: 844, pixelRatio: 2 };

/// Chromium from $BOLTFALL_CHROMIUM, else the first `chromium` on PATH. Never a downloaded browser.
export function findChromium() {
  if (process.env.BOLTFALL_CHROMIUM) return process.env.BOLTFALL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('chromium not found on PATH (scripts/install-deps --web installs it; or set BOLTFALL_CHROMIUM)');
}

/// Serves the build on 127.0.0.1 (a free port); stop() ends the server.
export async function startServer() {
  const server = spawn('python3', [path.join(root, 'web/serve.py'), '--port', '0', '--quiet', buildDir], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (match) resolve(match[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (exit ${code}) before it served`)));
  });
  return {
    url,
    stop: () =>
      new Promise((resolve) => {
        if (server.exitCode !== null) return resolve();
        server.once('exit', resolve);
        server.kill('SIGTERM');
      }),
  };
}

// As the machine's chromium runs headless here: no GPU (WebGL 2 on the software rasteriser) and
// none of the background connections a closed network refuses.
const ChromiumFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/// A browser on a fresh profile of its own (removed by close()), with a phone's touch screen.
/// Every console line is kept in `console`; errors (console.error, uncaught exceptions) in `errors`.
/// `pixelRatio` defaults to a phone's 2; the software rasteriser draws a quarter of the pixels at 1.
export async function openBrowser({ profile, pixelRatio = Phone.pixelRatio } = {}) {
  const userDataDir = profile || mkdtempSync(path.join(tmpdir(), 'boltfall-web-profile-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    args: ChromiumFlags,
    // Chromium refuses to start as root with its sandbox on; a user keeps it.
    chromiumSandbox: !(process.getuid?.() === 0),
    viewport: { width: Phone.width, height: Phone.height },
    deviceScaleFactor: pixelRatio,
    hasTouch: true,
    isMobile: true,
  });
  const session = { context, userDataDir, console: [], errors: [], pages: [] };
  session.newPage = async () => {
    const page = context.pages().find((p) => !session.pages.includes(p)) || (await context.newPage());
    session.pages.push(page);
    page.on('console', (message) => {
      const line = message.text();
      session.console.push(line);
      if (process.env.BOLTFALL_WEB_VERBOSE) console.log(`[page] ${line}`);
      if (message.type() === 'error') session.errors.push(line);
    });
    page.on('pageerror', (error) => session.errors.push(`uncaught: ${error.message}`));
    return page;
  };
  session.close = async ({ keepProfile = false } = {}) => {
    await context.close();
    if (!keepProfile && !profile) rmSync(userDataDir, { recursive: true, force: true });
  };
  return session;
}

/// Waits until the game runs (the loading cover is gone); fails with the page's own message.
export async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(
    () => document.getElementById('cover').style.display === 'none' || document.getElementById('cover').className === 'failed',
    null,
    { timeout },
  );
  const failed = await page.evaluate(() => document.getElementById('cover').className === 'failed');
  if (failed) throw new Error('the page says: ' + (await page.textContent('#status')));
}

/// The JSON of the page's "boltfall-report " console line, once the run has finished.
export async function waitForReport(session, page, timeout) {
  await page.waitForFunction(() => document.title === 'boltfall: done', null, { timeout, polling: 500 });
  const line = session.console.find((text) => text.startsWith('boltfall-report '));
  if (!line) throw new Error('the title says done but no boltfall-report line was printed');
  return JSON.parse(line.slice('boltfall-report '.length));
}

/// Lines that are errors, as the test sees them (none are expected).
export function consoleErrors(session) {
  return session.errors;
}

/// Waits `frames` animation frames of the page.
export async function frames(page, count) {
  await page.evaluate(
    (n) =>
      new Promise((resolve) => {
        let left = n;
        const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    count,
  );
}

/// The number of distinct colours in a screenshot of the page (a blank or one-colour canvas has a
/// handful; a drawn frame hundreds), counted on every fourth pixel of every fourth row.
export async function distinctColours(page) {
  const png = await page.screenshot();
  const { width, height, channels, pixels } = decodePng(png);
  const seen = new Set();
  for (let y = 0; y < height; y += 4) {
    for (let x = 0; x < width; x += 4) {
      const at = (y * width + x) * channels;
      seen.add((pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2]);
    }
  }
  return seen.size;
}

// Just enough PNG for screenshots: 8-bit RGB or RGBA, not interlaced.
function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`screenshot PNG: depth ${depth}, colour type ${colour}, interlace ${interlace} not handled`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}
