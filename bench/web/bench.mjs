// The browser build's figures beside the desktop's, in one run on this machine:
//   - median simulation CPU per frame of an autoplay of levels 1-9 (seed 1), in the browser without
//     drawing (?headless) against the desktop's --headless run of the same levels (goal: at most 2x),
//     and the same with drawing (the browser's frame includes submitting the draw calls to WebGL);
//   - milliseconds from navigation to the first frame of the level map, on a first visit and on a
//     later one (served by the service worker) (goal: at most 2000 on loopback);
//   - bytes transferred by a first visit, compressed as the server sends them (goal: at most 4 MB);
//   - WebAssembly memory after the nine levels (goal: at most 128 MB).
// Usage: scripts/web bench  (or node bench/web/bench.mjs with build/web and build/release built)
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openBrowser, root, startServer, waitForGame, waitForReport } from '../../tests/web/harness.mjs';

const Levels = 9;
const Seed = 1;
const AutoplayTimeout = 10 * 60 * 1000;
const MB = 1024 * 1024;

function nativeReport() {
  const binary = path.join(root, 'build/release/boltfall');
  if (!existsSync(binary)) throw new Error('build/release/boltfall is missing: build the release preset first');
  const dataDir = mkdtempSync(path.join(tmpdir(), 'boltfall-bench-native-'));
  try {
    return JSON.parse(
      execFileSync(binary, ['--headless', '--autoplay', String(Levels), '--seed', String(Seed), '--report', '-', '--data-dir', dataDir], {
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'ignore'],
      }),
    );
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
}

async function browserAutoplay(url, extra, pixelRatio) {
  const session = await openBrowser({ pixelRatio });
  try {
    const page = await session.newPage();
    await page.goto(`${url}?autoplay=${Levels}&seed=${Seed}${extra}`);
    await waitForGame(page);
    const report = await waitForReport(session, page, AutoplayTimeout);
    const memory = await page.evaluate(() => Module.boltfallPage.memoryBytes());
    return { report, memory };
  } finally {
    await session.close();
  }
}

// A visit on `session`: the time to the first drawn frame and the bytes the page's requests moved.
async function visit(session, url) {
  const page = await session.newPage();
  const cdp = await session.context.newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => (bytes += event.encodedDataLength));
  await page.goto(url);
  await waitForGame(page);
  await page.waitForFunction(() => Module.boltfallPage.firstFrameAt !== null, null, { timeout: 30000 });
  const firstFrame = await page.evaluate(() => Module.boltfallPage.firstFrameAt);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
  return { firstFrame, bytes };
}

const server = await startServer();
try {
  const native = nativeReport();
  const headless = await browserAutoplay(server.url, '&headless', 2);
  // Drawn as the tests draw (quality 0, one device pixel per CSS pixel): the software rasteriser
  // manages a few frames a second of the full picture, a phone's GPU far more.
  const drawn = await browserAutoplay(server.url, '&quality=0', 1);

  const session = await openBrowser();
  let first, later;
  try {
    first = await visit(session, server.url);
    // Let the service worker finish caching before the second visit.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    later = await visit(session, server.url);
  } finally {
    await session.close();
  }

  const same = JSON.stringify(native.levels.map((l) => l.outcome)) === JSON.stringify(headless.report.levels.map((l) => l.outcome));
  const rows = [
    ['simulation ms/frame, desktop --headless (median)', native.cpuMillisecondsMedian.toFixed(3), ''],
    ['simulation ms/frame, browser ?headless (median)', headless.report.cpuMillisecondsMedian.toFixed(3),
      `${(headless.report.cpuMillisecondsMedian / native.cpuMillisecondsMedian).toFixed(2)}x desktop (goal <= 2x)`],
    ['frame ms incl. WebGL submission, browser, quality 0 (median)', drawn.report.cpuMillisecondsMedian.toFixed(3), ''],
    ['levels won (desktop / browser headless / browser drawn)',
      `${native.levels.filter((l) => l.outcome === 'won').length} / ${headless.report.levels.filter((l) => l.outcome === 'won').length} / ${drawn.report.levels.filter((l) => l.outcome === 'won').length}`,
      same ? 'same outcomes' : 'OUTCOMES DIFFER'],
    ['first frame of the map, first visit (ms)', first.firstFrame.toFixed(0), 'goal <= 2000'],
    ['first frame of the map, later visit (ms)', later.firstFrame.toFixed(0), ''],
    ['first-visit transfer (MB, compressed)', (first.bytes / MB).toFixed(2), 'goal <= 4'],
    ['wasm memory after nine levels, headless / drawn (MB)', `${(headless.memory / MB).toFixed(0)} / ${(drawn.memory / MB).toFixed(0)}`, 'goal <= 128'],
  ];
  for (const [what, value, note] of rows) console.log(`${what.padEnd(58)} ${String(value).padStart(12)}  ${note}`);
  console.log(
    'bench-web ' +
      JSON.stringify({
        nativeMsMedian: native.cpuMillisecondsMedian,
        browserHeadlessMsMedian: headless.report.cpuMillisecondsMedian,
        browserDrawnMsMedian: drawn.report.cpuMillisecondsMedian,
        firstFrameMs: first.firstFrame,
        laterFrameMs: later.firstFrame,
        firstVisitBytes: first.bytes,
        memoryBytesHeadless: headless.memory,
        memoryBytesDrawn: drawn.memory,
      }),
  );
} finally {
  await server.stop();
}
