"""The web page in a real headless Chromium: results, messages, layout, exactness against the
native core, privacy, offline use, accessibility, printing and a phone's screen.

Run by CTest with the environment: KVO_WEB_DIR (the built page), KVO_WEB_TEXTS (the native
core's answers for generated field texts, one JSON object a line), KVO_AXE (axe.min.js),
KVO_CASES (tests/cases), KVO_WEB_SHOTS (optional: a folder for the screenshots)."""
import base64
import csv
import functools
import http.server
import json
import os
import pathlib
import re
import subprocess
import threading
import time

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WEB_DIR = pathlib.Path(os.environ["KVO_WEB_DIR"])
TABLES = json.loads(
    (WEB_DIR / "window-tables.js").read_text(encoding="utf-8").removeprefix("export default ").rstrip(";\n")
)
MAIN = TABLES["windows"]["Tavfram1"]
VORLEK = TABLES["windows"]["Vorlek"]
MESSAGES = TABLES["messages"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="module")
def server():
    handler = functools.partial(QuietHandler, directory=str(WEB_DIR))
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{httpd.server_address[1]}/"
    httpd.shutdown()


def new_browser(width=800, height=600, language="cs-CZ", flags=()):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                     f"--lang={language}", "--disable-dev-shm-usage", *flags]:
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_window_size(width, height)
    # The window size includes no browser frame in headless mode: set the viewport exactly.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
    return driver


def load(driver, url):
    driver.get(url)
    for _ in range(200):
        if driver.execute_script("return document.body.dataset.ready === 'true'"):
            return
        time.sleep(0.05)
    raise AssertionError("the page did not get ready: " + str(driver.get_log("browser")))


@pytest.fixture(scope="module")
def page(server):
    driver = new_browser()
    load(driver, server)
    yield driver
    driver.quit()


def control(driver, window, name):
    return driver.find_element(By.CSS_SELECTOR, f'[data-window="{window}"] [data-control="{name}"]')


def open_dialog_text(driver):
    return driver.execute_script(
        "const d = document.querySelector('dialog.message[open]');"
        "return d ? [d.querySelector('h2').textContent, d.querySelector('p').textContent] : null")


def close_dialog(driver):
    driver.find_element(By.CSS_SELECTOR, "dialog.message[open] button").click()


def next_message(driver, wait=0.5):
    """The message box that follows a closed one, once the page has gone on; None if none."""
    deadline = time.monotonic() + wait
    while (message := open_dialog_text(driver)) is None and time.monotonic() < deadline:
        time.sleep(0.02)
    return message


def type_into(driver, window, name, text):
    box = control(driver, window, name)
    box.clear()
    if text:
        box.send_keys(text)


def reset_results(driver):
    driver.execute_script(
        "for (const n of arguments[0]) document.querySelector("
        "`[data-window=Tavfram1] [data-control=${n}]`).value = 'untouched';", TABLES["reportBoxes"])


# --- The worked examples, typed into the fields --------------------------------------------

def worked_examples():
    with open(pathlib.Path(os.environ["KVO_CASES"]) / "worked_examples.csv", encoding="utf-8") as f:
        rows = [r for r in csv.DictReader(f) if r["txtProbCHD_3"] and r["chol_unit"] == "mg/dl"
                and (r["male_code"], r["female_code"]) == ("1", "2")]
    return [pytest.param(r, id=r["case"]) for r in rows]


FIELD_COLUMNS = ["age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"]


@pytest.mark.parametrize("case", worked_examples())
def test_worked_example(page, case):
    for box, column in zip(TABLES["inputBoxes"], FIELD_COLUMNS):
        type_into(page, "Tavfram1", box, case[column])
    control(page, "Tavfram1", "cmdCalcRisk").click()
    if (message := next_message(page, 0.2)) and message[1] == MESSAGES["ageWarning"]:
        close_dialog(page)
    assert next_message(page, 0.2) is None
    for box in ["txtProbCHD_3", "txtVorlek", "txtAge2"]:
        assert control(page, "Tavfram1", box).get_attribute("value") == case[box], box


# --- Messages ---------------------------------------------------------------------------------

