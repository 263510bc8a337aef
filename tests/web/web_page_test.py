"""The web page in a real headless Chromium: results, messages, layout, exactness against the
native core, privacy, offline use, accessibility, printing and a phone's screen.

Run by CTest with the environment: KVO_WEB_DIR (the built page), KVO_WEB_TEXTS (the native
core's answers for generated field texts, one JSON object a line), KVO_AXE (axe.min.js),
KVO_CASES (tests/cases), KVO_LIGHTHOUSE (Lighthouse's command line), KVO_WEB_SHOTS (optional: a
folder for the screenshots)."""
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
    """OK, then the wait until the box has gone and given the focus back."""
    driver.find_element(By.CSS_SELECTOR, "dialog.message[open] button").click()
    for _ in range(50):
        if driver.execute_script("return !document.querySelector('dialog.message')"):
            return
        time.sleep(0.01)


def next_message(driver, wait=0.5):
    """The message box that follows a closed one, once the page has gone on; None if none."""
    deadline = time.monotonic() + wait
    while (message := open_dialog_text(driver)) is None and time.monotonic() < deadline:
        time.sleep(0.02)
    return message


def type_into(driver, window, name, text):
    box = control(driver, window, name)
    if box.tag_name == "select":
        # A coded field offers only its codes: any other text leaves no choice made.
        driver.execute_script("arguments[0].value = arguments[1]", box, text)
        return
    box.clear()
    if text:
        box.send_keys(text)


def choose_unit(driver, unit):
    driver.execute_script(
        "const c = document.getElementById('cholUnit'); c.value = arguments[0];"
        "c.dispatchEvent(new Event('change'));", unit)


def fill_form(driver, fields, unit="mg/dl"):
    choose_unit(driver, unit)
    for box, text in zip(TABLES["inputBoxes"], fields):
        type_into(driver, "Tavfram1", box, text)


def reset_results(driver):
    driver.execute_script(
        "for (const n of arguments[0]) document.querySelector("
        "`[data-window=Tavfram1] [data-control=${n}]`).value = 'untouched';", TABLES["reportBoxes"])


# --- The worked examples, typed into the fields --------------------------------------------

def worked_examples():
    with open(pathlib.Path(os.environ["KVO_CASES"]) / "worked_examples.csv", encoding="utf-8") as f:
        rows = [r for r in csv.DictReader(f) if r["window_rules"] == "FALSE"
                and (r["male_code"], r["female_code"]) == ("1", "2")]
    return [pytest.param(r, id=r["case"]) for r in rows]


FIELD_COLUMNS = ["age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"]


def percent_text(fraction):
    """A 10-year fraction of the table as the page shows it, e.g. "19,2 %"."""
    return f"{round(100 * float(fraction) + 1e-9, 1):.1f} %".replace(".", ",")


@pytest.mark.parametrize("case", worked_examples())
def test_worked_example(page, case):
    """The cases' inputs typed with a decimal comma, in their unit: the risk of the core's row
    function, which the batch tool, R and Python share, and the age echoed as it was used."""
    fill_form(page, [case[c].replace(".", ",") for c in FIELD_COLUMNS], case["chol_unit"])
    control(page, "Tavfram1", "cmdCalcRisk").click()
    assert next_message(page, 0.2) is None
    risk = control(page, "Tavfram1", "txtProbCHD_3").get_attribute("value")
    if case["txtProbCHD_3"] or case["p10"]:
        assert risk == (case["txtProbCHD_3"] or percent_text(case["p10"]))
    if case["txtVorlek"]:
        assert control(page, "Tavfram1", "txtVorlek").get_attribute("value") == case["txtVorlek"]
    used_age = round(float(case["age"]))  # halves to even, as the core rounds
    assert control(page, "Tavfram1", "txtAge2").get_attribute("value").split()[0] == str(used_age)


# --- Messages ---------------------------------------------------------------------------------

PERSON = ["60", "1", "247", "62", "0", "145", "0", "0"]

