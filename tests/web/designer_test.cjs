// The designer page in headless Chromium, driven as a person drives it: designs typed into the
// form are firopt's (the native program's JSON for the same options), a long design is ended by
// the next change, a bad edge is shown beside its field and in the alert while the last good
// design stays, a band edge dragged on the magnitude plot redesigns, and the scripts' door
// (window.firdesign) answers as the form does. The exports are firopt's texts for the design
// (C header, CSV, JSON; the Python script's request is the design), the downloads and copy buttons
// hold them, and the link restores the form and the design in a new tab. The layout, measured
// in the browser, has no text or control overlapping or escaping its box or the viewport. A
// screenshot of each design and of each layout checked is kept.
//
//   node designer_test.cjs --check form|same-doubles|firefox --page designer.html --firopt PATH
//        [--browser chromium|firefox] --chromium PATH | --firefox PATH --modules NODE_MODULES
//        --artefacts DIR
//
// form: the designs are firopt's but for the doubles' last bits (each coefficient within 1e-12
// of the largest, other numbers within 1e-9 of themselves, everything else equal); same-doubles:
// the page's JSON is the native program's, byte for byte; firefox (with --browser firefox, over
// WebDriver BiDi): the page from disk in Firefox, a lean round: a lowpass typed into the form is
// firopt's, its exports fill, a long design shows its passes and is ended by the next change, a
// bad edge is refused, the layout holds.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const opt = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const puppeteer = require(path.resolve(opt.modules, 'puppeteer-core'));

// Each design as it is typed into the form, and as firopt's options.
const kDesigns = [
  {
    name: 'lowpass_hz_targets_auto',
    type: 'bandpass', fs: '48000', taps: 'auto',
    bands: [['0', '4000', '1', 'ripple_db', '0.1'], ['6000', '24000', '0', 'atten_db', '80']],
    firopt: ['--fs', '48000', '--taps', 'auto', '--band', '0,4000,1,ripple=0.1', '--band', '6000,24000,0,atten=80'],
  },
  {
    name: 'hilbert_31',
    type: 'hilbert', fs: null, taps: '31',
    bands: [['0.05', '0.45', '1', 'weight', '1']],
    firopt: ['--taps', '31', '--type', 'hilbert', '--band', '0.05,0.45,1,1'],
  },
  {
    name: 'shaped_rising_passband',
    type: 'bandpass', fs: '48000', taps: '41',
    bands: [['0', '8000', '1 + (f/fs)^2', 'weight', '1'], ['12000', '24000', '0', 'weight', '1 + f/fs']],
    firopt: ['--fs', '48000', '--taps', '41', '--band', '0,8000,1 + (f/fs)^2,1', '--band', '12000,24000,0,1 + f/fs'],
  },
  {
    name: 'bandpass_three_bands_weighted',
    type: 'bandpass', fs: null, taps: '63',
    bands: [['0', '0.1', '0', 'weight', '10'], ['0.15', '0.3', '1', 'weight', '1'], ['0.35', '0.5', '0', 'weight', '10']],
    firopt: ['--taps', '63', '--band', '0,0.1,0,10', '--band', '0.15,0.3,1,1', '--band', '0.35,0.5,0,10'],
  },
];

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

