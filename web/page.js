// The page: both windows built from the windows' own tables, their commands run by the core.
// This module holds no rule of the program: texts, places and messages come from the tables and
// every result from the core.
import tables from "./window-tables.js";
import coreBytes from "./core-wasm.js";
import { loadCore } from "./core.js";

const main = tables.windows.Tavfram1;
const vorlek = tables.windows.Vorlek;

// The decimal separator of the browser's language, as Qt takes the locale's.
function decimalSeparator() {
  const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
  return parts.find((part) => part.type === "decimal")?.value ?? ".";
}

function decodeBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// --- Building a window from its table -------------------------------------------------------

function controlId(table, name) {
  return `${table.name}-${name}`;
}

// A caption with its access key: "&Další" shows "Další" with the D underlined.
function captionNodes(caption) {
  const at = caption.indexOf("&");
  if (at < 0 || at + 1 >= caption.length) return { nodes: [caption], key: null };
  const key = caption[at + 1];
  const underlined = document.createElement("u");
  underlined.textContent = key;
  return { nodes: [caption.slice(0, at), underlined, caption.slice(at + 2)], key };
}

// A field: a coded one offers only its codes; a result wraps its text where the screen is
// narrow; a number field brings up the keyboard with digits and a decimal separator.
function newTextBox(control) {
  let element;
  const choices = tables.choices[control.name];
  if (choices) {
    element = document.createElement("select");
    for (const choice of choices) element.append(new Option(choice.caption, choice.value));
  } else if (control.locked) {
    element = document.createElement("textarea");
    element.rows = 1;
    element.readOnly = true;
  } else {
    element = document.createElement("input");
    element.type = "text";
    if (control.name !== "txtName") element.inputMode = "decimal";
    element.autocomplete = "off";
  }
  element.spellcheck = false;
  element.value = control.text;
  return element;
}

