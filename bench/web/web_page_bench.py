#!/usr/bin/env python3
"""Figures of the web page in build/web: its sizes, one report's time from the click to the
texts in their boxes (median of 1,000 clicks, performance.now() in headless Chromium), and the
time from navigation until the first report can be made (median of 10 fresh loads).

    bench/web/web_page_bench.py [BUILD_WEB_DIR]"""
import functools
import http.server
import pathlib
import statistics
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = pathlib.Path(__file__).resolve().parents[2]
WEB = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build/web"
CORE = ROOT / "build/web-core/bin/riziko-infarktu-core.wasm"


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def kilobytes(size):
    return f"{size / 1024:.1f} KB"


def main():
    files = [p for p in WEB.rglob("*") if p.is_file()]
    print(f"core .wasm:              {kilobytes(CORE.stat().st_size)} (at most 150 KB)")
    print(f"module carrying it:      {kilobytes((WEB / 'core-wasm.js').stat().st_size)} (at most 200 KB)")
    print(f"whole page with fonts:   {kilobytes(sum(p.stat().st_size for p in files))} "
          f"in {len(files)} files (at most 400 KB)")

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(WEB)))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{httpd.server_address[1]}/"
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--lang=cs-CZ"]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        ready = []
        for _ in range(10):
            # A fresh load each time: no service worker, no cache.
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.get("about:blank")
            driver.get(url + f"?fresh={len(ready)}")
            while not driver.execute_script("return document.body.dataset.ready === 'true'"):
                time.sleep(0.005)
            ready.append(driver.execute_script("return window.rizikoInfarktu.readyAt"))
        clicks = driver.execute_script(
            """const button = document.querySelector('[data-window=Tavfram1] [data-control=cmdCalcRisk]');
            const box = document.querySelector('[data-window=Tavfram1] [data-control=txtCHDRisk]');
            const times = [];
            for (let i = 0; i < 1000; ++i) {
              box.value = '';
              const start = performance.now();
              button.click();
              if (box.value === '') throw new Error('no report');
              times.push(performance.now() - start);
            }
            return times;""")
        print(f"one report, click to texts: median {statistics.median(clicks) * 1000:.0f} µs "
              f"of 1000 clicks (under 1 ms)")
        print(f"navigation to first report: median {statistics.median(ready):.0f} ms of 10 loads")
    finally:
        driver.quit()
        httpd.shutdown()


if __name__ == "__main__":
    main()
