// The core, compiled to WebAssembly, behind a few small functions. Every number and text the
// page shows comes from here; this module only moves texts in and out of the module's memory.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The core writes to no file; its only imports serve the C library's error paths.
const ENOSYS = 52;
const wasiStubs = {
  fd_close: () => ENOSYS,
  fd_seek: () => ENOSYS,
  fd_write: () => ENOSYS,
  proc_exit: (code) => {
    throw new Error(`core exited with ${code}`);
  },
};

export async function loadCore(bytes) {
  const { instance } = await WebAssembly.instantiate(bytes, {
    wasi_snapshot_preview1: wasiStubs,
  });
  const core = instance.exports;
  core._initialize();

  // Writes texts as 32-bit little-endian lengths with their UTF-8 bytes.
  function putTexts(texts) {
    const encoded = texts.map((text) => encoder.encode(String(text)));
    const size = encoded.reduce((sum, bytes) => sum + 4 + bytes.length, 0);
    const at = core.kvo_input(size);
    const view = new DataView(core.memory.buffer, at, size);
    const memory = new Uint8Array(core.memory.buffer, at, size);
    let offset = 0;
    for (const bytes of encoded) {
      view.setUint32(offset, bytes.length, true);
      memory.set(bytes, offset + 4);
      offset += 4 + bytes.length;
    }
  }

  function takeTexts() {
    const at = core.kvo_output();
    const size = core.kvo_output_size();
    const view = new DataView(core.memory.buffer, at, size);
    const texts = [];
    for (let offset = 0; offset + 4 <= size; ) {
      const length = view.getUint32(offset, true);
      texts.push(decoder.decode(new Uint8Array(core.memory.buffer, at + offset + 4, length)));
      offset += 4 + length;
    }
    return texts;
  }

  return {
    // The thirteen texts in the order of writing, or the message why there are none.
    report(fieldTexts, separator) {
      putTexts([...fieldTexts, separator]);
      const ok = core.kvo_report();
      const texts = takeTexts();
      return ok === 1 ? { texts } : { message: texts[0] ?? "" };
    },
    // The form's report: the thirteen window texts, the person's sentence, the marked people
    // of 100, the age note and the what-if rows; or the message, its title and the control to
    // return to. `boxCount` is the number of the window's result boxes.
    formReport(fieldTexts, unit, separator, boxCount) {
      putTexts([...fieldTexts, unit, separator]);
      const ok = core.kvo_form_report();
      const texts = takeTexts();
      if (ok !== 1) {
        const [focus = "", title = "", message = ""] = texts;
        return { focus, title, message };
      }
      const count = boxCount + 3;
      const [sentence, marked, note] = texts.slice(count - 3, count);
      const whatIfs = [];
      for (let i = count; i + 4 <= texts.length; i += 4) {
        const [what, caption, risk, difference] = texts.slice(i, i + 4);
        whatIfs.push({ what, caption, risk, difference });
      }
      return { texts: texts.slice(0, count - 3), sentence, marked: Number(marked), note, whatIfs };
    },
    ageWarningDue(ageText) {
      putTexts([ageText]);
      return core.kvo_age_warning() === 1;
    },
    // The result's text, or null when the window shows its message instead.
    infarctAge(percentText, female, separator) {
      putTexts([percentText, separator]);
      return core.kvo_infarct_age(female ? 1 : 0) === 1 ? takeTexts()[0] : null;
    },
    averageRisk(ageText, female, separator) {
      putTexts([ageText, separator]);
      return core.kvo_average_risk(female ? 1 : 0) === 1 ? takeTexts()[0] : null;
    },
    // Eight numbers to the row's status code and its ten values (NaN unless ok).
    reportRow(numbers) {
      new Float64Array(core.memory.buffer, core.kvo_row_inputs(), 8).set(numbers);
      const status = core.kvo_report_row();
      const values = new Float32Array(core.memory.buffer, core.kvo_row_values(), 10).slice();
      return { status, values };
    },
  };
}
