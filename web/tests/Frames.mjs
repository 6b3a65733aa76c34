// The frames the native main window composes for the page's views
// (tests/web/expected_frames.cpp writes them), and the comparison of the
// canvas with them.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { canvasPixels } from './Browser.mjs';

export const kWidth = 800;
export const kHeight = 600;
export const kWhole = { left: 0, top: 0, right: 800, bottom: 600 };
export const kMainPicture = { left: 220, top: 80, right: 560, bottom: 600 };
export const kPopUpStage1 = { left: 550, top: 350, right: 670, bottom: 460 };
export const kThresholdText = { left: 700, top: 0, right: 800, bottom: 40 };

export function loadViews(folder) {
  if (!folder) throw new Error('SCENE_EXPECTED names no folder of expected frames');
  const views = new Map();
  for (const line of readFileSync(join(folder, 'views.txt'), 'utf8').split('\n')) {
    const [name, count] = line.split(' ');
    if (!name) continue;
    const frames = [];
    for (let k = 0; k < Number(count); ++k) frames.push(readFileSync(join(folder, `${name}.${k}.rgba`)));
    views.set(name, frames);
  }
  return views;
}

// Pixels of `a` and `b` (RGBA, 800 wide) that differ inside the areas.
export function differences(a, b, areas = [kWhole]) {
  let n = 0;
  for (const r of areas)
    for (let y = r.top; y < r.bottom; ++y)
      for (let x = r.left; x < r.right; ++x) {
        const i = (y * kWidth + x) * 4;
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
      }
  return n;
}

// Waits until the canvas shows one of the view's frames in every area;
// resolves with the fewest differing pixels seen last (0 when it came).
export async function awaitView(page, frames, areas = [kWhole], timeoutMs = 8000) {
  const deadline = Date.now() + timeoutMs;
  let best = -1;
  for (;;) {
    const shown = await canvasPixels(page);
    best = Math.min(...frames.map((f) => differences(f, shown, areas)));
    if (best === 0 || Date.now() > deadline) return best;
    await new Promise((done) => setTimeout(done, 50));
  }
}