FORM_MESSAGE_CASES = [
    # fields changed from PERSON, unit, the field the title names, words of the message, focus
    ({"txtAge": ""}, "mg/dl", "txtAge", "Vyplňte", "txtAge"),
    ({"txtAge": "šedesát"}, "mg/dl", "txtAge", "číslo", "txtAge"),
    ({"txtHDL": "NA"}, "mg/dl", "txtHDL", "číslo", "txtHDL"),
    ({"txtSBP": "1e3"}, "mg/dl", "txtSBP", "číslo", "txtSBP"),
    ({"txtGender": "0"}, "mg/dl", "txtGender", "vyberte", "txtGender"),
    ({"txtChol": "6,4", "txtHDL": "1,6"}, "mg/dl", "txtChol", "mmol/l", "cholUnit"),
    ({"txtChol": "5,2", "txtHDL": "0,9"}, "mg/dl", "txtChol", "mmol/l", "cholUnit"),
    ({}, "mmol/l", "txtChol", "mg/dl", "cholUnit"),
    ({"txtAge": "0"}, "mg/dl", "txtAge", "alespoň 1", "txtAge"),
]


@pytest.mark.parametrize("changes,unit,field,words,focus", FORM_MESSAGE_CASES)
def test_form_message(page, changes, unit, field, words, focus):
    """A fault writes no result; its box's title names the field, its text is tied to the box,
    and the focus returns to the field, or to the unit's choice for values of the other unit."""
    fill_form(page, [changes.get(box, text) for box, text in zip(TABLES["inputBoxes"], PERSON)], unit)
    reset_results(page)
    control(page, "Tavfram1", "cmdCalcRisk").click()
    title, text = next_message(page)
    assert TABLES["fieldNames"][field] in title and words in text
    described = page.execute_script(
        "const d = document.querySelector('dialog.message[open]');"
        "return document.getElementById(d.getAttribute('aria-describedby')).textContent")
    assert described == text
    close_dialog(page)
    assert page.switch_to.active_element.get_attribute("data-control") == focus
    values = [control(page, "Tavfram1", b).get_attribute("value") for b in TABLES["reportBoxes"]]
    assert all(v == "untouched" for v in values)


def form_report(driver, fields, unit="mg/dl"):
    return driver.execute_script(
        "return window.rizikoInfarktu.core.formReport(arguments[0], arguments[1], ',', 13)",
        fields, unit)


def test_form_reads_lab_values_right(page):
    """6,4 and 1,6 mmol/l give what 247 and 62 mg/dl give; a point reads as a comma; the coded
    fields take only their codes; age 60,5 is used as 60 and echoed so."""
    in_mg = form_report(page, PERSON)
    in_mmol = form_report(page, ["60", "1", "6,4", "1,6", "0", "145", "0", "0"], "mmol/l")
    with_points = form_report(page, ["60", "1", "6.4", "1.6", "0", "145", "0", "0"], "mmol/l")
    assert in_mg["texts"][3] == "13,0 %"
    assert in_mmol["texts"] == in_mg["texts"] == with_points["texts"]
    for box, text in [("txtSmoking", "20"), ("txtGender", "0"), ("txtGender", "muž"),
                      ("txtDM", "TRUE"), ("txtLVH", "0,5"), ("txtAge", "NA")]:
        fields = [text if b == box else t for b, t in zip(TABLES["inputBoxes"], PERSON)]
        assert "texts" not in form_report(page, fields), (box, text)
    half = form_report(page, ["60,5"] + PERSON[1:])
    assert half["texts"] == in_mg["texts"] and half["texts"][11].startswith("60 let")