MESSAGE_CASES = [
    # window, fields, button, expected message, whether the results are written
    ("Tavfram1", {"txtAge": "20"}, "cmdCalcRisk", (MESSAGES["inputTitle"], MESSAGES["ageWarning"]), True),
    ("Tavfram1", {"txtAge": "0"}, "cmdCalcRisk", (MESSAGES["inputTitle"], MESSAGES["ageWarning"]), False),
    ("Tavfram1", {"txtAge": "55", "txtChol": "99999"}, "cmdCalcRisk",
     (MESSAGES["inputTitle"], "Hodnota v poli Celkový cholesterol je mimo povolený rozsah (od -32768 do 32767)."), False),
    ("Tavfram1", {"txtAge": "55", "txtHDL": "abc"}, "cmdCalcRisk",
     (MESSAGES["inputTitle"], "Riziko nelze spočítat: HDL cholesterol musí být alespoň 1."), False),
    ("Vorlek", {"txtAge2": "19"}, "cmdAvgAge", (MESSAGES["ageTitle"], MESSAGES["ageMessage"]), False),
    ("Vorlek", {"txtAge2": "76"}, "cmdAvgAge", (MESSAGES["ageTitle"], MESSAGES["ageMessage"]), False),
]


@pytest.mark.parametrize("window,fields,button,expected,written", MESSAGE_CASES)
def test_message(page, window, fields, button, expected, written):
    if window == "Vorlek":
        page.execute_script("document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
    else:
        for box, text in zip(TABLES["inputBoxes"], ["55", "1", "240", "45", "1", "130", "0", "0"]):
            type_into(page, window, box, text)
    for box, text in fields.items():
        type_into(page, window, box, text)
    reset_results(page)
    control(page, window, button).click()
    assert next_message(page) == list(expected)
    close_dialog(page)
    # Any further message is the report's own; the age warning never stops the report.
    if message := next_message(page):
        close_dialog(page)
        assert not written, message
    values = [control(page, "Tavfram1", b).get_attribute("value") for b in TABLES["reportBoxes"]]
    if window == "Tavfram1":
        assert all(v != "untouched" for v in values) if written else all(v == "untouched" for v in values)


def test_infarct_age_window_converts(page):
    page.execute_script("document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
    assert page.execute_script("return document.getElementById('vorlek').open")
    type_into(page, "Vorlek", "txtProb", "0.5")
    control(page, "Vorlek", "cmdVorlek").click()
    assert control(page, "Vorlek", "txtVorlek").get_attribute("value") == "37,0"
    control(page, "Vorlek", "optMale").click()
    type_into(page, "Vorlek", "txtAge2", "20")
    control(page, "Vorlek", "cmdAvgAge").click()
    assert control(page, "Vorlek", "txtAverageRisk").get_attribute("value") == ",1 %"
    page.execute_script("document.getElementById('vorlek').close()")


def test_menu_by_access_keys(page):
    """Alt+D opens Další; I shows the information box; E ends, or says the tab can be closed."""
    control(page, "Tavfram1", "txtName").send_keys(Keys.ALT, "d")
    page.switch_to.active_element.send_keys("i")
    assert next_message(page) == [MESSAGES["aboutTitle"], MESSAGES["aboutText"]]
    close_dialog(page)
    control(page, "Tavfram1", "txtName").send_keys(Keys.ALT, "d")
    page.switch_to.active_element.send_keys("e")
    time.sleep(0.3)
    status = page.find_element(By.ID, "status").text
    assert "kartu" in status and status.count("\n") == 0


@pytest.mark.parametrize("language,separator", [("cs-CZ", ","), ("sk-SK", ","), ("de-DE", ","), ("en-US", ".")])
def test_separator_follows_the_browser_language(server, language, separator):
    driver = new_browser(language=language)
    try:
        load(driver, server)
        control(driver, "Tavfram1", "cmdCalcRisk").click()
        assert control(driver, "Tavfram1", "txtProbCHD_3").get_attribute("value") == f"19{separator}2 %"
    finally:
        driver.quit()


def test_without_webassembly_one_czech_sentence(server):
    driver = new_browser()
    try:
        # A browser without WebAssembly, as far as the page can tell.
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete globalThis.WebAssembly;"})
        driver.get(server)
        time.sleep(1)
        notice = driver.find_element(By.ID, "no-wasm")
        assert notice.is_displayed() and "WebAssembly" in notice.text
        assert driver.execute_script("return document.body.dataset.ready") is None
    finally:
        driver.quit()


# --- Layout and Tab order -------------------------------------------------------------------------

def control_table(name):
    """The window's controls as tests/cases/NAME transcribes them, independently of the page's
    own tables: (name, [left, top, width, height] in CSS pixels, hidden)."""
    with open(pathlib.Path(os.environ["KVO_CASES"]) / name, encoding="utf-8") as f:
        return [(r["name"], [int(r[k]) / 15 for k in ("left", "top", "width", "height")],
                 "hidden" in r["settings"].split()) for r in csv.DictReader(f)]


@pytest.mark.parametrize("window, table", [(MAIN, "tavfram1_controls.csv"),
                                           (VORLEK, "vorlek_controls.csv")],
                         ids=["Tavfram1", "Vorlek"])
def test_layout_matches_the_table(page, window, table):
    if window is VORLEK:
        page.execute_script("document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
    boxes = page.execute_script(
        """const area = document.querySelector(`[data-window="${arguments[0]}"]`);
        const origin = area.getBoundingClientRect();
        const out = {};
        for (const box of area.querySelectorAll('[data-box]')) {
          if (box.hidden) continue;
          const r = box.getBoundingClientRect();
          out[box.dataset.box] = [r.left - origin.left, r.top - origin.top, r.width, r.height];
        }
        out[''] = [0, 0, origin.width, origin.height];
        return out;""", window["name"])
    assert boxes[""] == pytest.approx([0, 0, window["width"], window["height"]], abs=1)
    for name, place, hidden in control_table(table):
        assert (name in boxes) != hidden, name
        if not hidden:
            assert boxes[name] == pytest.approx(place, abs=1), name
    page.execute_script("document.getElementById('vorlek').close()")


@pytest.mark.parametrize("window", [MAIN, VORLEK], ids=["Tavfram1", "Vorlek"])
def test_tab_order_is_the_windows(page, window):
    if window is VORLEK:
        page.execute_script("document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
    # Of the two options, the Tab key stops at the selected one, Female at load.
    expected = [name for name in window["tabOrder"] if name != "optMale"]
    control(page, window["name"], expected[0]).click()
    visited = [expected[0]]
    for _ in expected[1:]:
        page.switch_to.active_element.send_keys(Keys.TAB)
        visited.append(page.switch_to.active_element.get_attribute("data-control"))
    assert visited == expected
    page.execute_script("document.getElementById('vorlek').close()")


def test_accessible_names_are_the_windows(page):
    for window in [MAIN, VORLEK]:
        for entry in window["names"]:
            element = control(page, window["name"], entry["control"])
            name = element.get_attribute("alt") if element.tag_name == "img" else element.get_attribute("aria-label")
            assert name == entry["name"], entry["control"]


# --- Exactness: generated field texts through the page's function -------------------------------

def test_generated_texts_match_the_native_core(page):
    cases = [json.loads(line) for line in
             pathlib.Path(os.environ["KVO_WEB_TEXTS"]).read_text(encoding="utf-8").splitlines()]
    assert len(cases) >= 2000
    got = page.execute_script(
        """const core = window.rizikoInfarktu.core;
        return arguments[0].map((c) => {
          const r = core.report(c.fields, ',');
          return {ageWarning: core.ageWarningDue(c.fields[0]), texts: r.texts ?? null, message: r.message ?? null};
        });""", cases)
    faults = [(c, g) for c, g in zip(cases, got)
              if (g["ageWarning"], g["texts"], g["message"]) != (c["ageWarning"], c.get("texts"), c.get("message"))]
    assert not faults[:3], f"{len(faults)} of {len(cases)} differ"
    assert not any("NaN" in t or "undefined" in t for g in got for t in (g["texts"] or []))


# --- Privacy, offline, accessibility, print, phone -----------------------------------------------

def test_no_request_leaves_the_page(server):
    driver = new_browser()
    try:
        load(driver, server)
        control(driver, "Tavfram1", "cmdCalcRisk").click()
        urls = [json.loads(e["message"])["message"]["params"]["request"]["url"]
                for e in driver.get_log("performance")
                if json.loads(e["message"])["message"]["method"] == "Network.requestWillBeSent"]
        strangers = [u for u in urls if not (u.startswith(server) or u.startswith("data:"))]
        assert urls and not strangers
        csp = driver.execute_script(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        assert "connect-src 'none'" in csp and "'unsafe-inline'" not in csp
        # A blocked request or script would show as an error in the console.
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        assert not errors
    finally:
        driver.quit()


def test_works_offline_on_the_second_visit(server):
    driver = new_browser()
    try:
        load(driver, server)
        driver.execute_script("return navigator.serviceWorker.ready.then(() => true)")
        load(driver, server)
        assert driver.execute_script("return navigator.serviceWorker.controller !== null")
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        load(driver, server)
        control(driver, "Tavfram1", "cmdCalcRisk").click()
        assert control(driver, "Tavfram1", "txtProbCHD_3").get_attribute("value") == "19,2 %"
    finally:
        driver.quit()


def contrast_of_captions(driver):
    return driver.execute_script(
        """function rgb(text) { return text.match(/[\\d.]+/g).map(Number); }
        function luminance([r, g, b]) {
          const c = [r, g, b].map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
          return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        }
        function background(element) {
          for (let e = element; e; e = e.parentElement) {
            const c = rgb(getComputedStyle(e).backgroundColor);
            if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
          }
          return [255, 255, 255];
        }
        const out = {};
        for (const label of document.querySelectorAll('.client-area .label:not([hidden]), .client-area button:not([hidden]), .client-area label.option')) {
          const a = luminance(rgb(getComputedStyle(label).color)), b = luminance(background(label));
          out[label.dataset.box] = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        }
        return out;""")


@pytest.mark.parametrize("scheme", ["light", "dark"])
def test_accessibility_and_captions(page, scheme):
    """axe-core on the whole page, then on the infarct-age window over it, which covers part of
    the main window; and every caption's contrast."""
    axe = pathlib.Path(os.environ["KVO_AXE"]).read_text(encoding="utf-8")
    page.execute_cdp_cmd("Emulation.setEmulatedMedia",
                         {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
    page.execute_script(axe)
    for context in ["document", "document.getElementById('vorlek')"]:
        if context != "document":
            page.execute_script(
                "document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
        result = page.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            f"axe.run({context}, {{runOnly: {{type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}}}})"
            ".then((r) => done(r.violations.map((v) => [v.id, v.nodes.map((n) => n.target)])));")
        assert result == [], context
    for name, ratio in contrast_of_captions(page).items():
        assert ratio >= (3 if name == "Label3" else 4.5), (name, ratio)
    page.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    page.execute_script("document.getElementById('vorlek').close()")


def test_prints_on_one_page(page, tmp_path):
    # The print layout follows the paper, not an emulated screen.
    page.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    pdf = page.execute_cdp_cmd("Page.printToPDF", {"printBackground": True})
    path = tmp_path / "page.pdf"
    path.write_bytes(base64.b64decode(pdf["data"]))
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    assert re.search(r"^Pages:\s+1$", info, re.MULTILINE), info
    text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, check=True).stdout
    assert "Jaké máte riziko" in text and "Další" not in text


def test_phone_has_no_sideways_scroll(server):
    driver = new_browser(360, 640)
    try:
        load(driver, server)
        control(driver, "Tavfram1", "cmdCalcRisk").click()
        width = driver.execute_script("return document.documentElement.scrollWidth")
        assert width <= 360
        sizes = driver.execute_script(
            "return [...document.querySelectorAll('[data-window=Tavfram1] .control:not([hidden])')]"
            ".map((e) => parseFloat(getComputedStyle(e).fontSize))")
        assert min(sizes) >= 14
        viewport = driver.execute_script("return document.querySelector('meta[name=viewport]').content")
        assert "user-scalable=no" not in viewport and "maximum-scale" not in viewport
        if shots := os.environ.get("KVO_WEB_SHOTS"):
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 360, "height": 1400, "deviceScaleFactor": 1, "mobile": False})
            driver.save_screenshot(str(pathlib.Path(shots) / "web-page-phone.png"))
    finally:
        driver.quit()


def test_screenshot(page):
    if shots := os.environ.get("KVO_WEB_SHOTS"):
        load(page, page.current_url)
        control(page, "Tavfram1", "cmdCalcRisk").click()
        page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                             {"width": 660, "height": 480, "deviceScaleFactor": 1, "mobile": False})
        page.save_screenshot(str(pathlib.Path(shots) / "web-page.png"))
