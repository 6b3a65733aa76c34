'use strict';
// The audio worklet: the platform's mixer (scene_mixer.wasm, built from
// platform/Mixer.cpp) runs here, on the audio rendering thread, one render
// quantum at a time. The page's sound device posts its calls as messages,
// which come in their order between quanta; while no voice plays the
// worklet writes silence without calling the mixer, as a paused device does.
// For the tests it can record the 16-bit samples it writes, from the first
// quantum after a start.
class SceneMixer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const imports = {
      env: { emscripten_notify_memory_growth: () => {} },
      wasi_snapshot_preview1: { proc_exit: () => { throw new Error('the mixer ended'); } },
    };
    const instance = new WebAssembly.Instance(
      new WebAssembly.Module(options.processorOptions.wasm), imports);
    this.wasm = instance.exports;
    this.wasm._initialize();
    this.mixer = this.wasm.MixerCreate();
    this.recording = null;  // null, 'armed' (from the next start) or 'on'
    this.recorded = [];
    this.recordFrames = 0;
    this.port.onmessage = (e) => this.command(e.data);
  }

  command(m) {
    const w = this.wasm;
    switch (m.type) {
      case 'add': {
        const bytes = new Uint8Array(m.samples);
        const at = w.MixerAlloc(bytes.length);
        new Uint8Array(w.memory.buffer, at, bytes.length).set(bytes);
        w.MixerAddSound(this.mixer, at, bytes.length);
        break;
      }
      case 'looped': this.started(); w.MixerPlayLooped(this.mixer, m.sound); break;
      case 'once': this.started(); w.MixerPlayOnce(this.mixer, m.sound); break;
      case 'stop': w.MixerStop(this.mixer, m.sound); break;
      case 'focus': w.MixerSetFocused(this.mixer, m.focused ? 1 : 0); break;
      case 'record':
        this.recording = 'armed';
        this.recorded = [];
        this.recordFrames = m.frames;
        this.recordAsked = m.frames;
        break;
    }
  }

  started() {
    if (this.recording === 'armed' && this.wasm.MixerSilent(this.mixer)) this.recording = 'on';
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    const w = this.wasm;
    if (w.MixerSilent(this.mixer)) {
      if (this.recording === 'on') this.keep(new Int16Array(frames * 2));
      return true;  // the output is silence already
    }
    const at = w.MixerMix(this.mixer, frames);
    const mixed = new Int16Array(w.memory.buffer, at, frames * 2);
    for (let f = 0; f < frames; ++f) {
      out[0][f] = mixed[2 * f] / 32768;
      if (out.length > 1) out[1][f] = mixed[2 * f + 1] / 32768;
    }
    if (this.recording === 'on') this.keep(mixed.slice());
    return true;
  }

  keep(samples) {
    this.recorded.push(samples);
    this.recordFrames -= samples.length / 2;
    if (this.recordFrames > 0) return;
    // Whole quanta were kept: as many frames as were asked for go back.
    const all = new Int16Array(this.recordAsked * 2);
    let at = 0;
    for (const s of this.recorded) {
      all.set(s.subarray(0, Math.min(s.length, all.length - at)), at);
      at += s.length;
    }
    this.port.postMessage({ type: 'recorded', samples: all }, [all.buffer]);
    this.recording = null;
    this.recorded = [];
  }
}

registerProcessor('scene-mixer', SceneMixer);
