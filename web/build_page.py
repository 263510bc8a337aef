#!/usr/bin/env python3
"""Assembles the web page in one folder: the page's own files from web/, the windows' tables
as a module and as the layout's style sheet, the core's .wasm inside a module, the fonts subset
to the Czech alphabet as WOFF2, the service worker's list of files and the manifest.

    build_page.py TABLES.json CORE.wasm OUT_DIR
"""
import base64
import hashlib
import html
import json
import pathlib
import re
import shutil
import sys

import logging

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = pathlib.Path(__file__).resolve().parent
ROOT = SOURCE.parent
PAGE_FILES = ["index.html", "page.css", "page.js", "core.js", "sw.js", "manifest.webmanifest"]
# The faces of the Qt windows, from Debian's fonts-wine and fonts-lato.
FONTS = [
    pathlib.Path("/usr/share/wine/fonts/tahoma.ttf"),
    pathlib.Path("/usr/share/wine/fonts/tahomabd.ttf"),
    pathlib.Path("/usr/share/fonts/truetype/lato/Lato-BlackItalic.ttf"),
]
# The notices that go with the page: the project's licence, the fonts' own (Wine's Tahoma under
# the LGPL, whose text goes along; Lato under the OFL) and that of the C library inside the
# core's .wasm. Served, but not kept for offline use: the page never loads them.
NOTICES = {
    "LICENSE.txt": ROOT / "LICENSE",
    "fonts/tahoma-copyright.txt": pathlib.Path("/usr/share/doc/fonts-wine/copyright"),
    "fonts/LGPL-2.1.txt": pathlib.Path("/usr/share/common-licenses/LGPL-2.1"),
    "fonts/lato-copyright.txt": pathlib.Path("/usr/share/doc/fonts-lato/copyright"),
    "wasi-libc-copyright.txt": pathlib.Path("/usr/share/doc/wasi-libc/copyright"),
}
# Czech letters, digits, punctuation and the few signs the texts use.
CZECH = "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž„“‚‘–—…×"
TEXT = "".join(chr(c) for c in range(0x20, 0x7F)) + CZECH + "\u00a0"


def font_face(path, out_dir):
    """Subsets one face to WOFF2 and gives its @font-face rule, named as the font names itself."""
    font = TTFont(path)
    family = font["name"].getDebugName(1)
    weight = font["OS/2"].usWeightClass
    italic = bool(font["OS/2"].fsSelection & 1)
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = [1, 2, 4, 6]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=TEXT)
    subsetter.subset(font)
    name = path.stem + ".woff2"
    (out_dir / "fonts").mkdir(exist_ok=True)
    font.flavor = "woff2"
    font.save(out_dir / "fonts" / name)
    return (
        f'@font-face {{ font-family: "{family}"; src: url("fonts/{name}") format("woff2"); '
        f"font-weight: {weight}; font-style: {'italic' if italic else 'normal'}; "
        "font-display: swap; }\n"
    )


def font_rules(font, narrow):
    families = ", ".join(f'"{family}"' for family in font["families"]) + ", sans-serif"
    # Narrow: in rem, at least the reader's own font size; placed: the window's points.
    size = f"max(1rem, {font['points'] / 12:.4g}rem)" if narrow else f"{font['points']}pt"
    style = "italic" if font["italic"] else "normal"
    return f"font-family: {families}; font-weight: {font['weight']}; font-style: {style}; font-size: {size};"