@pytest.mark.parametrize("age", ["19", "76"])
def test_infarct_age_window_message(page, age):
    page.execute_script("document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
    type_into(page, "Vorlek", "txtAge2", age)
    control(page, "Vorlek", "cmdAvgAge").click()
    assert next_message(page) == [MESSAGES["ageTitle"], MESSAGES["ageMessage"]]
    close_dialog(page)
    assert page.switch_to.active_element.get_attribute("data-control") == "cmdAvgAge"
    page.execute_script("document.getElementById('vorlek').close()")


def test_infarct_age_window_converts(page):
    page.execute_script("document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
    assert page.execute_script("return document.getElementById('vorlek').open")
    for text in ["0.5", "0,5", " 0,5 "]:  # the form's reading: a comma or a point alike
        page.execute_script("arguments[0].value = ''", control(page, "Vorlek", "txtVorlek"))
        type_into(page, "Vorlek", "txtProb", text)
        control(page, "Vorlek", "cmdVorlek").click()
        assert control(page, "Vorlek", "txtVorlek").get_attribute("value") == "37,0"
    type_into(page, "Vorlek", "txtProb", "0,5 %")
    control(page, "Vorlek", "cmdVorlek").click()
    assert next_message(page) == [MESSAGES["ageTitle"], MESSAGES["percentMessage"]]
    close_dialog(page)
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
    assert page.switch_to.active_element.get_attribute("id") == MAIN["menus"][0]["name"]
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
    """The windows' names, a field's unit added; each label read once, as its field's name."""
    choose_unit(page, "mmol/l")
    units = TABLES["fieldUnits"]["mmol/l"]
    for window in [MAIN, VORLEK]:
        for entry in window["names"]:
            element = control(page, window["name"], entry["control"])
            name = element.get_attribute("alt") if element.tag_name == "img" else element.get_attribute("aria-label")
            unit = units.get(entry["control"]) if window is MAIN else None
            assert name == (f"{entry['name']} ({unit})" if unit else entry["name"]), entry["control"]
            for label in entry["labels"]:
                assert control(page, window["name"], label).get_attribute("aria-hidden") == "true"
    choose_unit(page, "mg/dl")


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


AXE_TAGS = "['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice']"


def axe_violations(driver, context, window_layout=False):
    # The window's own layout keeps its boxes' places, which stand closer than 24 px.
    rules = "{'target-size': {enabled: false}}" if window_layout else "{}"
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        f"axe.run({context}, {{runOnly: {{type: 'tag', values: {AXE_TAGS}}}, rules: {rules}}})"
        ".then((r) => done(r.violations.map((v) => [v.id, v.nodes.map((n) => n.target)])));")


@pytest.mark.parametrize("scheme", ["light", "dark"])
@pytest.mark.parametrize("width", [360, 390, 412, 1366])
def test_accessibility_and_captions(server, width, scheme):
    """axe-core on the whole page with a result shown, then on the infarct-age window over it;
    and every caption's contrast."""
    driver = new_browser(width, 800)
    try:
        axe = pathlib.Path(os.environ["KVO_AXE"]).read_text(encoding="utf-8")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                               {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        load(driver, server)
        compute_person(driver)
        driver.execute_script(axe)
        window_layout = width >= MAIN["width"]
        assert axe_violations(driver, "document", window_layout) == []
        driver.execute_script(
            "document.querySelector('[data-window=Tavfram1] [data-control=cmdVorlek]').click()")
        assert axe_violations(driver, "document.getElementById('vorlek')", window_layout) == []
        for name, ratio in contrast_of_captions(driver).items():
            assert ratio >= (3 if name == "Label3" else 4.5), (name, ratio)
    finally:
        driver.quit()


def compute_person(driver, unit="mmol/l"):
    fields = ["60", "1", "6,4", "1,6", "1", "145", "0", "0"] if unit == "mmol/l" else PERSON
    fill_form(driver, fields, unit)
    type_into(driver, "Tavfram1", "txtName", "Jan Novák")
    control(driver, "Tavfram1", "cmdCalcRisk").click()
    assert next_message(driver, 0.2) is None


def word_boxes(pdf_path):
    """Each word of the PDF with its page and box, from pdftotext's layout."""
    xml = subprocess.run(["pdftotext", "-bbox", pdf_path, "-"], capture_output=True, text=True,
                         check=True).stdout
    words = []
    for page_number, page_xml in enumerate(xml.split("<page ")[1:]):
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)',
                             page_xml):
            words.append((page_number, *map(float, m.groups()[:4]), m.group(5)))
    return words


def overlapping(words):
    for i, a in enumerate(words):
        for b in words[i + 1:]:
            if (a[0] == b[0] and min(a[3], b[3]) - max(a[1], b[1]) > 1
                    and min(a[4], b[4]) - max(a[2], b[2]) > 1):
                return a, b
    return None


