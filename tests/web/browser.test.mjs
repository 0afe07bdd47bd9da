// The browser build in Debian's chromium: played by touch, autoplayed as on the desktop, saves
// kept in IndexedDB across reloads, offline after the first visit, something drawn and no console
// errors. Each test opens its own browser on a fresh profile.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  Phone,
  distinctColours,
  frames,
  openBrowser,
  root,
  startServer,
  waitForGame,
  waitForReport,
} from './harness.mjs';

// The map's play button ("LEVEL 1"), CSS pixels.
const PlayButton = { x: 195, y: 713 };
// A drag a little past the full unscrew distance, towards the middle of the screen (the desktop's
// level player drags 120 device pixels).
const DragCssPixels = 80;
const DragSteps = 12;
// A drawn frame has many colours; a blank or single-colour canvas has a handful.
const MinimumColours = 40;
// Game frames in an autoplay of nine levels are about 5000 (82 s at 60 a second). Chromium's
// software rasteriser draws a phone's full picture at a few frames a second, so the tests draw at
// graphics quality 0, and the long autoplay at one device pixel per CSS pixel (about 30 a second
// here); neither changes what the simulation does.
const AutoplayTimeout = 10 * 60 * 1000;
const Cheap = '&quality=0';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.stop();
});

function assertNoConsoleErrors(session) {
  assert.deepEqual(session.errors, [], 'the console shows no error');
}

async function touchSession(session, page) {
  const cdp = await session.context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    async tap({ x, y }) {
      await touch('touchStart', [{ x, y, id: 1 }]);
      await frames(page, 3);
      await touch('touchEnd', []);
      await frames(page, 2);
    },
    async drag({ x, y }, dy) {
      await touch('touchStart', [{ x, y, id: 1 }]);
      await frames(page, 2);
      for (let step = 1; step <= DragSteps; ++step) {
        await touch('touchMove', [{ x, y: y + (dy * step) / DragSteps, id: 1 }]);
        await frames(page, 1);
      }
      await touch('touchEnd', []);
    },
  };
}

const report = (page) => page.evaluate(() => window.boltfallTest.report());

// Waits until the page's data folder has been written back to IndexedDB.
const persisted = (page) =>
  page.waitForFunction(() => !Module.boltfallPage.persisting(), null, { timeout: 30000, polling: 100 });

test('touch: a tap on play opens level 1 and a dragged bolt comes out', { timeout: 180000 }, async () => {
  const session = await openBrowser();
  try {
    const page = await session.newPage();
    await page.goto(server.url + '?test' + Cheap);
    await waitForGame(page);
    await frames(page, 30);
    assert.ok((await distinctColours(page)) >= MinimumColours, 'the level map is drawn');
    const fingers = await touchSession(session, page);
    await fingers.tap(PlayButton);
    await frames(page, 90);
    const opened = await report(page);
    assert.ok(opened.connectors, 'level 1 is open: its structure reports its connectors');
    assert.equal(opened.connectors.detached, 0, 'no bolt is out before a finger touches one');
    assert.ok((await distinctColours(page)) >= MinimumColours, 'level 1 is drawn');

    // The level reports where its bolts are drawn (0..1 of the screen from the top left).
    const bolts = opened.connectors.onScreen.map(([x, y]) => ({ x: x * Phone.width, y: y * Phone.height }));
    assert.ok(bolts.length > 0, 'level 1 reports where its bolts are drawn');
    const tried = [];
    let detached = 0;
    for (const bolt of bolts) {
      // Towards the middle of the screen, as a player pulls it out.
      await fingers.drag(bolt, bolt.y < Phone.height / 2 ? DragCssPixels : -DragCssPixels);
      await frames(page, 45);
      detached = (await report(page)).connectors.detached;
      tried.push(`(${Math.round(bolt.x)}, ${Math.round(bolt.y)})`);
      if (detached > 0) break;
    }
    assert.ok(detached >= 1, `a bolt came out after dragging at ${tried.join(', ')}`);
    assertNoConsoleErrors(session);
  } finally {
    await session.close();
  }
});

// The desktop's outcome of the same autoplay, when the desktop build is there (scripts/test builds
// it first).
// `runs` is a list of level counts played one after the other on one data folder, as reloads do.
function desktopReports(runs, seed) {
  const binary = path.join(root, 'build/release/boltfall');
  if (!existsSync(binary)) return null;
  const dataDir = mkdtempSync(path.join(tmpdir(), 'boltfall-web-native-'));
  try {
    return runs.map((levels) =>
      JSON.parse(
        execFileSync(
          binary,
          ['--headless', '--autoplay', String(levels), '--seed', String(seed), '--report', '-', '--data-dir', dataDir],
          { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] },
        ),
      ),
    );
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
}

