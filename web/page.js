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

function newControl(table, control) {
  let element;
  let box;
  switch (control.kind) {
    case "label":
      element = document.createElement("div");
      element.textContent = control.text;
      break;
    case "textbox":
      element = document.createElement("input");
      element.type = "text";
      element.value = control.text;
      element.readOnly = control.locked;
      element.spellcheck = false;
      element.autocomplete = "off";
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
  for (const label of area.querySelectorAll(".label:not([hidden])")) {
    label.style.transform = label.style.width = label.style.whiteSpace = "";
    if (getComputedStyle(label).position !== "absolute") continue;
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

// A modal box with the title, the text and OK; resolves when it closes.
function showMessage(title, text) {
  const dialog = document.createElement("dialog");
  dialog.className = "message";
  const heading = document.createElement("h2");
  heading.textContent = title;
  heading.id = `message-${Date.now()}-${Math.random().toString(36).slice(2)}`;
  const paragraph = document.createElement("p");
  paragraph.textContent = text;
  const ok = document.createElement("button");
  ok.type = "button";
  ok.textContent = "OK";
  ok.addEventListener("click", () => dialog.close());
  dialog.setAttribute("aria-labelledby", heading.id);
  dialog.append(heading, paragraph, ok);
  document.body.append(dialog);
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => {
      dialog.remove();
      resolve();
    });
    dialog.showModal();
    ok.focus();
  });
}

// --- The main window ---------------------------------------------------------------------------

function startMainWindow(core) {
  const inputBoxes = tables.inputBoxes.map((name) => control(main, name));
  const resultBoxes = tables.reportBoxes.map((name) => control(main, name));

  // The age warning first, as the window shows it; then all thirteen boxes or none.
  async function cmdCalcRisk_Click() {
    if (core.ageWarningDue(control(main, "txtAge").value)) {
      await showMessage(tables.messages.inputTitle, tables.messages.ageWarning);
    }
    const report = core.report(
      inputBoxes.map((box) => box.value),
      decimalSeparator(),
    );
    if (report.texts) {
      report.texts.forEach((text, i) => (resultBoxes[i].value = text));
    } else {
      await showMessage(tables.messages.inputTitle, report.message);
    }
  }
  control(main, "cmdCalcRisk").addEventListener("click", cmdCalcRisk_Click);
  control(main, "cmdVorlek").addEventListener("click", openVorlek);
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
  buildMenu({
    mAbout: () => showMessage(tables.messages.aboutTitle, tables.messages.aboutText),
    mPrint: () => window.print(),
    mExit: mExit_Click,
  });
  const core = await loadCore(decodeBase64(coreBytes));
  startMainWindow(core);
  startVorlek(core);
  // Tests and tools call the core as the page does.
  window.rizikoInfarktu = { core, decimalSeparator, readyAt: performance.now() };
  document.body.dataset.ready = "true";
  control(main, "txtName").focus();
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