@pytest.mark.parametrize("width", [360, 1366])
def test_prints_a_report_for_the_file(server, tmp_path, width):
    """One A4 page of text in reading order: the name, today's date, the inputs with their
    units, the results and the method's citation; no button, and no two words on each other."""
    driver = new_browser(width, 800)
    try:
        load(driver, server)
        compute_person(driver)
        risk = control(driver, "Tavfram1", "txtProbCHD_3").get_attribute("value")
        today = driver.execute_script(
            "return new Intl.DateTimeFormat('cs-CZ', {dateStyle: 'long'}).format(new Date())")
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        pdf = driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69})
        path = tmp_path / "report.pdf"
        path.write_bytes(base64.b64decode(pdf["data"]))
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
        assert re.search(r"^Pages:\s+1$", info, re.MULTILINE), info
        text = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, check=True).stdout
        flat = " ".join(text.split())
        for expected in ["Jan Novák", today, "6,4 mmol/l", "1,6 mmol/l", "145 mm Hg", "60 let",
                         risk, "Anderson", "1991;121:293–298"]:
            assert expected in flat, expected
        for caption in ["Kopírovat", "Sdílet", "Výpočet možnosti KVO", "Jednotka"]:
            assert caption not in flat
        assert flat.index("Zadané hodnoty") < flat.index("Výsledky") < flat.index("Anderson")
        words = word_boxes(path)
        assert words and overlapping(words) is None
        fonts = subprocess.run(["pdffonts", path], capture_output=True, text=True, check=True).stdout
        assert "Type 3" not in fonts  # text, not a picture of the window
        if shots := os.environ.get("KVO_WEB_SHOTS"):
            subprocess.run(["pdftoppm", "-png", "-r", "60", "-singlefile", path,
                            str(pathlib.Path(shots) / f"web-printout-{width}")], check=True)
    finally:
        driver.quit()


def test_copies_the_same_report(server):
    driver = new_browser()
    try:
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": server.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        load(driver, server)
        compute_person(driver)
        driver.find_element(By.CSS_SELECTOR, '[data-control="copyReport"]').click()
        copied = driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.clipboard.readText().then(done, (e) => done('failed: ' + e))")
        risk = control(driver, "Tavfram1", "txtProbCHD_3").get_attribute("value")
        for expected in ["Jméno: Jan Novák", "Celkový cholesterol: 6,4 mmol/l", risk, "Anderson KM"]:
            assert expected in copied, expected
    finally:
        driver.quit()


# --- The result on phones and desktops -----------------------------------------------------------

VIEWPORTS = [
    # width, height, device scale (200 % zoom halves the CSS pixels), touch
    pytest.param(360, 740, 1, False, id="360x740"),
    pytest.param(320, 640, 1, False, id="320x640"),
    pytest.param(390, 844, 1, False, id="390x844"),
    pytest.param(412, 915, 1, False, id="412x915"),
    pytest.param(683, 384, 2, False, id="1366x768-zoom200"),
    pytest.param(740, 360, 1, True, id="740x360-touch"),
    pytest.param(1366, 768, 1, False, id="1366x768"),
]


def viewport_browser(width, height, scale, touch):
    driver = new_browser(width, height)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
    if touch:
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "pointer", "value": "coarse"}, {"name": "hover", "value": "none"}]})
    return driver


@pytest.mark.parametrize("width,height,scale,touch", VIEWPORTS)
def test_result_is_seen_heard_and_whole(server, width, height, scale, touch):
    """After the tap the risk lies in the viewport and the live region says it; no text of the
    result is cut; fields are big enough to tap; the page does not scroll sideways."""
    driver = viewport_browser(width, height, scale, touch)
    try:
        load(driver, server)
        compute_person(driver)
        time.sleep(0.2)
        risk = driver.find_element(By.CSS_SELECTOR, '[data-control="resultRisk"]')
        box = driver.execute_script("const r = arguments[0].getBoundingClientRect();"
                                    "return [r.top, r.bottom, innerHeight]", risk)
        assert 0 <= box[0] and box[1] <= box[2], box
        assert risk.text in driver.find_element(By.ID, "live").get_attribute("textContent")
        clipped = driver.execute_script(
            """return [...document.querySelectorAll(
                 '#resultSection *, #main-area .control:not([hidden]), #unit-bar *')]
               .filter((e) => e.getClientRects().length && !e.closest('svg')
                 && e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible')
               .map((e) => e.dataset.control || e.id || e.tagName)""")
        assert clipped == []
        assert driver.execute_script("return document.documentElement.scrollWidth") <= width
        narrow = driver.execute_script(
            "return getComputedStyle(document.querySelector('[data-window=Tavfram1]')).position") != "relative"
        assert narrow == (width < MAIN["width"] or touch)
        if narrow:
            heights = driver.execute_script(
                "return [...document.querySelectorAll('#main-area input, #main-area select, #cholUnit')]"
                ".filter((e) => e.getClientRects().length).map((e) => e.getBoundingClientRect().height)")
            assert min(heights) >= 24
            sizes = driver.execute_script(
                "return [...document.querySelectorAll('[data-window=Tavfram1] .control:not([hidden])')]"
                ".map((e) => parseFloat(getComputedStyle(e).fontSize))")
            assert min(sizes) >= 16
        if shots := os.environ.get("KVO_WEB_SHOTS"):
            driver.save_screenshot(str(pathlib.Path(shots) / f"web-result-{width}x{height}.png"))
    finally:
        driver.quit()


