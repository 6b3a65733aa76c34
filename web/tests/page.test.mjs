// The scene in headless Chromium: the frames the page shows are the frames
// the native main window composes, pixel for pixel; the page's mouse and keys
// drive it as the desktop's do; the page fills its largest 4:3 box; missing
// and bad pictures give the program's own boxes; Esc ends it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  animationFrames, canvasPixels, clickAt, expectedDir, launch, moveTo, openScene, presents, siteDir,
  started,
} from './Browser.mjs';
import {
  awaitView, differences, kMainPicture, kPopUpStage1, kThresholdText, kWhole, loadViews,
} from './Frames.mjs';

const mainScene = [kMainPicture, kThresholdText];
let session;
let views;

before(async () => {
  views = loadViews(expectedDir);
  session = await launch();
});
after(async () => { await session?.close(); });

async function sceneAt(options) {
  const page = await openScene(session, options);
  await started(page);
  return page;
}

async function expectView(page, name, areas, timeoutMs) {
  const frames = views.get(name);
  assert.ok(frames, `no expected frames for ${name}`);
  const best = await awaitView(page, frames, areas, timeoutMs);
  assert.equal(best, 0, `${name}: ${best} pixels differ from the nearest native frame`);
}

describe('the page shows the native frames', () => {
  test('the title at an 800x600 page, the cursor on START', async () => {
    const page = await sceneAt({ width: 800, height: 600 });
    await moveTo(page, 400, 500);
    await expectView(page, 'title', [kWhole]);
    assert.deepEqual(page.sceneLog.filter((l) => !/favicon/.test(l)), []);
    await page.close();
  });

  test('START leads to stage 0 with the threshold, F1 and F2 change it', async () => {
    const page = await sceneAt({ width: 800, height: 600 });
    await clickAt(page, 400, 500);
    await expectView(page, 'stage0', [kWhole]);
    await page.keyboard.press('F1');
    await expectView(page, 'stage0-30', [kWhole]);
    await page.keyboard.press('F2');
    await expectView(page, 'stage0', [kWhole]);
    await page.close();
  });

  test('a walk through the door to the sound stage of "o", its samples the native mixer\'s', async () => {
    const page = await sceneAt({ width: 800, height: 600 });
    await clickAt(page, 400, 500);
    await expectView(page, 'stage0', mainScene);
    await moveTo(page, 615, 555);
    await expectView(page, 'stage0-at-plate', mainScene);
    await clickAt(page, 615, 555);
    await expectView(page, 'door-opens', [kMainPicture, kPopUpStage1, kThresholdText]);
    // The pop-up comes with the stage timer's second tick.
    await expectView(page, 'pop-up', [kMainPicture, kPopUpStage1, kThresholdText], 5000);
    await clickAt(page, 620, 390);
    await expectView(page, 'stage2', mainScene);
    // The worklet records the first second from the start of "o", which the
    // click below makes; the native mixer's first second of it is expected.
    const recorded = page.evaluate(async () => {
      const bytes = new Uint8Array((await Module.scenePage.sound.record(44100)).buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    });
    await clickAt(page, 395, 200);
    await expectView(page, 'stage4', mainScene);
    const samples = Buffer.from(await recorded, 'base64');
    const expected = readFileSync(join(expectedDir, 'sound-o.s16'));
    assert.equal(samples.length, expected.length);
    let first = -1;
    for (let i = 0; i < samples.length && first < 0; i += 2) if (samples.readInt16LE(i) !== expected.readInt16LE(i)) first = i / 2;
    assert.equal(first, -1, `the worklet's sample ${first} differs from the native mixer's`);
    assert.ok(expected.some((b) => b !== 0), 'the expected sound is silence');
    await page.close();
  });
});

describe('the page around the scene', () => {
  test('hidden, the page draws no frame while the stage timer keeps counting', async () => {
    const page = await sceneAt({ width: 800, height: 600 });
    await clickAt(page, 400, 500);
    await expectView(page, 'stage0', mainScene);
    await clickAt(page, 615, 555);
    // The stage timer runs from this click: the pop-up comes at its second tick.
    await expectView(page, 'door-opens', [kMainPicture, kPopUpStage1, kThresholdText]);
    const other = await session.browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden');
    const hidden = await presents(page);
    await new Promise((done) => setTimeout(done, 3000));
    assert.equal(await presents(page), hidden, 'frames ran while the page was hidden');
    await page.bringToFront();
    await page.waitForFunction((n) => Module.scenePage.stats.presents > n, {}, hidden);
    // Frames went on where they stopped (the door's animation has not moved
    // on), and the pop-up the ticks brought meanwhile is there at once.
    const popUp = views.get('pop-up');
    const opening = views.get('door-opens');
    assert.ok(opening.every((f) => differences(f, popUp[0], [kPopUpStage1]) > 0));
    assert.equal(differences(popUp[0], await canvasPixels(page), [kPopUpStage1]), 0);
    await other.close();
    await page.close();
  });

  test('at 1920x1080 the scene fills the largest 4:3 box, the pointer mapped back', async () => {
    const page = await sceneAt({ width: 1920, height: 1080 });
    const box = await page.evaluate(() => {
      const c = document.getElementById('scene');
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height, cursor: getComputedStyle(c).cursor,
               frame: [c.width, c.height] };
    });
    assert.deepEqual(box, { x: 240, y: 0, w: 1440, h: 1080, cursor: 'none', frame: [800, 600] });
    // The frame is the same 800x600 frame, and a click lands where it was aimed.
    await moveTo(page, 400, 500);
    await expectView(page, 'title', [kWhole]);
    await clickAt(page, 400, 500);
    await expectView(page, 'stage0', [kWhole]);
    await page.close();
  });

  test('Alt+Enter takes the page into full screen and back, the scene going on', async () => {
    const page = await sceneAt({ width: 800, height: 600 });
    await moveTo(page, 400, 500);
    await expectView(page, 'title', [kWhole]);
    const altEnter = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
    };
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement === null);
    // The scene shows the title as it was.
    await expectView(page, 'title', [kWhole]);
    await page.close();
  });

  const bitmap = readFileSync(join(siteDir, 'Data1', 'C1.bmp'));
  const boxes = [
    { name: 'a missing picture', body: null, text: 'Cannot open file Data1\\C1.bmp.' },
    { name: 'a picture that is no bitmap', body: Buffer.from('GIF89a not a bitmap at all'),
      text: 'Bitmap image is not valid.' },
    { name: 'a truncated picture', body: bitmap.subarray(0, 20), text: 'Stream read error.' },
  ];
  for (const c of boxes) {
    test(`${c.name}: the program's box over a black scene, and Esc still ends it`, async () => {
      const page = await sceneAt({ width: 800, height: 600, routes: { 'Data1/C1.bmp': c.body } });
      await page.waitForSelector('#box:not([hidden])');
      const shown = await page.evaluate(() => ({
        caption: document.getElementById('box-caption').textContent,
        text: document.getElementById('box-text').textContent,
      }));
      assert.deepEqual(shown, { caption: 'Project3', text: c.text });
      await page.click('#box-ok');
      assert.equal(await page.$eval('#box', (b) => b.hidden), true);
      await page.keyboard.press('Escape');
      await page.waitForSelector('#ended:not([hidden])');
      await page.close();
    });
  }

  test('Esc ends the scene: no frame after it, and the page says so', async () => {
    const page = await sceneAt({ width: 800, height: 600 });
    await animationFrames(page, 5);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
    const ended = await page.$eval('#ended', (e) => ({ text: e.textContent, code: e.dataset.exitCode }));
    assert.deepEqual(ended, { text: 'The scene has ended.', code: '0' });
    const before = await presents(page);
    await moveTo(page, 300, 300);
    await animationFrames(page, 10);
    assert.equal(await presents(page), before);
    await page.close();
  });
});
