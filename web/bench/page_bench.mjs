// The page's benchmark: the program's time a frame in three scenes, the
// start-up to the first frame and the sizes the page loads, in headless
// Chromium, beside the native program's figures for the same scenes from
// the native benchmarks of the same run, as ratios.
//
//   node web/bench/page_bench.mjs [--native <native build with -DSCENE_BENCH=ON>]
//                                 [--seconds N] [--loads N]
//
// Frames: the page's pass at each animation frame (events, timers, the
// frame handler and its present onto the canvas, main thread, milliseconds
// of performance.now()), averaged over N seconds after 2 of settling;
// natively, frame_cost_bench's program CPU a frame at 800x600x24 (the
// program's time alone, without the X server's). Start-up: from the page's
// navigation to its first present, against startup_bench's spawn to first
// presented frame. The browser's own compositing is not counted, as the X
// server's is not.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { animationFrames, clickAt, launch, moveTo, openScene, siteDir, started } from '../tests/Browser.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const seconds = Number(option('--seconds', 5));
const loads = Number(option('--loads', 5));
const nativeBuild = option('--native', '') && resolve(option('--native', ''));

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The program's time a frame while `during` runs, after 2 s of settling.
async function frameCost(page, during = async () => sleep(seconds * 1000)) {
  await sleep(2000);
  await page.evaluate(() => { Module.scenePage.stats.passes.length = 0; });
  await during();
  const passes = await page.evaluate(() => Module.scenePage.stats.passes);
  const total = passes.reduce((n, [ms]) => n + ms, 0);
  const present = passes.reduce((n, [, ms]) => n + ms, 0);
  return { frames: passes.length, perFrameUs: (total / passes.length) * 1000,
           presentUs: (present / passes.length) * 1000 };
}

async function web() {
  const session = await launch();
  try {
    const startups = [];
    for (let i = 0; i < loads; ++i) {
      const page = await openScene(session);
      await started(page);
      startups.push(await page.evaluate(() => Module.scenePage.stats.firstFrameAt));
      await page.close();
    }
    const page = await openScene(session);
    await started(page);
    await moveTo(page, 100, 100);
    const titleStill = await frameCost(page);
    const pointerMoving = await frameCost(page, async () => {
      // A step every 16 ms on a circle away from the hot spots.
      const end = Date.now() + seconds * 1000;
      for (let k = 0; Date.now() < end; ++k) {
        await moveTo(page, Math.round(150 + 60 * Math.cos(k / 10)), Math.round(150 + 60 * Math.sin(k / 10)));
        await sleep(16);
      }
    });
    // Stage 4 as a user reaches it, the threshold raised first so it lasts.
    for (let i = 0; i < 10; ++i) await page.keyboard.press('F1');
    await clickAt(page, 400, 500);
    await clickAt(page, 615, 555);
    await page.waitForFunction(() => true);
    await sleep(2500);  // the pop-up comes with the second tick
    await clickAt(page, 620, 390);
    await animationFrames(page, 10);
    await clickAt(page, 395, 200);
    const stage4 = await frameCost(page);
    await page.close();
    return { startupMs: median(startups), titleStill, pointerMoving, stage4 };
  } finally {
    await session.close();
  }
}

function native() {
  if (!nativeBuild) return null;
  // Google Benchmark's JSON into a file: the benchmarks print reports of
  // their own on standard output.
  const out = join(mkdtempSync(join(tmpdir(), 'scene-bench-')), 'out.json');
  const json = (program, args) => {
    execFileSync(join(nativeBuild, 'bench', program),
                 [...args, `--benchmark_out=${out}`, '--benchmark_out_format=json'],
                 { cwd: new URL('../..', import.meta.url).pathname, stdio: 'ignore' });
    return JSON.parse(readFileSync(out, 'utf8'));
  };
  const startup = json('startup_bench', []).benchmarks[0].to_first_frame;
  const frames = {};
  for (const b of json('frame_cost_bench', [`--seconds=${seconds}`,
    '--benchmark_filter=800x600x24/(title_still|pointer_moving|stage4)/current']).benchmarks) {
    frames[b.name.split('/')[2]] = b.program_us;
  }
  return { startupMs: startup, frames };
}

function sizes() {
  const rows = [];
  const walk = (dir, prefix = '') => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path, prefix + name + '/');
      else {
        const body = readFileSync(path);
        rows.push({ file: prefix + name, bytes: body.length, gzip: gzipSync(body, { level: 9 }).length });
      }
    }
  };
  walk(siteDir);
  return rows;
}

const site = sizes();
const group = (test) => site.filter((r) => test(r.file)).reduce(
  (t, r) => ({ bytes: t.bytes + r.bytes, gzip: t.gzip + r.gzip }), { bytes: 0, gzip: 0 });
const program = group((f) => /^(Project3\.(js|wasm)|scene_mixer\.wasm|scene\.js|mixer-worklet\.js|index\.html)$/.test(f));
const pictures = group((f) => f.startsWith('Data1/'));
const cells = group((f) => f === 'text_cells.txt');
const w = web();
const n = native();
const results = await w;
const kb = (b) => `${(b / 1024).toFixed(0)} KiB`;
console.log('Loaded by the page:');
console.log(`  program (wasm, js, page, worklet)  ${kb(program.bytes)}  (gzip ${kb(program.gzip)})`);
console.log(`  pictures (Data1)                   ${kb(pictures.bytes)}  (gzip ${kb(pictures.gzip)})`);
console.log(`  text cells                         ${kb(cells.bytes)}  (gzip ${kb(cells.gzip)})`);
for (const r of site.filter((x) => !x.file.startsWith('Data1/'))) console.log(`    ${r.file.padEnd(20)} ${r.bytes} bytes, gzip ${r.gzip}`);
const ratio = (a, b) => (b ? (a / b).toFixed(2) : '-');
console.log(`\nStart-up to the first frame: page ${results.startupMs.toFixed(0)} ms` +
  (n ? `, native ${n.startupMs.toFixed(0)} ms, ratio ${ratio(results.startupMs, n.startupMs)}` : ''));
console.log('\nProgram time a frame (us):     page (of it present)   native   page/native');
for (const step of ['title_still', 'pointer_moving', 'stage4']) {
  const key = { title_still: 'titleStill', pointer_moving: 'pointerMoving', stage4: 'stage4' }[step];
  const p = results[key];
  const nat = n ? n.frames[step] : undefined;
  console.log(`  ${step.padEnd(16)} ${p.perFrameUs.toFixed(1).padStart(12)} (${p.presentUs.toFixed(1)})` +
    `${nat !== undefined ? nat.toFixed(1).padStart(12) : '           -'}   ${ratio(p.perFrameUs, nat)}` +
    `   [${p.frames} frames]`);
}