def test_text_follows_the_readers_font_size(server):
    driver = new_browser(360, 740)
    try:
        load(driver, server)
        driver.execute_script("document.documentElement.style.fontSize = '24px'")
        size = driver.execute_script(
            "return parseFloat(getComputedStyle("
            "document.querySelector('[data-window=Tavfram1] [data-control=txtAge]')).fontSize)")
        assert size >= 24
    finally:
        driver.quit()


def test_icon_array_and_what_if_rows(page):
    """100 figures, round(100 p10) of them marked; each what-if row is the report of the same
    person with that one input changed, and shown only where it lowers a factor."""
    fields = ["60", "1", "6,4", "1,6", "1", "145", "0", "0"]
    fill_form(page, fields, "mmol/l")
    control(page, "Tavfram1", "cmdCalcRisk").click()
    marks = page.execute_script(
        "return [...document.querySelectorAll('[data-control=iconArray] [data-marked]')]"
        ".map((e) => e.dataset.marked)")
    risk = page.find_element(By.CSS_SELECTOR, '[data-control="resultRisk"]').text
    percent = float(risk.split()[0].replace(",", "."))
    assert len(marks) == 100 and marks.count("true") == int(percent + 0.5)
    name = page.find_element(By.CSS_SELECTOR, '[data-control="iconArray"]').get_attribute("aria-label")
    assert name == page.find_element(By.ID, "person-sentence").text and "Ze 100 mužů" in name
    changed = {"nonSmoker": ("txtSmoking", "0"), "sbp120": ("txtSBP", "120"), "chol5": ("txtChol", "5")}
    rows = page.find_elements(By.CSS_SELECTOR, '[data-control="whatIf"] li')
    assert [r.get_attribute("data-what") for r in rows] == ["nonSmoker", "sbp120", "chol5"]
    for row in rows:
        box, value = changed[row.get_attribute("data-what")]
        direct = form_report(page, [value if b == box else t for b, t in zip(TABLES["inputBoxes"], fields)],
                             "mmol/l")
        assert direct["texts"][3] in row.text
    # A non-smoker at 120 with 5 mmol/l has nothing to lower.
    fill_form(page, ["60", "1", "5", "1,6", "0", "120", "0", "0"], "mmol/l")
    control(page, "Tavfram1", "cmdCalcRisk").click()
    assert page.find_elements(By.CSS_SELECTOR, '[data-control="whatIf"] li') == []


def test_age_outside_the_fit_gets_a_note(page):
    fill_form(page, ["90"] + PERSON[1:])
    control(page, "Tavfram1", "cmdCalcRisk").click()
    assert next_message(page, 0.2) is None
    note = page.find_element(By.ID, "age-note")
    assert note.is_displayed() and "30–74" in note.text
    fill_form(page, PERSON)
    control(page, "Tavfram1", "cmdCalcRisk").click()
    assert not note.is_displayed()