function nativeOut(args, format) {
  try {
    return execFileSync(opt.firopt, [...args, '--format', format], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    return e.stdout;  // status 3 or 4 still writes the design
  }
}
const nativeJson = (args) => nativeOut(args, 'json');

// Waits until the page has designed the form as it stands (or refused it).
async function settled(page) {
  await page.waitForFunction(() => ['shown', 'refused'].includes(document.body.dataset.state), { timeout: 120000 });
  return page.evaluate(() => document.body.dataset.state);
}

// Replaces a text field's content by typing. (Its text is selected by the script: a triple
// click selects only a word in Firefox driven over WebDriver BiDi.)
async function typeInto(page, selector, text) {
  await page.click(selector);
  await page.$eval(selector, (e) => e.select());
  await page.keyboard.press('Backspace');
  await page.type(selector, text);
}

async function typeDesign(page, d) {
  await page.select('#type', d.type);
  const normalised = await page.$eval('#normalised', (e) => e.checked);
  if (normalised !== (d.fs === null)) await page.click('#normalised');
  if (d.fs !== null) await typeInto(page, '#fs', d.fs);
  await typeInto(page, '#taps', d.taps);
  let rows = await page.$$eval('#bands tbody tr', (r) => r.length);
  for (; rows < d.bands.length; ++rows) await page.click('#add-band');
  for (; rows > d.bands.length; --rows) await page.click(`#bands tbody tr:nth-child(${rows}) .remove-band`);
  for (const [i, [lower, upper, value, kind, amount]] of d.bands.entries()) {
    const n = i + 1;
    await typeInto(page, `#band-${n}-lower`, lower);
    await typeInto(page, `#band-${n}-upper`, upper);
    await typeInto(page, `#band-${n}-value`, value);
    await page.select(`#band-${n}-kind`, kind);
    await typeInto(page, `#band-${n}-amount`, amount);
  }
}

// Where two designs differ beyond the last bits of the doubles: a coefficient by more than 1e-12
// of the largest, another number by more than 1e-9 of itself; anything else at all.
function differences(a, b, scale, where = '') {
  if (typeof a === 'number' && typeof b === 'number') {
    const tolerance = where.startsWith('.coefficients') ? 1e-12 * scale : 1e-9 * Math.abs(b);
    return Math.abs(a - b) <= tolerance ? [] : [`${where}: ${a} vs ${b}`];
  }
  if (Array.isArray(a) && Array.isArray(b)) {
    if (a.length !== b.length) return [`${where}: ${a.length} vs ${b.length} entries`];
    return a.flatMap((x, i) => differences(x, b[i], scale, `${where}[${i}]`));
  }
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    const keys = [...new Set([...Object.keys(a), ...Object.keys(b)])];
    return keys.flatMap((k) => differences(a[k], b[k], scale, `${where}.${k}`));
  }
  return a === b ? [] : [`${where}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`];
}

// The same for text in firopt's C or CSV: the words equal, each number as above (a coefficient is
// a number on a line of the array or table, beyond its index).
function textDifferences(a, b, scale) {
  const kNumber = /[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g;
  const la = a.split('\n');
  const lb = b.split('\n');
  if (la.length !== lb.length) return [`${la.length} vs ${lb.length} lines`];
  return lb.flatMap((line, i) => {
    const na = la[i].match(kNumber) || [];
    const nb = line.match(kNumber) || [];
    if (la[i].replace(kNumber, '#') !== line.replace(kNumber, '#') || na.length !== nb.length) return [`line ${i + 1}: ${la[i]} vs ${line}`];
    const coefficients = /^\s*[-+]?[\d.]/.test(line) && !/[=:]/.test(line);
    return nb.flatMap((x, k) => differences(Number(na[k]), Number(x), scale, coefficients ? '.coefficients' : '').map((d) => `line ${i + 1}${d}`));
  });
}

// The page's exports of the design on screen, once made.
async function exportsOf(page) {
  await page.waitForFunction(() => document.getElementById('exports').dataset.state === 'ready', { timeout: 120000 });
  return page.evaluate(() => Object.fromEntries(['c', 'json', 'csv', 'python'].map((k) => [k, document.getElementById(`export-${k}`).value])));
}

// The form's fields by id, as they stand.
const formValues = (page) => page.$$eval('#request input, #request select', (fields) => fields.map((e) => `${e.id}=${e.type === 'checkbox' ? e.checked : e.value}`));

// The page as a person sees it, measured in the browser: each visible text's lines and each
// control's box lie within the viewport's width and within the box of the block holding them, and
// no two overlap; the page does not scroll sideways. (uPlot draws its tick labels on its canvas,
// which stays within its plot's box.) Returns the problems.
function layoutProblems() {
  const problems = [];
  const width = document.documentElement.clientWidth;
  const shown = (e) => !e.closest('.visually-hidden, script, style, option, details:not([open]) > :not(summary)');
  const name = (e, text) => `${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} ${JSON.stringify(text.trim().slice(0, 30))}`;
  const holder = (e) => {
    while (getComputedStyle(e).display === 'inline' || getComputedStyle(e).display === 'contents') e = e.parentElement;
    return e;
  };
  const within = (r, b, m = 0.5) => r.left >= b.left - m && r.right <= b.right + m && r.top >= b.top - m && r.bottom <= b.bottom + m;
  const meets = (a, b, m = 1) => a.left < b.right - m && b.left < a.right - m && a.top < b.bottom - m && b.top < a.bottom - m;
  const items = [];  // {what, rect, owner}
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const e = n.parentElement;
    if (!n.textContent.trim() || !shown(e) || e.closest('textarea, select')) continue;
    const range = document.createRange();
    range.selectNodeContents(n);
    const box = holder(e);
    for (const r of range.getClientRects()) {
      if (r.width === 0 || r.height === 0) continue;
      items.push({ what: name(e, n.textContent), rect: r, owner: e.closest('button') });
      if (!within(r, box.getBoundingClientRect())) problems.push(`${name(e, n.textContent)} escapes ${name(box, '')}`);
    }
  }
  for (const c of document.querySelectorAll('input, select, textarea, button, canvas')) {
    const r = c.getBoundingClientRect();
    if (!shown(c) || r.width === 0) continue;
    items.push({ what: name(c, c.value || c.textContent), rect: r, owner: c });
    if (!within(r, c.parentElement.getBoundingClientRect())) problems.push(`${name(c, '')} escapes its ${name(c.parentElement, '')}`);
  }
  items.forEach((a, i) => {
    if (a.rect.left < -0.5 || a.rect.right > width + 0.5) problems.push(`${a.what} is outside the viewport`);
    for (const b of items.slice(i + 1)) {
      if ((a.owner && (a.owner === b.owner)) || !meets(a.rect, b.rect)) continue;
      problems.push(`${a.what} overlaps ${b.what}`);
    }
  });
  if (document.documentElement.scrollWidth > width) problems.push(`the page scrolls sideways (${document.documentElement.scrollWidth} > ${width})`);
  return problems;
}