function newControl(table, control) {
  let element;
  let box;
  switch (control.kind) {
    case "label":
      element = document.createElement("div");
      element.textContent = control.text;
      break;
    case "textbox":
      element = newTextBox(control);
      break;
    case "button":
      element = document.createElement("button");
      element.type = "button";
      element.textContent = control.text;
      break;
    case "option": {
      element = document.createElement("input");
      element.type = "radio";
      element.name = `${table.name}-option`;
      box = document.createElement("label");
      box.append(element, document.createTextNode(control.text));
      break;
    }
    case "picture":
      element = document.createElement("img");
      element.src = control.text.replace(/^:\//, "");
      element.alt = "";
      break;
  }
  element.id = controlId(table, control.name);
  element.dataset.control = control.name;
  if (!control.tabStop) element.tabIndex = -1;
  box ??= element;
  box.classList.add("control", control.kind);
  box.dataset.box = control.name;
  if (control.hidden) box.hidden = true;
  return box;
}

// The order of reading and of the Tab key: the Tab stops in the window's order, each after the
// labels that name it, then the results, column by column, each after its labels.
function readingOrder(table) {
  const labelsOf = new Map(table.names.map((entry) => [entry.control, entry.labels]));
  const tabIndex = new Map(table.tabOrder.map((name, i) => [name, i]));
  const place = (control) => {
    if (control.kind === "picture") return [0, control.top, control.left];
    if (tabIndex.has(control.name)) return [1, tabIndex.get(control.name), 0];
    return [2, control.left, control.top];
  };
  const placed = new Map();
  for (const control of table.controls) {
    if (control.kind === "label") continue;
    placed.set(control.name, place(control));
  }
  for (const control of table.controls) {
    if (control.kind !== "label") continue;
    // Before the first control it names, in the order in which its name reads the labels.
    const owner = [...labelsOf].find(([, labels]) => labels.includes(control.name));
    const ownerPlace = owner ? placed.get(owner[0]) : [0, control.top, control.left];
    const order = owner ? owner[1].indexOf(control.name) - owner[1].length : -1;
    placed.set(control.name, [...ownerPlace.slice(0, 3), order]);
  }
  const compare = (a, b) => {
    const x = placed.get(a.name);
    const y = placed.get(b.name);
    for (let i = 0; i < 4; ++i) if ((x[i] ?? 0) !== (y[i] ?? 0)) return (x[i] ?? 0) - (y[i] ?? 0);
    return 0;
  };
  return [...table.controls].sort(compare);
}

function buildWindow(table, area) {
  area.dataset.window = table.name;
  area.classList.add("client-area");
  for (const control of readingOrder(table)) area.append(newControl(table, control));
  for (const entry of table.names) {
    const element = area.querySelector(`[data-control="${entry.control}"]`);
    if (element.tagName === "IMG") {
      element.alt = entry.name;
    } else {
      element.setAttribute("aria-label", entry.name);
    }
    // The field carries its labels' words, so a screen reader skips the labels themselves; a
    // click on a label goes to its field.
    for (const labelName of entry.labels) {
      const label = area.querySelector(`[data-control="${labelName}"]`);
      label.setAttribute("aria-hidden", "true");
      if (element.tagName !== "IMG") label.addEventListener("click", () => element.focus());
    }
    if (entry.description) {
      const description = document.createElement("span");
      description.id = `${element.id}-description`;
      description.className = "description";
      description.textContent = entry.description;
      area.append(description);
      element.setAttribute("aria-describedby", description.id);
    }
  }
  return area;
}

function control(table, name) {
  return document.getElementById(controlId(table, name));
}

// Narrows a placed caption that its box cannot hold, as the window narrows its font: the boxes
// were sized for a narrower face than the one at hand.
function fitCaptions(area) {
  const labels = area.querySelectorAll(".label:not([hidden])");
  for (const label of labels) label.style.transform = label.style.width = label.style.whiteSpace = "";
  // The one-column layout wraps its captions instead; one look at the area, not one per label.
  if (getComputedStyle(area).position !== "relative") return;
  for (const label of labels) {
    if (label.scrollHeight <= label.clientHeight + 1 && label.scrollWidth <= label.clientWidth + 1) {
      continue;
    }
    const width = label.clientWidth;
    label.style.whiteSpace = "nowrap";
    const needed = label.scrollWidth;
    if (needed <= width) continue;
    label.style.width = `${needed}px`;
    label.style.transformOrigin = "left top";
    label.style.transform = `scaleX(${width / needed})`;
  }
}

// --- Message boxes ----------------------------------------------------------------------------

let messageCount = 0;

// A modal box with the title, the text and OK; resolves when it closes, and gives the focus to
// `returnTo` (by default where it was).
function showMessage(title, text, returnTo = document.activeElement) {
  const dialog = document.createElement("dialog");
  dialog.className = "message";
  const id = `message-${++messageCount}`;
  const heading = document.createElement("h2");
  heading.textContent = title;
  heading.id = `${id}-title`;
  const paragraph = document.createElement("p");
  paragraph.textContent = text;
  paragraph.id = `${id}-text`;
  const ok = document.createElement("button");
  ok.type = "button";
  ok.textContent = "OK";
  ok.addEventListener("click", () => dialog.close());
  dialog.setAttribute("aria-labelledby", heading.id);
  dialog.setAttribute("aria-describedby", paragraph.id);
  dialog.append(heading, paragraph, ok);
  document.body.append(dialog);
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => {
      dialog.remove();
      returnTo?.focus?.();
      resolve();
    });
    dialog.showModal();
    ok.focus();
  });
}

// --- The main window ---------------------------------------------------------------------------

const SVG = "http://www.w3.org/2000/svg";

function element(id) {
  return document.getElementById(id);
}

function cholUnit() {
  return element("cholUnit").value;
}

// The unit's name beside the fields' labels (on the phone) and in the fields' names.
function showUnits() {
  const units = tables.fieldUnits[cholUnit()];
  for (const entry of main.names) {
    const unit = units[entry.control];
    if (unit === undefined) continue;
    const field = control(main, entry.control);
    field.setAttribute("aria-label", unit ? `${entry.name} (${unit})` : entry.name);
    for (const labelName of entry.labels) {
      const label = control(main, labelName);
      if (unit) label.dataset.unit = unit;
    }
  }
}

function accessibleName(name) {
  return main.names.find((entry) => entry.control === name)?.name ?? name;
}

// A hundred figures in ten rows, the first `marked` of them in colour.
function drawIconArray(marked, sentence) {
  const svg = element("iconArray");
  svg.replaceChildren();
  svg.setAttribute("aria-label", sentence);
  for (let i = 0; i < 100; ++i) {
    const figure = document.createElementNS(SVG, "g");
    figure.setAttribute("transform", `translate(${(i % 10) * 20} ${Math.floor(i / 10) * 22})`);
    figure.dataset.marked = String(i < marked);
    const head = document.createElementNS(SVG, "circle");
    head.setAttribute("cx", "10");
    head.setAttribute("cy", "5");
    head.setAttribute("r", "4");
    const body = document.createElementNS(SVG, "path");
    body.setAttribute("d", "M3 20v-6a7 6 0 0 1 14 0v6z");
    figure.append(head, body);
    svg.append(figure);
  }
}