def test_enter_computes_and_labels_focus_their_fields(page):
    fill_form(page, PERSON)
    reset_results(page)
    control(page, "Tavfram1", "txtSBP").send_keys(Keys.ENTER)
    assert control(page, "Tavfram1", "txtProbCHD_3").get_attribute("value") == "13,0 %"
    page.execute_script("scrollTo(0, 0)")
    for entry in MAIN["names"]:
        if entry["control"] in TABLES["inputBoxes"]:
            control(page, "Tavfram1", entry["labels"][0]).click()
            assert page.switch_to.active_element.get_attribute("data-control") == entry["control"]


def test_shared_link_fills_computes_and_stays_local(server):
    driver = new_browser()
    try:
        load(driver, server)
        compute_person(driver)
        driver.find_element(By.CSS_SELECTOR, '[data-control="shareLink"]').click()
        link = driver.find_element(By.CSS_SELECTOR, '[data-control="shareUrl"]').get_attribute("value")
        assert "#" in link and "Nov" not in link and driver.current_url == server
        risk = control(driver, "Tavfram1", "txtProbCHD_3").get_attribute("value")
        other = new_browser()
        try:
            load(other, link)
            time.sleep(0.3)
            assert control(other, "Tavfram1", "txtProbCHD_3").get_attribute("value") == risk
            assert other.execute_script("return document.getElementById('cholUnit').value") == "mmol/l"
            assert other.current_url == server  # the values leave the address bar
            urls = [json.loads(e["message"])["message"]["params"]["request"]["url"]
                    for e in other.get_log("performance")
                    if json.loads(e["message"])["message"]["method"] == "Network.requestWillBeSent"]
            assert urls and all(u.startswith(server) or u.startswith("data:") for u in urls)
            assert not any("txtAge" in u for u in urls)
        finally:
            other.quit()
    finally:
        driver.quit()


# --- Lighthouse ------------------------------------------------------------------------------------

# Audits that cannot pass here, with the reason. Lighthouse fetches robots.txt from inside the
# page, where connect-src 'none' forbids it; the desktop window keeps its boxes' places, two of
# which stand closer than 24 px.
EXPECTED_MISSES = {"mobile": {"robots-txt"}, "desktop": {"robots-txt", "target-size"}}


def lighthouse(url, preset, out):
    command = ["node", os.environ["KVO_LIGHTHOUSE"], url, "--quiet", "--output=json",
               f"--output-path={out}", "--only-categories=performance,accessibility,best-practices,seo",
               "--chrome-flags=--headless=new --no-sandbox --disable-gpu"]
    if preset == "desktop":
        command.append("--preset=desktop")
    subprocess.run(command, check=True, env={**os.environ, "CHROME_PATH": "/usr/bin/chromium"},
                   capture_output=True, timeout=240)
    return json.loads(out.read_text(encoding="utf-8"))


@pytest.mark.parametrize("preset", ["mobile", "desktop"])
def test_lighthouse(server, preset, tmp_path):
    """The median of three runs: accessibility, best practices and SEO pass every audit but the
    expected misses; performance is printed, since it measures this machine's load as well."""
    runs = [lighthouse(server, preset, tmp_path / f"{preset}-{i}.json") for i in range(3)]
    scores = {c: sorted(r["categories"][c]["score"] for r in runs)[1] for c in runs[0]["categories"]}
    print(f"\nLighthouse {preset}, median of 3: " + ", ".join(f"{c} {round(100 * s)}" for c, s in scores.items()))
    report = runs[0]
    for category in ["accessibility", "best-practices", "seo"]:
        failed = {ref["id"] for ref in report["categories"][category]["auditRefs"]
                  if ref["weight"] > 0 and report["audits"][ref["id"]]["score"] not in (None, 1)}
        assert failed <= EXPECTED_MISSES[preset], (category, failed)
    expected = {"accessibility": 1 if preset == "mobile" else 0.9, "best-practices": 1}
    for category, lowest in expected.items():
        assert scores[category] >= lowest, (category, scores[category])


def test_screenshot(page):
    if shots := os.environ.get("KVO_WEB_SHOTS"):
        load(page, page.current_url)
        control(page, "Tavfram1", "cmdCalcRisk").click()
        page.execute_script("scrollTo(0, 0)")
        page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                             {"width": 660, "height": 540, "deviceScaleFactor": 1, "mobile": False})
        page.save_screenshot(str(pathlib.Path(shots) / "web-page.png"))
