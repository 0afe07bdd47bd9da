// Renders the README's pictures of the browser build in a phone-sized page:
//   docs/screenshots/web-map.png (the level map), web-level.png (level 1, opened by a tap on play),
//   web-win.png (level 1 just won by the autoplayer: the confetti burst).
// Usage: scripts/web screenshots
import path from 'node:path';
import { frames, openBrowser, root, startServer, waitForGame } from './harness.mjs';

const out = (name) => path.join(root, 'docs/screenshots', name);
// Frames after level 1's win: the confetti is still in the air.
const WinFrames = 40;

const server = await startServer();
try {
  let session = await openBrowser({ pixelRatio: 1 });
  try {
    const page = await session.newPage();
    await page.goto(server.url + '?test');
    await waitForGame(page);
    // The map, after the game's own loading screen.
    await frames(page, 150);
    await page.screenshot({ path: out('web-map.png') });
    const cdp = await session.context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 713, id: 1 }] });
    await frames(page, 3);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frames(page, 120);
    await page.screenshot({ path: out('web-level.png') });
  } finally {
    await session.close();
  }
  session = await openBrowser({ pixelRatio: 1 });
  try {
    const page = await session.newPage();
    await page.goto(server.url + '?test&autoplay=2&seed=1');
    await waitForGame(page);
    await page.waitForFunction(() => (window.boltfallTest.report().levels || []).length >= 1, null, { timeout: 300000, polling: 20 });
    await frames(page, WinFrames);
    await page.screenshot({ path: out('web-win.png') });
  } finally {
    await session.close();
  }
} finally {
  await server.stop();
}