def window_rules(window, default_font):
    """The window's fonts and colours always; its places from its own width up, and in print."""
    name = window["name"]
    area = f'[data-window="{name}"]'
    rules = [f"{area} {{ {font_rules(default_font, True)} }}"]
    if window["background"]:
        rules.append(f"{area} {{ background: {window['background']}; color: {window['color']}; }}")
    placed = [
        f"{area} {{ display: block; position: relative; padding: 0; max-width: none; "
        f"width: {window['width']}px; height: {window['height']}px; }}",
        f"{area} .control {{ position: absolute; margin: 0; overflow: hidden; "
        f"{font_rules(default_font, False)} }}",
        f'{area} input[type="text"], {area} select, {area} textarea {{ padding: 0 2px; '
        "border: 1px solid #7a7a7a; border-radius: 0; min-height: 0; }",
        f"{area} textarea {{ white-space: pre; field-sizing: fixed; line-height: 1.5; }}",
        f"{area} button.control {{ padding: 0; min-height: 0; }}",
        # The window's captions stay as they are: the unit is the choice beside the window.
        f"{area} .label[data-unit]::after {{ content: none; }}",
        f"{area} img.control {{ object-fit: contain; }}",
    ]
    if not window["wrapCaptions"]:
        placed.append(f"{area} .label {{ white-space: pre; display: flex; align-items: center; }}")
    for z, control in enumerate(window["controls"]):
        box = f'{area} [data-box="{control["name"]}"]'
        placed.append(
            f"{box} {{ left: {control['left']}px; top: {control['top']}px; "
            f"width: {control['width']}px; height: {control['height']}px; z-index: {z}; }}"
        )
        if control["centred"]:
            rules.append(f"{box} {{ text-align: center; }}")
        if control["font"]:
            rules.append(f"{box} {{ {font_rules(control['font'], True)} }}")
            placed.append(f"{box} {{ {font_rules(control['font'], False)} }}")
        if control["background"]:
            rules.append(f"{box} {{ background: {control['background']}; }}")
            # Text on a fixed background keeps the window's colour where the look sets none.
            rules.append(f"{box} {{ color: {control['color'] or 'inherit'}; }}")
    # The window's own layout where it fits and no finger points; phones, also turned sideways,
    # and touch screens keep the narrow one.
    media = f"@media screen and (min-width: {window['width']}px) and (not (pointer: coarse)) {{\n"
    return "\n".join(rules) + "\n" + media + "\n".join("  " + r for r in placed) + "\n}\n"


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    tables_path, wasm_path, out_dir = map(pathlib.Path, sys.argv[1:4])
    tables = json.loads(tables_path.read_text(encoding="utf-8"))
    if out_dir.exists():
        shutil.rmtree(out_dir)
    out_dir.mkdir(parents=True)
    title = html.escape(tables["windows"]["Tavfram1"]["title"])
    version = re.search(r"project\(\S+ VERSION (\S+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
    for name in PAGE_FILES:
        text = (SOURCE / name).read_text(encoding="utf-8")
        text = text.replace("@TITLE@", title).replace("@PROGRAM_VERSION@", version)
        text = text.replace("@BACKGROUND@", tables["windows"]["Tavfram1"]["background"])
        (out_dir / name).write_text(text, encoding="utf-8")
    (out_dir / "window-tables.js").write_text(
        "export default " + json.dumps(tables, ensure_ascii=False) + ";\n", encoding="utf-8"
    )
    wasm = wasm_path.read_bytes()
    (out_dir / "core-wasm.js").write_text(
        'export default "' + base64.b64encode(wasm).decode() + '";\n', encoding="ascii"
    )
    layout = "".join(font_face(path, out_dir) for path in FONTS)
    for window in tables["windows"].values():
        layout += window_rules(window, tables["defaultFont"])
    (out_dir / "layout.css").write_text(layout, encoding="utf-8")
    shutil.copy(ROOT / "resources/heart.svg", out_dir / "heart.svg")
    shutil.copy(ROOT / "resources/icons/riziko-infarktu.svg", out_dir / "icon.svg")
    for size in (192, 512):
        shutil.copy(ROOT / f"resources/icons/{size}x{size}/riziko-infarktu.png", out_dir / f"icon-{size}.png")
    shutil.copy(ROOT / "resources/icons/maskable-512.png", out_dir / "icon-maskable-512.png")
    for name, source in NOTICES.items():
        shutil.copy(source, out_dir / name)

    # The service worker keeps every file for offline use; its version changes with them.
    files = sorted(str(p.relative_to(out_dir)) for p in out_dir.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + (out_dir / name).read_bytes())
    worker = (out_dir / "sw.js").read_text(encoding="utf-8")
    kept = [f for f in files if f != "sw.js" and f not in NOTICES]
    worker = worker.replace('"@FILES@"', json.dumps(["./"] + kept))
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    (out_dir / "sw.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