// The layout check on the page as it stands, with its screenshot kept.
async function checkLayout(page, what) {
  const problems = await page.evaluate(layoutProblems);
  check(problems.length === 0, `layout, ${what}: no text or control overlapping or escaping (${problems.slice(0, 4).join('; ')})`);
  await page.screenshot({ path: path.join(opt.artefacts, `layout_${what.replace(/\W+/g, '_')}.png`), fullPage: true });
}

// A long design runs in the worker: the page answers meanwhile, the status shows the length
// being designed (the worker's progress, posted from inside the run), and the next change ends
// it (left to run, the 2047 taps would outlast the wait for the 31). Then a design of 2047 taps
// whose exchange runs its passes in double (about 3 s): the status names each pass as it comes,
// recorded as it changes; the design ends shown.
const kPassesRequest = { taps: 2047, type: 'bandpass', grid_density: 16, bands: [{ lower: 0, upper: 0.2, desired: 1, weight: 1 }, { lower: 0.2005, upper: 0.5, desired: 0, weight: 1 }] };
async function checkLongDesign(page) {
  await typeInto(page, '#taps', '2047');
  await page.waitForFunction(() => document.body.dataset.state === 'designing', { polling: 'mutation' });
  check(await page.evaluate(() => document.querySelectorAll('#bands tbody tr').length) === 3, 'the page answers while 2047 taps are designed');
  const running = await page.waitForFunction(() => /^Designing… 2047 taps/.test(document.getElementById('status').textContent) && document.getElementById('status').textContent,
    { timeout: 30000, polling: 50 }).then((h) => h.jsonValue(), (e) => e.message);
  check(/^Designing… 2047 taps/.test(running), `the status shows the length being designed ("${running}")`);
  await typeInto(page, '#taps', '31');
  const state = await settled(page);
  const taps = JSON.parse(await page.$eval('#export-json', (e) => e.value)).taps;
  check(state === 'shown' && taps === 31, `the next change ends the long design and is shown (${state}, ${taps} taps)`);

  await page.evaluate(() => {
    window.statusSeen = [];
    const status = document.getElementById('status');
    new MutationObserver(() => window.statusSeen.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
  });
  const designed = await page.evaluate((r) => window.firdesign.load(r).then((j) => j.taps, (e) => e.message), kPassesRequest);
  const seen = await page.evaluate(() => window.statusSeen);
  const passes = seen.map((t) => /^Designing… 2047 taps, pass (\d+)/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
  const distinct = [...new Set(passes)];
  const rising = passes.every((p, k) => k === 0 || p >= passes[k - 1]);
  check(designed === 2047 && distinct.length >= 3 && rising,
    `the status shows the exchange's pass advancing while 2047 taps are designed (passes ${distinct.join(', ')}; "${passes.length ? seen.find((t) => t.includes(`pass ${distinct.at(-1)}`)) : seen.at(-1)}")`);
  check(/^Designed in/.test(seen.at(-1)), `then the design is shown ("${seen.at(-1)}")`);
  // With auto, the length being tried.
  await page.evaluate(() => window.statusSeen.splice(0));
  const auto = await page.evaluate((r) => window.firdesign.load(r).then((j) => j.taps, (e) => e.message), { ...kPassesRequest, taps: 'auto', bands: [{ lower: 0, upper: 0.2, desired: 1, dev: 0.01 }, { lower: 0.25, upper: 0.5, desired: 0, dev: 0.001 }] });
  const tried = (await page.evaluate(() => window.statusSeen)).find((t) => /^Designing… auto, trying \d+ taps/.test(t));
  check(typeof auto === 'number' && tried !== undefined, `with auto, the status shows the length being tried ("${tried}"; ${auto} taps chosen)`);
}

// A bad edge: said beside the field and in the alert; the last good design stays.
async function checkBadEdge(page) {
  const before = await page.$eval('#export-json', (e) => e.value);
  await typeInto(page, '#band-1-upper', '0.7');
  check(await settled(page) === 'refused', 'an edge of 0.7 is refused');
  const alert = await page.$eval('[role="alert"]', (e) => e.textContent);
  check(/0\.7/.test(alert) && /0\.5/.test(alert), `the alert names the edge and the limit: "${alert}"`);
  const field = await page.$eval('#band-1-upper', (e) => [e.getAttribute('aria-invalid'), document.getElementById(e.getAttribute('aria-describedby')).textContent]);
  check(field[0] === 'true' && /0\.7/.test(field[1]), `the field is marked and its error beside it: "${field[1]}"`);
  check((await page.$eval('#export-json', (e) => e.value)) === before, 'the last good design stays on screen');
  await page.screenshot({ path: path.join(opt.artefacts, 'bad_edge.png'), fullPage: true });
  await checkLayout(page, 'a bad edge shown');
}

// The plots of shaped bands, drawn from firopt's own curves (window.firdesign.plotted()): the
// design is equiripple, so each band's sampled weighted error W(f)(A(f) - D(f)) peaks within 1e-6 of
// the weighted deviation (a flat D = 1 in the rising passband, or W = 1 in the stopband, misses
// it); a relative ripple target about the curve gives the mask |D|(1 ± T), and the stopband's
// attenuation counts from the curve's largest value.
const kRelativeRipple = { taps: 41, type: 'bandpass', fs: 48000, grid_density: 16,
  bands: [{ lower: 0, upper: 8000, desired: '1 + (f/fs)^2', ripple_db: 0.5 }, { lower: 12000, upper: 24000, desired: 0, atten_db: 40 }] };
async function checkShapedPlots(page, json) {
  const peaks = (p, edit = (e) => e) => kRelativeRipple.bands.map((b) => Math.max(...p.x.map((x, i) => (x >= b.lower && x <= b.upper && p.error[i] !== null ? Math.abs(edit(p.error[i], x)) : -1))));
  const near = (v) => Math.abs(v - json.deviation) <= 1e-6 * json.deviation;
  const p = await page.evaluate(() => window.firdesign.plotted());
  const [pass, stop] = peaks(p);
  const flatD = peaks(p, (e, x) => (x <= 8000 ? e + (x / 48000) ** 2 : e))[0];
  const flatW = peaks(p, (e, x) => (x >= 12000 ? e / (1 + x / 48000) : e))[1];
  check(near(pass) && near(stop) && !near(flatD) && !near(flatW),
    `shaped bands: the weighted error peaks at the deviation ${json.deviation} in each band (${pass}, ${stop}; with D = 1: ${flatD}, with W = 1: ${flatW})`);

  const relative = await page.evaluate((r) => window.firdesign.load(r), kRelativeRipple);
  const q = await page.evaluate(() => window.firdesign.plotted());
  const r = 10 ** (0.5 / 20);
  const T = (r - 1) / (r + 1);
  const D = 1 + 1 / 36;  // the curve at 8000 Hz, its largest
  const at = (series, x) => series[q.x.indexOf(x)];
  const dB = (v) => 20 * Math.log10(v);
  const masks = [at(q.maskUp, 8000) - dB(D * (1 + T)), at(q.maskDown, 8000) - dB(D * (1 - T)), at(q.maskUp, 12000) - (dB(D) - 40)];
  const zoom = q.zoomed[1] || {};
  check(masks.every((m) => Math.abs(m) < 1e-9) && (zoom['target, upper'] || []).every((v) => v !== null) && (zoom['|D(f)| (dB)'] || []).length === 257,
    `a relative ripple target about a curve draws its mask |D|(1 ± T) and the zoom's curve and mask (off by ${masks.map((m) => m.toExponential(1))} dB)`);
  check(peaks(q).every((v) => Math.abs(v - relative.deviation) <= 1e-6 * relative.deviation), `a relative ripple target: the weighted error peaks at the deviation ${relative.deviation} (${peaks(q)})`);
  await checkLayout(page, 'shaped relative ripple');
}

// The layout in a narrow window (the plots are drawn for the width they find), a design and an
// error beside a band's field.
async function checkNarrow(browser, errors) {
  const narrow = await browser.newPage();
  narrow.on('pageerror', (e) => errors.push(e.message));
  await narrow.setViewport({ width: 640, height: 900 });
  await narrow.goto('file://' + path.resolve(opt.page));
  await narrow.evaluate(() => window.firdesign.ready);
  await narrow.waitForFunction(() => document.getElementById('exports').dataset.state === 'ready');
  await checkLayout(narrow, '640 px wide');
  await typeInto(narrow, '#band-1-upper', '30000');
  check(await settled(narrow) === 'refused', 'an edge of 30000 Hz is refused');
  await checkLayout(narrow, '640 px wide, a bad edge shown');
  await narrow.close();
}

// Firefox: the first design of kDesigns typed into the form is firopt's and its exports are
// firopt's texts, each download holding its export; then, from the last of kDesigns (normalised,
// three bands), the long design and the bad edge; the narrow layout.
async function firefoxRound(browser, page, errors) {
  const d = kDesigns[0];
  await typeDesign(page, d);
  const state = await settled(page);
  check(state === 'shown', `${d.name}: designed (${state}: ${await page.$eval('#alert', (e) => e.textContent)})`);
  const text = await page.$eval('#export-json', (e) => e.value);
  const native = nativeJson(d.firopt);
  const scale = Math.max(...JSON.parse(native).coefficients.map(Math.abs));
  const diff = differences(JSON.parse(text), JSON.parse(native), scale);
  check(diff.length === 0, `${d.name}: firopt's design (${diff.slice(0, 3).join('; ')})`);
  const ex = await exportsOf(page);
  check(ex.json === text, `${d.name}: the JSON export is the design shown`);
  for (const format of ['c', 'csv']) {
    const diff = textDifferences(ex[format], nativeOut(d.firopt, format), scale);
    check(diff.length === 0, `${d.name}: the ${format} export is firopt's --format ${format} (${diff.slice(0, 3).join('; ')})`);
  }
  check(/firdesign\.design\(request=/.test(ex.python), `${d.name}: the Python export is filled`);
  const downloads = await page.evaluate(async (kinds) => Promise.all(kinds.map(async (k) => (await fetch(document.getElementById(`download-${k}`).href)).text())), Object.keys(ex));
  check(Object.values(ex).every((t, i) => downloads[i] === t), `${d.name}: each download holds its export`);
  await page.screenshot({ path: path.join(opt.artefacts, `${d.name}.png`), fullPage: true });
  const last = kDesigns[kDesigns.length - 1];
  await typeDesign(page, last);
  check(await settled(page) === 'shown', `${last.name}: designed`);
  await checkLongDesign(page);
  await checkBadEdge(page);
  await checkNarrow(browser, errors);
}

async function main() {
  fs.mkdirSync(opt.artefacts, { recursive: true });
  const browser = await (opt.browser === 'firefox'
    ? puppeteer.launch({ browser: 'firefox', executablePath: opt.firefox, headless: true })
    : puppeteer.launch({
      executablePath: opt.chromium,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
    }));
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // No network: every request but the page's own file and its blobs and data is refused.
    await page.setRequestInterception(true);
    page.on('request', (r) => (/^(file|blob|data):/.test(r.url()) ? r.continue() : (errors.push('request ' + r.url()), r.abort())));
    await page.setViewport({ width: 1100, height: 900 });
    await page.goto('file://' + path.resolve(opt.page));
    await page.evaluate(() => window.firdesign.ready);
    check(await settled(page) === 'shown', 'the page opens from disk and designs its first filter');
    await page.waitForFunction(() => document.getElementById('exports').dataset.state === 'ready');
    await checkLayout(page, 'the first design');
    if (opt.check === 'firefox') {
      await firefoxRound(browser, page, errors);
      check(errors.length === 0, `no script error and no network request (${errors.join('; ')})`);
      return;
    }

    for (const d of kDesigns) {
      await typeDesign(page, d);
      const state = await settled(page);
      check(state === 'shown', `${d.name}: designed (${state}: ${await page.$eval('#alert', (e) => e.textContent)})`);
      const text = await page.$eval('#export-json', (e) => e.value);
      const native = nativeJson(d.firopt);
      const ex = await exportsOf(page);
      if (opt.check === 'same-doubles') {
        const a = text.split('\n');
        const b = native.split('\n');
        const lines = b.filter((line, i) => line !== a[i]).length;
        check(text === native, `${d.name}: the page's JSON is firopt's byte for byte (${lines} of ${b.length} lines differ)`);
        for (const format of ['c', 'csv']) check(ex[format] === nativeOut(d.firopt, format), `${d.name}: the ${format} export is firopt's byte for byte`);
        continue;
      }
      const scale = Math.max(...JSON.parse(native).coefficients.map(Math.abs));
      check(ex.json === text, `${d.name}: the JSON export is the design shown`);
      for (const format of ['c', 'csv']) {
        const diff = textDifferences(ex[format], nativeOut(d.firopt, format), scale);
        check(diff.length === 0, `${d.name}: the ${format} export is firopt's --format ${format} (${diff.slice(0, 3).join('; ')})`);
      }
      // The Python script's request, designed by firopt, is this design; the script is Python.
      const requestFile = path.join(opt.artefacts, `${d.name}.request.json`);
      fs.writeFileSync(requestFile, (/^request = r"""(.*)"""$/m.exec(ex.python) || ['', ''])[1]);
      check(nativeJson(['--request', requestFile]) === native, `${d.name}: the Python script's request is the design`);
      let compiles;
      try {
        execFileSync('python3', ['-c', 'import sys; compile(sys.stdin.read(), "snippet", "exec")'], { input: ex.python, stdio: ['pipe', 'ignore', 'pipe'] });
        compiles = true;
      } catch (e) {
        compiles = e.code === 'ENOENT' ? 'no python3 here' : String(e.stderr);
      }
      if (compiles === true || compiles !== 'no python3 here') check(compiles === true, `${d.name}: the Python script compiles (${compiles})`);
      // Each download holds its export.
      const downloads = await page.evaluate(async (kinds) => Promise.all(kinds.map(async (k) => (await fetch(document.getElementById(`download-${k}`).href)).text())), Object.keys(ex));
      check(Object.values(ex).every((t, i) => downloads[i] === t), `${d.name}: each download holds its export`);
      // The link holds the design: opened in a new tab, it restores the form and the design.
      const link = await page.$eval('#export-link', (e) => e.href);
      const tab = await browser.newPage();
      tab.on('pageerror', (e) => errors.push(e.message));
      await tab.goto(link);
      await tab.evaluate(() => window.firdesign.ready);
      const restored = (await settled(tab)) === 'shown' && (await tab.$eval('#export-json', (e) => e.value)) === text;
      check(restored && JSON.stringify(await formValues(tab)) === JSON.stringify(await formValues(page)), `${d.name}: the link restores the form and the design`);
      await tab.close();
      const diff = differences(JSON.parse(text), JSON.parse(native), scale);
      check(diff.length === 0, `${d.name}: firopt's design (${diff.slice(0, 3).join('; ')})`);
      const api = await page.evaluate((args) => window.firdesign.firopt([...args, '--format', 'json']), d.firopt);
      check(api.out === text, `${d.name}: window.firdesign runs the form's design to the same bytes`);
      await page.screenshot({ path: path.join(opt.artefacts, `${d.name}.png`), fullPage: true });
      if (d.name === 'shaped_rising_passband') await checkShapedPlots(page, JSON.parse(text));
    }
    if (opt.check === 'same-doubles') return;

    // The copy buttons copy the exports; a link whose design cannot be read says so.
    const copied = await page.evaluate(() => {
      const got = [];
      Object.defineProperty(navigator, 'clipboard', { value: { writeText: async (t) => got.push(t) } });
      for (const k of ['c', 'json', 'csv', 'python']) document.getElementById(`copy-${k}`).click();
      return got.map((t, i) => t === document.getElementById(`export-${['c', 'json', 'csv', 'python'][i]}`).value && t !== '');
    });
    check(copied.length === 4 && copied.every(Boolean), `the copy buttons copy the exports (${copied})`);
    // A band edge dragged on the magnitude plot moves the band in the form and redesigns.
    const beforeDrag = JSON.parse(await page.$eval('#export-json', (e) => e.value));
    const grip = await (await page.$('#plot-magnitude .edge-handle[data-band="1"][data-edge="upper"]')).boundingBox();
    const [gx, gy] = [grip.x + grip.width / 2, grip.y + grip.height / 2];
    await page.mouse.move(gx, gy);
    await page.mouse.down();
    await page.mouse.move(gx + 30, gy, { steps: 5 });
    await page.mouse.up();
    const dragState = await settled(page);
    const moved = Number(await page.$eval('#band-1-upper', (e) => e.value));
    const dragged = JSON.parse(await page.$eval('#export-json', (e) => e.value));
    check(dragState === 'shown' && moved > beforeDrag.bands[0].upper && moved < beforeDrag.bands[1].lower,
      `the dragged edge moves the band's upper edge from ${beforeDrag.bands[0].upper} to ${moved} (${dragState})`);
    check(dragged.bands[0].upper === moved && dragged.coefficients.some((c, i) => c !== beforeDrag.coefficients[i]),
      `the dragged edge redesigns (band 1 ends at ${dragged.bands[0].upper})`);
    await page.screenshot({ path: path.join(opt.artefacts, 'dragged_edge.png'), fullPage: true });

    const bad = await browser.newPage();
    await bad.goto('file://' + path.resolve(opt.page) + '#request=not-a-design');
    await bad.evaluate(() => window.firdesign.ready);
    const badAlert = await bad.$eval('[role="alert"]', (e) => e.textContent);
    check(/could not be read/.test(badAlert), `a link whose design cannot be read says so ("${badAlert}")`);
    await bad.close();

    const unlabelled = await page.$$eval('input, select, textarea', (fields) =>
      fields.filter((e) => !e.id || !document.querySelector(`label[for="${e.id}"]`)).map((e) => e.id || e.outerHTML.slice(0, 60)));
    check(unlabelled.length === 0, `every field has its <label for> (${unlabelled.join(', ')})`);

    await checkLongDesign(page);
    await checkBadEdge(page);

    // load(request) fills the form and designs; a request firopt refuses rejects after the alert.
    const request = { taps: 'auto', fs: 48000, bands: [{ lower: 0, upper: 4000, desired: 1, ripple_db: 0.1 }, { lower: 6000, upper: 24000, desired: 0, atten_db: 80 }] };
    const loaded = await page.evaluate((s) => window.firdesign.load(s), request);
    const designed = await page.evaluate((s) => window.firdesign.design(s), request);
    check(JSON.stringify(loaded) === JSON.stringify(designed) && loaded.taps === 84, 'load(request) shows what design(request) gives');
    check(await page.$eval('#band-2-amount', (e) => e.value) === '80', 'load(request) fills the form');
    const refused = await page.evaluate((s) => window.firdesign.load(s).then(() => 'resolved', (e) => e.message), {
      taps: 31, bands: [{ lower: 0, upper: 0.3, desired: 1 }, { lower: 0.2, upper: 0.5, desired: 0 }],
    });
    const shownAlert = await page.$eval('[role="alert"]', (e) => e.textContent);
    check(refused !== 'resolved' && shownAlert !== '' && shownAlert.includes(refused.split('\n')[0].replace(/^firopt: /, '')),
      `overlapping bands: load rejects with firopt's words, shown in the alert ("${shownAlert}")`);
    // A bad expression is refused in firopt's words, naming the band.
    const shaped = await page.evaluate((s) => window.firdesign.design(s).then(() => 'designed', (e) => e.message), {
      taps: 31, bands: [{ lower: 0, upper: 0.2, desired: '1 + sinc(f' }, { lower: 0.3, upper: 0.5, desired: 0 }],
    });
    check(/band 1: VALUE "1 \+ sinc\(f": missing parenthesis/.test(shaped), `a bad expression is refused (${shaped})`);
    await checkNarrow(browser, errors);
    check(errors.length === 0, `no script error and no network request (${errors.join('; ')})`);
  } finally {
    await browser.close();
  }
}

main().then(
  () => {
    console.log(failures.length ? `${failures.length} failed` : 'all passed');
    process.exit(failures.length ? 1 : 0);
  },
  (e) => {
    console.error(e);
    process.exit(1);
  });