function definitionRows(list, rows) {
  list.replaceChildren();
  for (const [term, value] of rows) {
    const dt = document.createElement("dt");
    dt.textContent = term;
    const dd = document.createElement("dd");
    dd.textContent = value;
    list.append(dt, dd);
  }
}

function showWhatIfs(whatIfs) {
  const list = element("whatIf");
  list.replaceChildren();
  for (const row of whatIfs) {
    const item = document.createElement("li");
    item.dataset.what = row.what;
    const caption = document.createElement("span");
    caption.className = "what";
    caption.textContent = `${row.caption}: `;
    const risk = document.createElement("strong");
    risk.textContent = row.risk;
    item.append(caption, risk, ` (${row.difference})`);
    list.append(item);
  }
  list.hidden = whatIfs.length === 0;
  element("what-if-none").hidden = whatIfs.length !== 0;
}

// The report for the printout and the clipboard: the same words in reading order.
function fillPrintReport(fieldTexts, report) {
  const name = control(main, "txtName").value.trim();
  const when = new Intl.DateTimeFormat("cs-CZ", { dateStyle: "long", timeStyle: "short" });
  element("report-when").textContent =
    (name ? `Jméno: ${name}. ` : "") + `Datum: ${when.format(new Date())}`;
  const units = tables.fieldUnits[cholUnit()];
  const ageEcho = report.texts[tables.reportBoxes.indexOf("txtAge2")].trim();
  definitionRows(
    element("report-inputs"),
    tables.inputBoxes.map((box, i) => {
      const field = control(main, box);
      let value = field.tagName === "SELECT" ? field.selectedOptions[0].text : fieldTexts[i].trim();
      if (box === "txtAge") value = ageEcho;
      else if (units[box]) value += ` ${units[box]}`;
      return [tables.fieldNames[box], value];
    }),
  );
  const shown = tables.reportBoxes.filter((box) => box !== "txtAge2" && box !== "txtCHDRisk");
  definitionRows(
    element("report-results"),
    shown.map((box) => [accessibleName(box), report.texts[tables.reportBoxes.indexOf(box)].trim()]),
  );
  element("report-sentence").textContent = report.sentence;
  element("report-note").textContent = report.note;
  const whatIfList = element("report-what-if");
  whatIfList.replaceChildren(
    ...report.whatIfs.map((row) => {
      const item = document.createElement("li");
      item.textContent = `Co kdyby – ${row.caption}: ${row.risk} (${row.difference})`;
      return item;
    }),
  );
  element("report-method").textContent =
    `${element("citation").textContent} ${element("purpose").textContent}`;
}

function reportText() {
  const lines = [];
  for (const node of element("report").querySelectorAll("h1, h2, p, dt, li")) {
    const text = node.textContent.trim();
    if (!text) continue;
    if (node.tagName === "DT") lines.push(`${text}: ${node.nextElementSibling.textContent}`);
    else lines.push(text);
  }
  return lines.join("\n");
}

function showResult(fieldTexts, report) {
  const riskText = report.texts[tables.reportBoxes.indexOf("txtProbCHD_3")];
  element("resultRisk").textContent = riskText;
  element("person-sentence").textContent = report.sentence;
  drawIconArray(report.marked, report.sentence);
  const note = element("age-note");
  note.textContent = report.note;
  note.hidden = !report.note;
  const text = (box) => report.texts[tables.reportBoxes.indexOf(box)].trim();
  definitionRows(element("comparison"), [
    [accessibleName("txtProbCHD_5"), text("txtProbCHD_5")],
    [accessibleName("txtProbCHD_6"), text("txtProbCHD_6")],
    [accessibleName("txtVorlek"), text("txtVorlek")],
  ]);
  showWhatIfs(report.whatIfs);
  fillPrintReport(fieldTexts, report);
  element("share-box").hidden = true;
  const section = element("resultSection");
  section.hidden = false;
  section.scrollIntoView({ block: "start", behavior: "instant" });
  element("live").textContent =
    `${element("risk-caption").textContent} ${riskText}. ${report.sentence} ${report.note}`.trim();
}

function fieldTexts() {
  return tables.inputBoxes.map((name) => control(main, name).value);
}

let lastReport = null;

