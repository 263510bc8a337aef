// Runs the golden rows check built for wasm32-wasi under Node's WASI, with the folder of the
// golden files open to it as /cases; the program's exit code is this script's.
//   node --experimental-wasi-unstable-preview1 golden_rows_wasi.mjs PROGRAM.wasm CASES_FOLDER
// (Early releases of Node 18 want the flag; Debian's 18.20 and Node 20 accept it and need none.)
import { readFileSync } from "node:fs";
import { WASI } from "node:wasi";

const [wasmPath, casesFolder] = process.argv.slice(2);
const wasi = new WASI({
  version: "preview1",
  args: ["golden_rows_wasi", "/cases"],
  preopens: { "/cases": casesFolder },
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(wasmPath));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
