// The .wasm alone against the native core: every row of the reference file (inputs, status and
// ten values from the native ReportRows) must come out with the same status and the same bits.
//   node wasm_rows_test.mjs CORE.js CORE.wasm ROWS.bin
import { readFileSync } from "node:fs";

const [corePath, wasmPath, rowsPath] = process.argv.slice(2);
// A data URL, so that Node 18 loads the page's module whatever its file name says.
const source = readFileSync(corePath, "utf8");
const { loadCore } = await import("data:text/javascript," + encodeURIComponent(source));
const core = await loadCore(readFileSync(wasmPath));

const rows = readFileSync(rowsPath);
const rowBytes = 8 * 8 + 4 + 10 * 4;
const view = new DataView(rows.buffer, rows.byteOffset, rows.byteLength);
let faults = 0;
const count = rows.byteLength / rowBytes;
for (let r = 0; r < count; ++r) {
  const at = r * rowBytes;
  const inputs = Array.from({ length: 8 }, (_, i) => view.getFloat64(at + 8 * i, true));
  const status = view.getUint32(at + 64, true);
  const got = core.reportRow(inputs);
  const gotBits = new Uint32Array(got.values.buffer);
  let same = got.status === status;
  for (let v = 0; v < 10 && same; ++v) {
    const expected = view.getUint32(at + 68 + 4 * v, true);
    // Any NaN is missing; elsewhere every bit counts.
    const bothNaN = Number.isNaN(got.values[v]) && Number.isNaN(view.getFloat32(at + 68 + 4 * v, true));
    same = bothNaN || gotBits[v] === expected;
  }
  if (!same && ++faults <= 5) {
    console.error(`row ${r} ${JSON.stringify(inputs)}: status ${got.status} vs ${status},`,
                  `values ${Array.from(got.values)}`);
  }
}
if (count < 1 || faults > 0) {
  console.error(`${faults} of ${count} rows differ from the native core`);
  process.exit(1);
}
console.log(`${count} rows bit-identical to the native core`);
