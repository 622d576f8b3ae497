// The designer page: the form, firopt's run in a worker on every change, the readouts and plots,
// and window.firdesign for scripts and tests.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);

  // ---- firopt in a worker ----------------------------------------------------------------------
  // The worker's script is in the page (a worker cannot be loaded from a file:// URL): a blob.
  const workerUrl = URL.createObjectURL(new Blob([$('worker-source').textContent], { type: 'text/javascript' }));

  class Cancelled extends Error {
    constructor() {
      super('cancelled by a newer design');
      this.name = 'Cancelled';
    }
  }

  // One worker, one run at a time. A run asked for while another goes on ends the other: the
  // worker is terminated (WebAssembly cannot be interrupted) and a fresh one started.
  class Engine {
    constructor() {
      this.nextId = 1;
      this.pending = null;
      this.start();
    }
    start() {
      this.worker = new Worker(workerUrl);
      this.ready = new Promise((resolve, reject) => {
        this.worker.onmessage = (e) => {
          if (e.data.ready) resolve();
          else if (e.data.failed) reject(new Error(e.data.failed));
          else if (e.data.progress) {
            if (this.pending && this.pending.id === e.data.id && this.pending.progress) this.pending.progress(e.data.progress);
          } else if (this.pending && this.pending.id === e.data.id) {
            const p = this.pending;
            this.pending = null;
            p.resolve(e.data);
          }
        };
        this.worker.onerror = (e) => {
          const error = new Error('the design worker failed: ' + (e.message || 'unknown error'));
          reject(error);
          if (this.pending) {
            const p = this.pending;
            this.pending = null;
            p.reject(error);
          }
        };
      });
    }
    cancel() {
      if (!this.pending) return;
      const p = this.pending;
      this.pending = null;
      this.worker.terminate();
      this.start();
      p.reject(new Cancelled());
    }
    // firopt's arguments -> {status, out, err, outputs, curves}. `progress`, if given, is called
    // with the run's progress while it goes on: {taps, pass, deviation}. `curves`, if given,
    // {request, at}: the bands' desired values and weights at `at` after a design (worker.js).
    run(args, files = {}, read = [], progress = null, curves = null) {
      this.cancel();
      const id = this.nextId++;
      return new Promise((resolve, reject) => {
        this.pending = { id, resolve, reject, progress };
        this.worker.postMessage({ id, args, files, read, curves });
      });
    }
  }

  // ---- The request ---------------------------------------------------------------------------
  // firopt's JSON request (firopt/request_file.h): {taps: n | "auto", type, fs (absent: normalised),
  // grid_density, bands: [{lower, upper, desired, and weight or one target: dev, ripple_db,
  // atten_db}]}. It is handed to firopt as a file, --request /request.json.
  const kTargets = ['ripple_db', 'atten_db', 'dev'];
  const kRequestPath = '/request.json';

  function requestRun(request, format = 'json') {
    return { args: ['--request', kRequestPath, '--format', format], files: { [kRequestPath]: JSON.stringify(request) } };
  }

  // The request in a link's fragment, #request=<base64url of its JSON in UTF-8>.
  function requestToFragment(request) {
    const bytes = new TextEncoder().encode(JSON.stringify(request));
    let binary = '';
    for (const b of bytes) binary += String.fromCharCode(b);
    return '#request=' + btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The fragment's request; null without one; throws on one that cannot be read.
  function requestFromFragment(hash) {
    const m = /^#request=(.*)$/.exec(hash);
    if (!m) return null;
    if (!/^[A-Za-z0-9_-]*$/.test(m[1])) throw new Error('the link\'s design is not base64url');
    const binary = atob(m[1].replace(/-/g, '+').replace(/_/g, '/'));
    const request = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(binary, (c) => c.charCodeAt(0))));
    if (!request || typeof request !== 'object' || !Array.isArray(request.bands)) throw new Error('the link\'s design has no bands');
    return request;
  }

  // ---- The form ------------------------------------------------------------------------------
  const kNumber = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
  const kKinds = [
    ['weight', 'weight'],
    ['ripple_db', 'ripple (dB)'],
    ['atten_db', 'attenuation (dB)'],
    ['dev', 'deviation'],
  ];
  const tbody = $('bands').tBodies[0];

  function element(tag, attributes = {}, text = '') {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    if (text) e.textContent = text;
    return e;
  }

  // A cell holding a labelled input (the label read by screen readers) and its error.
  function inputCell(part, labelText, value) {
    const td = element('td');
    const label = element('label', { class: 'visually-hidden', 'data-part': part }, labelText);
    // A value or a weight may be an expression in f, as in firopt: the full keyboard.
    const input = element('input', part === 'value' || part === 'amount' ? { 'data-part': part } : { 'data-part': part, inputmode: 'decimal' });
    input.value = value;
    const error = element('span', { class: 'field-error', 'data-part': part + '-error' });
    td.append(label, input, error);
    return td;
  }

  function addBand(band = {}) {
    const tr = element('tr');
    const kind = kTargets.find((k) => band[k] !== undefined) || 'weight';
    const amount = kind === 'weight' ? band.weight ?? 1 : band[kind];
    tr.append(element('th', { scope: 'row', class: 'band-number' }));
    tr.append(inputCell('lower', 'lower edge', String(band.lower ?? '')));
    tr.append(inputCell('upper', 'upper edge', String(band.upper ?? '')));
    tr.append(inputCell('value', 'value', String(band.desired ?? '')));
    const kindCell = element('td');
    const select = element('select', { 'data-part': 'kind' });
    for (const [v, text] of kKinds) select.append(element('option', { value: v }, text));
    select.value = kind;
    kindCell.append(element('label', { class: 'visually-hidden', 'data-part': 'kind' }, 'weight or target'), select);
    tr.append(kindCell);
    tr.append(inputCell('amount', 'weight or target value', String(amount)));
    const removeCell = element('td');
    const remove = element('button', { type: 'button', class: 'remove-band' }, 'Remove');
    remove.addEventListener('click', () => {
      if (tbody.rows.length <= 1) return;  // a design has at least one band
      tr.remove();
      renumber();
      scheduleDesign();
    });
    removeCell.append(remove);
    tr.append(removeCell);
    tbody.append(tr);
    renumber();
    return tr;
  }

  // Ids and labels follow the rows' order: band-1-lower is the first band's lower edge.
  function renumber() {
    [...tbody.rows].forEach((tr, i) => {
      const n = i + 1;
      tr.querySelector('.band-number').textContent = String(n);
      for (const input of tr.querySelectorAll('input, select')) {
        const part = input.getAttribute('data-part');
        input.id = `band-${n}-${part}`;
        input.setAttribute('aria-describedby', `band-${n}-${part}-error`);
        const label = tr.querySelector(`label[data-part="${part}"]`);
        label.htmlFor = input.id;
        label.textContent = `Band ${n} ${label.textContent.replace(/^Band \d+ /, '')}`;
        const error = tr.querySelector(`[data-part="${part}-error"]`);
        if (error) error.id = `band-${n}-${part}-error`;
      }
      tr.querySelector('.remove-band').setAttribute('aria-label', `Remove band ${n}`);
    });
  }

  function setBands(bands) {
    tbody.replaceChildren();
    for (const b of bands) addBand(b);
  }

  function normalised() {
    return $('normalised').checked;
  }

  function updateUnits() {
    $('fs').disabled = normalised();
    const unit = normalised() ? '(cycles/sample)' : '(Hz)';
    for (const th of document.querySelectorAll('.unit-header')) th.textContent = th.textContent.split(' ')[0] + ' ' + unit;
  }

  // The form as a request, with every field's error.
  function readForm() {
    const errors = [];
    const text = (input) => input.value.trim();
    const number = (input, what) => {
      const t = text(input);
      if (!kNumber.test(t)) {
        errors.push({ input, message: `${what}: "${t}" is not a number` });
        return null;
      }
      return Number(t);
    };
    // A number, or the text of an expression in f, which firopt reads (and refuses in its words).
    const numberOrExpression = (input, what) => {
      const t = text(input);
      if (kNumber.test(t)) return Number(t);
      if (t === '') errors.push({ input, message: `${what}: a number or an expression in f is needed` });
      return t;
    };
    const taps = text($('taps'));
    const grid = text($('grid'));
    const request = { taps: taps === 'auto' ? 'auto' : Number(taps), type: $('type').value, grid_density: Number(grid), bands: [] };
    let nyquist = 0.5;
    if (!normalised()) {
      const fs = number($('fs'), 'Sampling rate');
      request.fs = fs;
      if (fs !== null && !(fs > 0)) errors.push({ input: $('fs'), message: 'Sampling rate: must be above 0' });
      if (fs !== null && fs > 0) nyquist = fs / 2;
    }
    if (taps !== 'auto' && (!/^\d+$/.test(taps) || request.taps < 3 || request.taps > 4095))
      errors.push({ input: $('taps'), message: `Taps: "${taps}" is neither auto nor a length from 3 to 4095` });
    if (!/^\d+$/.test(grid) || request.grid_density < 1 || request.grid_density > 1024)
      errors.push({ input: $('grid'), message: `Grid density: "${grid}" is not a whole number from 1 to 1024` });
    [...tbody.rows].forEach((tr, i) => {
      const n = i + 1;
      const field = (part) => tr.querySelector(`input[data-part="${part}"]`);
      const edge = (part, name) => {
        const v = number(field(part), `Band ${n}, ${name} edge`);
        if (v !== null && (v < 0 || v > nyquist)) {
          const limit = normalised() ? '0.5' : `${nyquist} Hz, half the sampling rate`;
          errors.push({ input: field(part), message: `Band ${n}, ${name} edge: ${text(field(part))} is beyond ${limit}` });
        }
        return v;
      };
      const lower = edge('lower', 'lower');
      const upper = edge('upper', 'upper');
      if (lower !== null && upper !== null && lower > upper)
        errors.push({ input: field('upper'), message: `Band ${n}: the upper edge is below the lower edge` });
      const desired = numberOrExpression(field('value'), `Band ${n}, value`);
      const select = tr.querySelector('select[data-part="kind"]');
      const what = `Band ${n}, ${select.selectedOptions[0].textContent}`;
      const amount = select.value === 'weight' ? numberOrExpression(field('amount'), what) : number(field('amount'), what);
      if (typeof amount === 'number' && !(amount > 0)) errors.push({ input: field('amount'), message: `${what}: must be above 0` });
      request.bands.push({ lower, upper, desired, [select.value]: amount });
    });
    return { request, errors };
  }

  function clearFieldErrors() {
    for (const e of document.querySelectorAll('.field-error')) e.textContent = '';
    for (const i of document.querySelectorAll('[aria-invalid]')) i.removeAttribute('aria-invalid');
  }

  function showFieldError(input, message) {
    input.setAttribute('aria-invalid', 'true');
    const error = $(input.getAttribute('aria-describedby').split(' ').pop());
    error.textContent = error.textContent ? error.textContent + '; ' + message : message;
  }

  function showAlert(message) {
    $('alert').textContent = message;
  }

  // Fills the form from a request (no design yet).
  function fillForm(request) {
    $('type').value = request.type || 'bandpass';
    const hasFs = request.fs !== undefined && request.fs !== null && request.fs !== '';
    $('normalised').checked = !hasFs;
    if (hasFs) $('fs').value = String(request.fs);
    $('taps').value = String(request.taps ?? 'auto');
    $('grid').value = String(request.grid_density ?? 16);
    setBands(request.bands || []);
    updateUnits();
  }

  // ---- Designing on every change ---------------------------------------------------------------
  const engine = new Engine();
  let timer = null;
  let shown = null;  // the design on screen: {request, args, json, text, err, status}
  let started = 0;
  let clock = null;

  // The page's state, for scripts waiting on it: body[data-state] is "waiting" (a change not yet
  // designed), "designing", "shown" or "refused".
  function setState(state) {
    document.body.dataset.state = state;
  }

  // A change ends the design going on at once: its form is gone, and were it left to finish
  // it would be shown (and the state "shown") while the change waits to be designed.
  function scheduleDesign() {
    clearTimeout(timer);
    engine.cancel();
    setState('waiting');
    timer = setTimeout(() => designNow().catch(() => {}), 250);
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  class Refused extends Error {}

  // The status line of a design going on: the length being designed (with auto, the length tried
  // now), the exchange's pass and the largest weighted error of the last pass, the time so far.
  function progressText(request, p, ms) {
    const time = `${(ms / 1000).toFixed(1)} s`;
    if (!p) return `Designing… ${time}`;
    const length = request.taps === 'auto' ? `auto, trying ${p.taps} taps` : `${p.taps} taps`;
    const pass = p.pass > 0 ? `, pass ${p.pass}` : '';
    const deviation = p.deviation >= 0 ? ` (weighted error ${fmt(p.deviation, 3)})` : '';
    return `Designing… ${length}${pass}${deviation}, ${time}`;
  }

  // Designs what the form says; resolves when the design is shown, rejects (after showing why)
  // when the form or firopt refuses it. The last good design stays on screen.
  async function designNow() {
    clearTimeout(timer);
    const { request, errors } = readForm();
    clearFieldErrors();
    if (errors.length) {
      engine.cancel();
      clearInterval(clock);
      for (const e of errors) showFieldError(e.input, e.message);
      showAlert(errors.map((e) => e.message).join('\n'));
      setStatus(shown ? 'Showing the last good design.' : '');
      setState('refused');
      throw new Refused(errors[0].message);
    }
    const { args, files } = requestRun(request);
    started = performance.now();
    let progress = null;
    const tick = () => setStatus(progressText(request, progress, performance.now() - started));
    clearInterval(clock);
    clock = setInterval(tick, 200);
    setStatus('Designing…');
    setState('designing');
    // The plots' frequencies, where firopt evaluates the bands' curves after the design.
    const at = plotFrequencies(request.bands.map((b) => ({ lo: b.lower / (request.fs ?? 1), hi: b.upper / (request.fs ?? 1) }))).all;
    let r;
    try {
      r = await engine.run(args, files, [], (p) => {
        progress = p;
        tick();
      }, { request, at });
    } catch (e) {
      if (!(e instanceof Cancelled)) {
        clearInterval(clock);
        showAlert(e.message);
        setState('refused');
      }
      throw e;
    }
    clearInterval(clock);
    const lines = r.err.split('\n').filter((l) => l !== '').map((l) => l.replace(/^firopt: /, ''));
    if ((r.status === 0 || r.status === 3 || r.status === 4) && r.out !== '') {
      showAlert('');
      const curves = r.curves && r.curves.bands ? { at, bands: r.curves.bands } : null;
      shown = { request, args, json: JSON.parse(r.out), text: r.out, messages: lines, status: r.status, curves };
      render(shown);
      makeExports(shown).catch(() => {});  // ended by the next design
      setStatus(`Designed in ${((performance.now() - started) / 1000).toFixed(2)} s.`);
      setState('shown');
      return shown;
    }
    // Refused by firopt: its own words, beside the band they name when they name one.
    const message = lines.join('\n') || `firopt ended with status ${r.status}`;
    const band = /\bband (\d+)/.exec(lines[0] || '');
    if (band && tbody.rows[Number(band[1]) - 1]) showFieldError($(`band-${band[1]}-lower`), lines[0]);
    showAlert(message);
    setStatus(shown ? 'Showing the last good design.' : '');
    setState('refused');
    throw new Refused(message);
  }

  // ---- Readouts ------------------------------------------------------------------------------
  function fmt(x, digits = 6) {
    if (x === null || x === undefined) return '';
    return typeof x === 'number' ? Number(x.toPrecision(digits)).toString() : String(x);
  }

  function render(d) {
    const j = d.json;
    const hz = j.fs !== undefined && j.fs !== null;
    const unit = hz ? ' Hz' : '';
    const summary = [
      ['Filter', `${j.kind}, ${j.taps} taps`],
      ['Group delay', `${j.group_delay_samples} samples` + (hz ? ` (${fmt(j.group_delay_s)} s)` : '')],
      ['Weighted deviation', fmt(j.deviation)],
      ['Passes', `${j.passes}, stop: ${j.stop}`],
      ['Grid density', String(j.grid_density)],
    ];
    if (d.status === 4) summary.push(['Verdict', 'a target is missed']);
    $('summary').replaceChildren(...summary.flatMap(([k, v]) => [element('dt', {}, k), element('dd', {}, v)]));
    const head = element('tr');
    for (const h of ['Band', `Lower${unit}`, `Upper${unit}`, 'Value', 'Weight', 'Deviation', 'Ripple (dB)', 'Attenuation (dB)'])
      head.append(element('th', { scope: 'col' }, h));
    const rows = j.bands.map((b, i) => {
      const tr = element('tr');
      for (const v of [i + 1, b.lower, b.upper, b.value, fmt(b.weight), fmt(b.deviation), b.ripple_db === undefined ? '' : fmt(b.ripple_db, 4),
        b.attenuation_db === undefined ? '' : fmt(b.attenuation_db, 4)])
        tr.append(element('td', {}, String(v)));
      return tr;
    });
    $('band-readouts').replaceChildren(head, ...rows);
    $('messages').replaceChildren(...d.messages.map((m) => element('li', {}, m)));
    plot(d);
  }

  // ---- Exports -------------------------------------------------------------------------------
  // The JSON is the design's own run; the C header and the CSV are firopt's runs on the same request,
  // after it (the next design ends them). #exports[data-state] is "pending" until all are shown.
  const kExportTypes = { c: 'text/x-c', json: 'application/json', csv: 'text/csv', python: 'text/x-python' };
  const downloads = {};

  function setExport(kind, text) {
    $(`export-${kind}`).value = text;
    if (downloads[kind]) URL.revokeObjectURL(downloads[kind]);
    downloads[kind] = URL.createObjectURL(new Blob([text], { type: kExportTypes[kind] }));
    $(`download-${kind}`).href = downloads[kind];
  }

  // A script designing the same request with the Python module (its request= reads firopt's JSON request).
  function pythonSnippet(request) {
    // A raw string: JSON text holds no three quotes in a row and ends in a brace.
    const json = JSON.stringify(request);
    return [
      '# The design of the FIR filter designer page, by the Python module firdesign.',
      'import firdesign',
      '',
      `request = r"""${json}"""`,
      'design = firdesign.design(request=request)',
      'print(design)',
      'print(list(design.coefficients))',
      '',
    ].join('\n');
  }

  async function makeExports(d) {
    $('exports').dataset.state = 'pending';
    setExport('json', d.text);
    setExport('python', pythonSnippet(d.request));
    $('export-link').href = requestToFragment(d.request);
    for (const kind of ['c', 'csv']) {
      const { args, files } = requestRun(d.request, kind);
      const r = await engine.run(args, files);
      if (shown !== d) return;
      setExport(kind, r.out !== '' ? r.out : r.err);
    }
    $('exports').dataset.state = 'ready';
  }

  for (const kind of Object.keys(kExportTypes)) {
    $(`copy-${kind}`).addEventListener('click', async () => {
      const area = $(`export-${kind}`);
      try {
        await navigator.clipboard.writeText(area.value);
      } catch (e) {
        area.select();  // a page from disk may be refused the clipboard's API
        document.execCommand('copy');
      }
      setStatus(`Copied: ${$(`download-${kind}`).download}.`);
    });
  }

  // ---- Plots ---------------------------------------------------------------------------------
  // The zero-phase amplitude A(f) of the taps h at f in cycles per sample: a cosine series about
  // the centre for a symmetric filter, a sine series for an antisymmetric one.
  function amplitude(h, symmetric, fs) {
    const m = (h.length - 1) / 2;
    return fs.map((f) => {
      const w = 2 * Math.PI * f;
      let s = 0;
      if (symmetric) for (let n = 0; n < h.length; ++n) s += h[n] * Math.cos(w * (n - m));
      else for (let n = 0; n < h.length; ++n) s += h[n] * Math.sin(w * (m - n));
      return s;
    });
  }

  const dB = (a) => 20 * Math.log10(Math.max(Math.abs(a), 1e-15));
  const charts = [];

  function chart(container, title, xLabel, yLabel, xs, series, extra = {}) {
    const width = Math.max(320, Math.min(1000, $('plots').clientWidth || 960));
    const opts = {
      title, width, height: 260,
      scales: { x: { time: false }, ...(extra.scales || {}) },
      axes: [{ label: xLabel }, { label: yLabel, size: 70 }],
      series: [{ label: xLabel }, ...series.map((s) => s.options)],
      legend: { show: true },
      ...(extra.options || {}),
    };
    const c = new uPlot(opts, [xs, ...series.map((s) => s.data)], container);
    charts.push(c);
    return c;
  }

  // Band edges on the magnitude plot: a handle per edge (in the form's units, as firopt's JSON
  // gives them), dragged along the frequency axis. The band's field follows the pointer, and the
  // design is redone when the handle is let go.
  function edgeHandles(u, bands) {
    for (const old of u.over.querySelectorAll('.edge-handle')) old.remove();
    bands.forEach((b, k) => {
      for (const edge of ['lower', 'upper']) {
        const handle = element('div', { class: 'edge-handle', 'data-band': String(k + 1), 'data-edge': edge, title: `Band ${k + 1}, ${edge} edge: drag to move it` });
        handle.style.left = `${u.valToPos(b[edge], 'x')}px`;
        handle.addEventListener('mousedown', (e) => dragEdge(e, u, handle, $(`band-${k + 1}-${edge}`)));
        u.over.append(handle);
      }
    });
  }

  function dragEdge(e, u, handle, field) {
    if (e.button !== 0 || !field) return;
    e.preventDefault();
    e.stopPropagation();  // not uPlot's zoom by dragging
    const top = u.scales.x.max;  // half the sampling rate, or 0.5
    const move = (ev) => {
      const rect = u.over.getBoundingClientRect();
      const x = Math.min(Math.max(ev.clientX - rect.left, 0), rect.width);
      const v = Math.min(Math.max(u.posToVal(x, 'x'), 0), top);
      handle.style.left = `${u.valToPos(v, 'x')}px`;
      field.value = String(Number(v.toPrecision(4)));
    };
    const up = (ev) => {
      move(ev);
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', up);
      scheduleDesign();
    };
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', up);
  }

  // The plots' frequencies in cycles per sample, for bands {lo, hi}: a uniform sweep and every band
  // edge; each band's 257 points of its zoom; all of them, for the curves of shaped bands.
  function plotFrequencies(bands) {
    const set = new Set();
    for (let i = 0; i <= 2048; ++i) set.add(i / 4096);
    for (const b of bands) set.add(b.lo).add(b.hi);
    const sweep = [...set].sort((a, b) => a - b);
    const n = 256;
    const zooms = bands.map((b) => Array.from({ length: n + 1 }, (_, i) => b.lo + ((b.hi - b.lo) * i) / n));
    return { sweep, zooms, all: [...new Set([...sweep, ...zooms.flat()])] };
  }

  let plotted = null;  // the series last drawn, for scripts: window.firdesign.plotted()

  function plot(d) {
    while (charts.length) charts.pop().destroy();
    $('plot-passbands').replaceChildren();
    const j = d.json;
    const rate = j.fs ?? 1;  // plotted in Hz, or in cycles per sample
    const xLabel = j.fs ? 'Frequency (Hz)' : 'Frequency (cycles/sample)';
    const h = j.coefficients;
    const symmetric = j.type === 'bandpass';
    const bands = j.bands.map((b) => ({ ...b, lo: b.lower / rate, hi: b.upper / rate }));
    const points = plotFrequencies(bands);
    const fs = points.sweep;
    let a = amplitude(h, symmetric, fs);
    // A band's value or weight that is an expression in f is firopt's to evaluate: its desired
    // value D(f) and weight W(f) at the plots' frequencies come from firopt's code with the
    // design (d.curves, firopt_web.cpp); null where there is none.
    const numeric = (b) => typeof b.value === 'number' && typeof b.weight === 'number';
    const shapedDesign = bands.some((b) => !numeric(b));
    const index = d.curves ? new Map(d.curves.at.map((f, i) => [f, i])) : new Map();
    const curve = (k, what, f) => {
      const i = index.get(f);
      return i === undefined ? null : d.curves.bands[k][what][i] ?? null;
    };
    const desired = (b, f) => (typeof b.value !== 'number' ? NaN : j.type === 'differentiator' ? b.value * f : b.value);
    // An antisymmetric filter's sign follows its first band of nonzero value.
    const first = bands.find((b) => b.value !== 0);
    if (!symmetric && first) {
      // A shaped band's value at the middle of its zoom, where firopt evaluated it.
      const k = bands.indexOf(first);
      const mid = typeof first.value === 'number' ? (first.lo + first.hi) / 2 : points.zooms[k][128];
      const value = typeof first.value === 'number' ? desired(first, mid) : curve(k, 'desired', mid) ?? NaN;
      if (amplitude(h, false, [mid])[0] * value < 0) a = a.map((v) => -v);
    }
    const bandOf = (f) => bands.findIndex((b) => f >= b.lo && f <= b.hi);
    const xs = fs.map((f) => f * rate);

    // The mask: each band's allowed range from its target, in dB.
    const peak = Math.max(0, ...bands.filter((b) => typeof b.value === 'number').map((b) => Math.abs(j.type === 'differentiator' ? b.value * b.hi : b.value))) || 1;
    const limits = bands.map((b, k) => {
      const s = b.target || {};
      if (typeof b.value !== 'number') return null;
      // Below a shaped band, firopt's attenuation counts from its curve's largest value.
      if (s.atten_db !== undefined && shapedDesign) return d.curves && d.curves.bands[k].target ? { up: d.curves.bands[k].target.bound, down: null } : null;
      if (s.ripple_db !== undefined) {
        const r = Math.pow(10, Number(s.ripple_db) / 20);
        const t = (Math.abs(b.value) * (r - 1)) / (r + 1);
        return { up: Math.abs(b.value) + t, down: Math.abs(b.value) - t };
      }
      if (s.atten_db !== undefined) return { up: peak * Math.pow(10, -Number(s.atten_db) / 20), down: null };
      if (s.dev !== undefined && j.type !== 'differentiator') return { up: Math.abs(b.value) + Number(s.dev), down: Math.max(0, Math.abs(b.value) - Number(s.dev)) };
      return null;
    });
    // A shaped band's allowed range at f from its target T about D(f): |D|(1 ± T) for a bound
    // relative to the curve, |D| ± T for an absolute one.
    const limitAt = (k, f) => {
      if (typeof bands[k].value === 'number') return limits[k];
      const t = d.curves && d.curves.bands[k].target;
      const v = curve(k, 'desired', f);
      if (!t || v === null) return null;
      const D = Math.abs(v);
      if (t.kind === 'atten') return { up: t.bound, down: null };
      return t.relative ? { up: D * (1 + t.bound), down: D * (1 - t.bound) } : { up: D + t.bound, down: Math.max(0, D - t.bound) };
    };
    const maskUp = fs.map((f) => { const k = bandOf(f); const l = k >= 0 ? limitAt(k, f) : null; return l ? dB(l.up) : null; });
    const maskDown = fs.map((f) => { const k = bandOf(f); const l = k >= 0 ? limitAt(k, f) : null; return l && l.down !== null ? dB(l.down) : null; });
    const mag = a.map(dB);
    const floor = Math.min(-20, Math.floor(Math.min(...mag.filter((v) => v > -300)) / 10) * 10);
    const magSeries = [
      { options: { label: '|A(f)| (dB)', stroke: '#1f5fbf', width: 1.5 }, data: mag },
    ];
    if (maskUp.some((v) => v !== null)) {
      magSeries.push({ options: { label: 'target, upper', stroke: '#b3261e', dash: [6, 4], spanGaps: false }, data: maskUp });
      magSeries.push({ options: { label: 'target, lower', stroke: '#b3261e', dash: [2, 3], spanGaps: false }, data: maskDown });
    }
    const handles = (u) => edgeHandles(u, j.bands);
    chart($('plot-magnitude'), 'Magnitude', xLabel, 'dB', xs, magSeries, {
      scales: { y: { range: [floor, 5 + Math.max(0, ...mag)] } },
      options: { hooks: { ready: [handles], setScale: [handles] } },
    });

    // Each passband (a band of nonzero value) zoomed; a shaped one with its desired curve.
    const zoomed = {};
    bands.forEach((b, k) => {
      if (b.value === 0 || j.type === 'differentiator') return;
      const zf = points.zooms[k];
      const za = amplitude(h, symmetric, zf).map((v) => dB(v));
      const div = element('div', { class: 'plot', id: `plot-passband-${k + 1}` });
      $('plot-passbands').append(div);
      const series = [{ options: { label: '|A(f)| (dB)', stroke: '#1f5fbf', width: 1.5 }, data: za }];
      if (typeof b.value !== 'number') {
        const limit = zf.map((f) => limitAt(k, f));
        const curveSeries = [
          { options: { label: '|D(f)| (dB)', stroke: '#2e7d32', dash: [8, 4] }, data: zf.map((f) => { const v = curve(k, 'desired', f); return v === null ? null : dB(v); }) },
        ];
        if (limit.some((l) => l !== null)) {
          curveSeries.push({ options: { label: 'target, upper', stroke: '#b3261e', dash: [6, 4], spanGaps: false }, data: limit.map((l) => (l ? dB(l.up) : null)) });
          curveSeries.push({ options: { label: 'target, lower', stroke: '#b3261e', dash: [2, 3], spanGaps: false }, data: limit.map((l) => (l && l.down !== null ? dB(l.down) : null)) });
        }
        series.push(...curveSeries);
        zoomed[k + 1] = Object.fromEntries(curveSeries.map((s) => [s.options.label, s.data]));
      } else if (limits[k]) {
        series.push({ options: { label: 'target, upper', stroke: '#b3261e', dash: [6, 4] }, data: zf.map(() => dB(limits[k].up)) });
        if (limits[k].down !== null) series.push({ options: { label: 'target, lower', stroke: '#b3261e', dash: [2, 3] }, data: zf.map(() => dB(limits[k].down)) });
      }
      chart(div, `Passband ${k + 1}, zoomed`, xLabel, 'dB', zf.map((f) => f * rate), series);
    });

    // The weighted error in the bands, gaps between them.
    const err = fs.map((f, i) => {
      const k = bandOf(f);
      if (k < 0) return null;
      const b = bands[k];
      if (!numeric(b)) {
        const [D, W] = [curve(k, 'desired', f), curve(k, 'weight', f)];
        return D === null || W === null ? null : W * (a[i] - D);
      }
      const w = j.type === 'differentiator' && b.value > 0 ? (f > 0 ? b.weight / f : null) : b.weight;
      return w === null ? null : w * (a[i] - desired(b, f));
    });
    chart($('plot-error'), 'Weighted error', xLabel, 'error', xs, [
      { options: { label: 'weighted error', stroke: '#1f5fbf', spanGaps: false }, data: err },
      { options: { label: 'deviation', stroke: '#6b7280', dash: [4, 4] }, data: fs.map(() => j.deviation) },
      { options: { label: '−deviation', stroke: '#6b7280', dash: [4, 4] }, data: fs.map(() => -j.deviation) },
    ]);

    plotted = { x: xs, error: err, maskUp, maskDown, zoomed };

    // The impulse response, a point per tap.
    chart($('plot-impulse'), 'Impulse response', 'tap', 'h[n]', h.map((_, n) => n), [
      { options: { label: 'h[n]', stroke: '#1f5fbf', width: 0, points: { show: true, size: 5, fill: '#1f5fbf' } }, data: h },
    ]);
  }

  // ---- Events, start, and the scripts' door --------------------------------------------------
  const form = $('request');
  form.addEventListener('input', scheduleDesign);
  form.addEventListener('change', scheduleDesign);
  form.addEventListener('submit', (e) => e.preventDefault());
  $('normalised').addEventListener('change', updateUnits);
  $('add-band').addEventListener('click', () => {
    const last = tbody.rows.length ? readForm().request.bands.slice(-1)[0] : null;
    addBand(last ? { lower: last.upper, upper: last.upper, desired: 0, weight: 1 } : { lower: 0, upper: 0.5, desired: 1, weight: 1 });
    scheduleDesign();
  });

  const kStart = {
    taps: 'auto', type: 'bandpass', fs: 48000, grid_density: 16,
    bands: [{ lower: 0, upper: 4000, desired: 1, ripple_db: 0.1 }, { lower: 6000, upper: 24000, desired: 0, atten_db: 80 }],
  };
  // A link's design (#request=...), else the starting one.
  let linkError = null;
  try {
    fillForm(requestFromFragment(location.hash) || kStart);
  } catch (e) {
    linkError = e.message;
    fillForm(kStart);
  }
  window.addEventListener('hashchange', () => {
    try {
      const request = requestFromFragment(location.hash);
      if (request) load(request).catch(() => {});
    } catch (e) {
      showAlert(e.message);
    }
  });

  // firopt(args, files): one run of firopt on its arguments, with files {path: text} in its file
  // system, {status, out, err}, on a worker of its own (the form's designs go on); calls are
  // answered in turn.
  let api = null;
  let queue = Promise.resolve();
  function firopt(args, files = {}) {
    const run = queue.then(() => {
      api = api || new Engine();
      return api.run(args.map(String), files);
    });
    queue = run.catch(() => {});
    return run;
  }

  // design(request): firopt's JSON object for the request.
  async function design(request) {
    const { args, files } = requestRun(request);
    const r = await firopt(args, files);
    if ((r.status === 0 || r.status === 3 || r.status === 4) && r.out !== '') return JSON.parse(r.out);
    throw new Error(r.err.trim() || `firopt ended with status ${r.status}`);
  }

  // load(request): fills the form and designs; resolves with firopt's JSON object when shown.
  async function load(request) {
    fillForm(request);
    return (await designNow()).json;
  }

  const ready = engine.ready
    .then(() => designNow())
    .then(() => {
      if (linkError) showAlert(`The link's design could not be read (${linkError}); showing the starting design.`);
    });
  // plotted(): the series last drawn, {x, error, maskUp, maskDown (dB), zoomed: {band: {label:
  // data}}} (a shaped passband's zoom: its desired curve and mask).
  window.firdesign = { ready, design, load, firopt, plotted: () => plotted };
})();