function startMainWindow(core) {
  const resultBoxes = tables.reportBoxes.map((name) => control(main, name));

  // All thirteen boxes and the result section, or none of them and a message.
  async function cmdCalcRisk_Click() {
    const texts = fieldTexts();
    const report = core.formReport(texts, cholUnit(), decimalSeparator(), resultBoxes.length);
    if (report.texts) {
      report.texts.forEach((text, i) => (resultBoxes[i].value = text));
      lastReport = report;
      showResult(texts, report);
      return true;
    }
    const returnTo = report.focus === "cholUnit" ? element("cholUnit") : control(main, report.focus);
    await showMessage(report.title, report.message, returnTo);
    return false;
  }
  control(main, "cmdCalcRisk").addEventListener("click", cmdCalcRisk_Click);
  control(main, "cmdVorlek").addEventListener("click", openVorlek);
  // Enter in a field computes, as the button does.
  element("main-area").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.target.matches("input, select")) {
      event.preventDefault();
      cmdCalcRisk_Click();
    }
  });
  return cmdCalcRisk_Click;
}

// --- Copying and sharing -------------------------------------------------------------------------

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

function say(text) {
  element("live").textContent = text;
}

function startSharing() {
  element("copyReport").addEventListener("click", async () => {
    const copied = await copyText(reportText());
    say(copied ? "Výsledek je zkopírován do schránky." : "Výsledek se nepodařilo zkopírovat.");
  });
  element("shareLink").addEventListener("click", async () => {
    const values = new URLSearchParams();
    tables.inputBoxes.forEach((box, i) => values.set(box, fieldTexts()[i]));
    values.set("cholUnit", cholUnit());
    const url = new URL(location.href);
    url.hash = values.toString();
    const field = element("shareUrl");
    field.value = url.href;
    element("share-box").hidden = false;
    field.focus();
    field.select();
    // A phone offers its own ways to send the link; elsewhere it goes to the clipboard.
    if (navigator.share && matchMedia("(pointer: coarse)").matches) {
      navigator.share({ title: document.title, url: url.href }).catch(() => {});
      return;
    }
    const copied = await copyText(url.href);
    say(copied ? "Odkaz je zkopírován do schránky." : "Odkaz zkopírujte z pole pod tlačítky.");
  });
}

// A shared link's values fill the fields and compute; the fragment then leaves the address bar,
// so that a bookmark or the history keeps no values.
async function openSharedValues(compute) {
  const values = new URLSearchParams(location.hash.slice(1));
  if (!tables.inputBoxes.some((box) => values.has(box))) return;
  for (const box of tables.inputBoxes) {
    if (values.has(box)) control(main, box).value = values.get(box);
  }
  if (tables.cholUnits.includes(values.get("cholUnit"))) {
    element("cholUnit").value = values.get("cholUnit");
    showUnits();
  }
  history.replaceState(null, "", location.pathname + location.search);
  await compute();
}

// --- The infarct-age window ----------------------------------------------------------------------

function startVorlek(core) {
  const female = () => !control(vorlek, "optMale").checked;
  control(vorlek, "optFemale").checked = true;
  control(vorlek, "cmdVorlek").addEventListener("click", () => {
    const age = core.infarctAge(control(vorlek, "txtProb").value, female(), decimalSeparator());
    if (age !== null) {
      control(vorlek, "txtVorlek").value = age;
    } else {
      showMessage(tables.messages.ageTitle, tables.messages.percentMessage);
    }
  });
  control(vorlek, "cmdAvgAge").addEventListener("click", () => {
    const risk = core.averageRisk(control(vorlek, "txtAge2").value, female(), decimalSeparator());
    if (risk !== null) {
      control(vorlek, "txtAverageRisk").value = risk;
    } else {
      showMessage(tables.messages.ageTitle, tables.messages.ageMessage);
    }
  });
}

// The window loads afresh each time it opens, as the program's does.
function resetVorlek() {
  for (const entry of vorlek.controls) {
    if (entry.kind === "textbox") control(vorlek, entry.name).value = entry.text;
  }
  control(vorlek, "optFemale").checked = true;
}

function openVorlek() {
  const box = document.getElementById("vorlek");
  if (!box.open) {
    resetVorlek();
    box.show();
    fitCaptions(document.getElementById("vorlek-area"));
  }
  control(vorlek, "txtProb").focus();
}

// A window's caption bar moves it, by mouse, pen or touch.
function makeMovable(box, bar) {
  bar.addEventListener("pointerdown", (down) => {
    if (down.target.closest("button")) return;
    const start = { x: down.clientX - box.offsetLeft, y: down.clientY - box.offsetTop };
    bar.setPointerCapture(down.pointerId);
    const move = (event) => {
      box.style.left = `${Math.max(0, event.clientX - start.x)}px`;
      box.style.top = `${Math.max(0, event.clientY - start.y)}px`;
      box.style.margin = "0";
    };
    bar.addEventListener("pointermove", move);
    bar.addEventListener("pointerup", () => bar.removeEventListener("pointermove", move), {
      once: true,
    });
  });
}

// --- The menu ----------------------------------------------------------------------------------