const outcomes = (levels) => levels.map((level) => `${level.level}:${level.outcome}`);

test('?autoplay=9&seed=1 wins levels 1 to 9 and reports them as the desktop does', { timeout: AutoplayTimeout + 60000 }, async (t) => {
  const session = await openBrowser({ pixelRatio: 1 });
  try {
    const page = await session.newPage();
    await page.goto(server.url + '?autoplay=9&seed=1' + Cheap);
    await waitForGame(page);
    const browser = await waitForReport(session, page, AutoplayTimeout);
    assert.deepEqual(
      outcomes(browser.levels),
      ['1:won', '2:won', '3:won', '4:won', '5:won', '6:won', '7:won', '8:won', '9:won'],
      'levels 1 to 9 are won',
    );
    assert.equal(browser.gameState, 'WinGame');
    const [desktop] = desktopReports([9], 1) || [];
    if (desktop) {
      assert.deepEqual(outcomes(browser.levels), outcomes(desktop.levels), 'the same outcomes as the desktop build');
      assert.equal(browser.coins, desktop.coins, 'the same coins as the desktop build');
    } else {
      t.diagnostic('build/release/boltfall is not built: the desktop comparison was left out');
    }
    assert.match(await page.title(), /^boltfall: done$/);
    assertNoConsoleErrors(session);
  } finally {
    await session.close();
  }
});

test('a reload keeps the level and the coins; a second profile starts fresh', { timeout: 300000 }, async (t) => {
  const first = await openBrowser();
  let played, resumed;
  try {
    const page = await first.newPage();
    await page.goto(server.url + '?autoplay=2&seed=1&headless');
    await waitForGame(page);
    played = await waitForReport(first, page, 180000);
    assert.deepEqual(outcomes(played.levels), ['1:won', '2:won']);
    assert.ok(played.coins > 0, 'winning earned coins');
    await persisted(page);

    // The same tab, reloaded: the autoplayer starts from the saved level, not level 1, with the
    // saved coins (which level a run that ended on a win panel saved is the game's rule; the
    // desktop comparison below holds it to the desktop's).
    first.console.length = 0;
    await page.goto(server.url + '?autoplay=1&seed=1&headless');
    await waitForGame(page);
    resumed = await waitForReport(first, page, 180000);
    assert.equal(resumed.levels.length, 1);
    assert.ok(resumed.levels[0].level >= 2, `the game resumes past level 1 (at ${resumed.levels[0].level})`);
    assert.equal(resumed.levels[0].outcome, 'won');
    assert.ok(resumed.coins > played.coins, `the coins (${played.coins}) were kept and grew (${resumed.coins})`);
    assertNoConsoleErrors(first);
  } finally {
    await first.close();
  }
  const desktop = desktopReports([2, 1], 1);
  if (desktop) {
    assert.deepEqual(
      [outcomes(played.levels), played.coins, outcomes(resumed.levels), resumed.coins],
      [outcomes(desktop[0].levels), desktop[0].coins, outcomes(desktop[1].levels), desktop[1].coins],
      'the same levels and coins as the desktop build run twice on one data folder',
    );
  } else {
    t.diagnostic('build/release/boltfall is not built: the desktop comparison was left out');
  }

  const second = await openBrowser();
  try {
    const page = await second.newPage();
    await page.goto(server.url + '?autoplay=1&seed=1&headless');
    await waitForGame(page);
    const fresh = await waitForReport(second, page, 180000);
    assert.deepEqual(outcomes(fresh.levels), ['1:won'], 'another profile starts at level 1');
    assert.ok(fresh.coins < played.coins, `another profile has only what its one win paid (${fresh.coins})`);
    assertNoConsoleErrors(second);
  } finally {
    await second.close();
  }
});

test('offline after the first visit the page loads and plays', { timeout: 300000 }, async () => {
  const session = await openBrowser();
  const own = await startServer();
  let stopped = false;
  try {
    const page = await session.newPage();
    await page.goto(own.url + '?' + Cheap.slice(1));
    await waitForGame(page);
    // The service worker has cached the build once it is active.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      if (!names.length) return false;
      const cache = await caches.open(names[0]);
      return (await cache.keys()).length >= 7;
    }, null, { timeout: 60000, polling: 250 });

    await own.stop();
    stopped = true;
    await page.goto(own.url + '?autoplay=1&seed=1' + Cheap);
    await waitForGame(page);
    await frames(page, 30);
    assert.ok((await distinctColours(page)) >= MinimumColours, 'the game draws offline');
    const played = await waitForReport(session, page, 180000);
    assert.deepEqual(outcomes(played.levels), ['1:won'], 'level 1 is played and won offline');
    assertNoConsoleErrors(session);
  } finally {
    await session.close();
    if (!stopped) await own.stop();
  }
});
