// Renders the README's pictures of the browser build in a phone-sized page:
//   docs/screenshots/web-map.png (the level map), web-level.png (level 1), web-win.png (level 1 won).
// Usage: scripts/web screenshots
import path from 'node:path';
import { frames, openBrowser, root, startServer, waitForGame } from './harness.mjs';

const out = (name) => path.join(root, 'docs/screenshots', name);
const server = await startServer();
const session = await openBrowser({ pixelRatio: 1 });
try {
  const page = await session.newPage();
  await page.goto(server.url + '?test&autoplay=2&seed=1');
  await waitForGame(page);
  await frames(page, 20);
  await page.screenshot({ path: out('web-map.png') });
  // Level 1 once the autoplayer has opened it and before its first bolt comes out.
  await page.waitForFunction(() => window.boltfallTest.report().connectors?.total > 0, null, { timeout: 120000, polling: 50 });
  await frames(page, 10);
  await page.screenshot({ path: out('web-level.png') });
  // The win panel, shown while the autoplayer waits to press next.
  await page.waitForFunction(() => (window.boltfallTest.report().levels || []).length >= 1, null, { timeout: 300000, polling: 50 });
  await frames(page, 40);
  await page.screenshot({ path: out('web-win.png') });
} finally {
  await session.close();
  await server.stop();
}