function buildMenu(handlers) {
  const bar = document.getElementById("menubar");
  for (const menu of main.menus) {
    const { nodes, key } = captionNodes(menu.caption);
    const opener = document.createElement("button");
    opener.type = "button";
    opener.id = menu.name;
    opener.dataset.menu = menu.name;
    opener.append(...nodes);
    opener.setAttribute("aria-haspopup", "menu");
    opener.setAttribute("aria-expanded", "false");
    if (key) opener.setAttribute("aria-keyshortcuts", `Alt+${key}`);
    const list = document.createElement("div");
    list.setAttribute("role", "menu");
    list.id = `${menu.name}-items`;
    list.hidden = true;
    opener.setAttribute("aria-controls", list.id);
    const items = menu.items.map((item) => {
      const caption = captionNodes(item.caption);
      const button = document.createElement("button");
      button.type = "button";
      button.setAttribute("role", "menuitem");
      button.tabIndex = -1;
      button.dataset.menuItem = item.name;
      button.dataset.key = (caption.key ?? "").toLowerCase();
      button.append(...caption.nodes);
      button.addEventListener("click", () => {
        close();
        handlers[item.name]?.();
      });
      list.append(button);
      return button;
    });
    const open = () => {
      list.hidden = false;
      opener.setAttribute("aria-expanded", "true");
      items[0].focus();
    };
    const close = () => {
      list.hidden = true;
      opener.setAttribute("aria-expanded", "false");
    };
    opener.addEventListener("click", () => (list.hidden ? open() : close()));
    list.addEventListener("keydown", (event) => {
      const at = items.indexOf(document.activeElement);
      if (event.key === "Escape") {
        close();
        opener.focus();
      } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        const step = event.key === "ArrowDown" ? 1 : items.length - 1;
        items[(at + step) % items.length].focus();
      } else {
        items.find((item) => item.dataset.key === event.key.toLowerCase())?.click();
        return;
      }
      event.preventDefault();
    });
    list.addEventListener("focusout", (event) => {
      if (!list.contains(event.relatedTarget) && event.relatedTarget !== opener) close();
    });
    document.addEventListener("keydown", (event) => {
      if (key && event.altKey && event.key.toLowerCase() === key.toLowerCase()) {
        event.preventDefault();
        open();
      }
    });
    bar.append(opener, list);
  }
}

function mExit_Click() {
  window.close();
  // Browsers close only the tabs that a script opened; otherwise the user closes it.
  setTimeout(() => {
    document.getElementById("status").textContent = "Program je ukončen, kartu můžete zavřít.";
  }, 100);
}

// --- Start -------------------------------------------------------------------------------------

async function start() {
  if (typeof WebAssembly !== "object") {
    document.getElementById("no-wasm").hidden = false;
    return;
  }
  document.title = main.title;
  buildWindow(main, document.getElementById("main-area"));
  buildWindow(vorlek, document.getElementById("vorlek-area"));
  const fitAll = () => document.querySelectorAll(".client-area").forEach(fitCaptions);
  document.fonts.ready.then(fitAll);
  window.addEventListener("resize", fitAll);
  document.getElementById("vorlek-title").textContent = vorlek.title;
  document.getElementById("vorlek-close").addEventListener("click", () => {
    document.getElementById("vorlek").close();
  });
  makeMovable(document.getElementById("vorlek"), document.getElementById("vorlek-bar"));
  const unitChoice = element("cholUnit");
  for (const unit of tables.cholUnits) unitChoice.append(new Option(unit, unit));
  unitChoice.addEventListener("change", showUnits);
  showUnits();
  const core = await loadCore(decodeBase64(coreBytes));
  const compute = startMainWindow(core);
  startVorlek(core);
  startSharing();
  buildMenu({
    mAbout: () =>
      showMessage(tables.messages.aboutTitle, tables.messages.aboutText, element(main.menus[0].name)),
    // The printout is the report: computed first when there is none yet.
    mPrint: async () => {
      if (lastReport || (await compute())) window.print();
    },
    mExit: mExit_Click,
  });
  // Tests and tools call the core as the page does.
  window.rizikoInfarktu = { core, decimalSeparator, readyAt: performance.now() };
  document.body.dataset.ready = "true";
  control(main, "txtName").focus();
  await openSharedValues(compute);
}

if ("serviceWorker" in navigator && window.isSecureContext) {
  navigator.serviceWorker.register("sw.js").catch(() => {});
}

start().catch((error) => {
  // A browser that has WebAssembly but refuses to compile the core says the same.
  if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
    document.getElementById("no-wasm").hidden = false;
  } else {
    throw error;
  }
});
