// Headless Chromium on the built site, for the page's tests: Debian's
// chromium driven by puppeteer-core, a profile of its own that goes with it,
// the site served on 127.0.0.1 on a free port.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';

export const siteDir = resolve(process.env.SCENE_SITE || new URL('../../build-web/site', import.meta.url).pathname);
export const expectedDir = process.env.SCENE_EXPECTED || '';

export async function launch() {
  const profile = await mkdtemp(join(tmpdir(), 'scene-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.SCENE_CHROMIUM || '/usr/bin/chromium',
    args,
    headless: true,
    defaultViewport: null,
  });
  const { server, address } = await startServer(siteDir);
  return {
    browser,
    address,
    async close() {
      await browser.close();
      server.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A page of the given size on the site; `routes` answers some of its
// requests itself: { 'Data1/C1.bmp': null } makes that file missing, a
// Buffer replaces it.
export async function openScene(session, { width = 800, height = 600, routes = {} } = {}) {
  const page = await session.browser.newPage();
  await page.setViewport({ width, height });
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(String(e)));
  if (Object.keys(routes).length > 0) {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const path = new URL(request.url()).pathname.replace(/^\//, '');
      if (!(path in routes)) return request.continue();
      const body = routes[path];
      if (body === null) return request.respond({ status: 404, body: '' });
      return request.respond({ status: 200, contentType: 'image/bmp', body });
    });
  }
  await page.goto(session.address, { waitUntil: 'load' });
  page.sceneLog = log;
  return page;
}

// Waits until the program presented its first frame, or ended, or showed a
// box.
export async function started(page, timeout = 30000) {
  await page.waitForFunction(
    () => window.Module && Module.scenePage &&
      (Module.scenePage.stats.presents > 0 || !document.getElementById('box').hidden ||
       !document.getElementById('ended').hidden),
    { timeout });
}

// The canvas's pixels, RGBA.
export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById('scene');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

// How many presents reached the canvas so far.
export function presents(page) { return page.evaluate(() => Module.scenePage.stats.presents); }

// Waits for `n` more animation frames of the page.
export function animationFrames(page, n) {
  return page.evaluate((count) => new Promise((done) => {
    const step = () => (count-- <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// A point of the frame as a point of the page, through the canvas's box.
export async function pagePoint(page, x, y) {
  return page.evaluate((fx, fy) => {
    const c = document.getElementById('scene');
    const r = c.getBoundingClientRect();
    return { x: r.left + (fx + 0.5) * r.width / c.width, y: r.top + (fy + 0.5) * r.height / c.height };
  }, x, y);
}

export async function moveTo(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
}

export async function clickAt(page, x, y) {
  await moveTo(page, x, y);
  // A frame between, so the cursor has found the hot spot under it.
  await animationFrames(page, 2);
  await page.mouse.down();
  await page.mouse.up();
}
