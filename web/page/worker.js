// The design worker: runs firopt in WebAssembly, one run per message. createFiropt, the engine's
// module factory, is defined by the engine's script placed before this one.
'use strict';
const engine = createFiropt();
engine.then(() => self.postMessage({ ready: true }), (e) => self.postMessage({ failed: String(e) }));

// The run going on; its progress, posted by the engine from inside the run (firopt_web.cpp, at
// most every 100 ms), reaches the page while the run goes on: {id, progress: {taps, pass,
// deviation}}.
let running = null;
self.firoptProgress = (progress) => {
  if (running !== null) self.postMessage({ id: running, progress });
};

// {id, args, files: {path: text}, read: [path], curves: null | {request, at}} -> {id, status, out,
// err, outputs: {path: text}, curves}. With `curves`, a design is followed by its bands' desired
// values and weights at the frequencies `at` (cycles per sample), as firopt reads them from the
// request (firopt_web.cpp's firopt_curves): {bands: [{desired, weight, target}]} or {error}.
self.onmessage = async (event) => {
  const { id, args, files = {}, read = [], curves = null } = event.data;
  const m = await engine;
  for (const [path, text] of Object.entries(files)) m.FS.writeFile(path, text);
  running = id;
  let answer;
  try {
    answer = JSON.parse(m.ccall('firopt_run', 'string', ['string'], [JSON.stringify(args)]));
  } finally {
    running = null;
  }
  const outputs = {};
  for (const path of read) {
    try {
      outputs[path] = m.FS.readFile(path, { encoding: 'utf8' });
      m.FS.unlink(path);
    } catch (e) {
      // not written: firopt said why on standard error
    }
  }
  if (curves && (answer.status === 0 || answer.status === 3 || answer.status === 4)) {
    try {
      answer.curves = JSON.parse(m.ccall('firopt_curves', 'string', ['string'], [JSON.stringify(curves)]));
    } catch (e) {
      answer.curves = { error: String(e) };  // the design is shown without them
    }
  }
  self.postMessage({ id, ...answer, outputs });
};
