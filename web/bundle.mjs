// Writes the page as one file: designer.html with the styles, uPlot, the engine's script (its
// wasm inside) with the worker's, and the page's script inlined.
//   node bundle.mjs PAGE_DIR ENGINE_JS UPLOT_DIST OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [pageDir, engineJs, uplotDist, out] = process.argv.slice(2);
const read = (p) => readFileSync(p, 'utf8');

// Inlined text must not end its element early: no "</script" or "</style", no "<!--".
function inline(text, tag, name) {
  const bad = [`</${tag}`, '<!--'].find((s) => text.toLowerCase().includes(s));
  if (bad) throw new Error(`${name} holds "${bad}": it cannot be inlined in <${tag}>`);
  return text;
}

const styles =
  `<style>\n${inline(read(join(uplotDist, 'uPlot.min.css')), 'style', 'uPlot.min.css')}\n</style>\n` +
  `<style>\n${inline(read(join(pageDir, 'designer.css')), 'style', 'designer.css')}\n</style>`;
const worker = inline(read(engineJs), 'script', engineJs) + '\n' + inline(read(join(pageDir, 'worker.js')), 'script', 'worker.js');
const scripts =
  `<script type="text/plain" id="worker-source">\n${worker}\n</script>\n` +
  `<script>\n${inline(read(join(uplotDist, 'uPlot.iife.min.js')), 'script', 'uPlot.iife.min.js')}\n</script>\n` +
  `<script>\n${inline(read(join(pageDir, 'designer.js')), 'script', 'designer.js')}\n</script>`;

let html = read(join(pageDir, 'designer.html'));
for (const [mark, text] of [['<!--@STYLES@-->', styles], ['<!--@SCRIPTS@-->', scripts]]) {
  if (!html.includes(mark)) throw new Error(`designer.html lacks ${mark}`);
  html = html.replace(mark, () => text);
}
writeFileSync(out, html);
