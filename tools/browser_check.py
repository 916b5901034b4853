#!/usr/bin/env python3
"""Opens a generated site in headless Chromium and checks what a visitor sees.

The pages are loaded from disk (file://) and read back as the DOM that
Chromium built (--dump-dom), so the checks see the page after the browser has
decoded its Latin-1 bytes and parsed its markup.

  browser_check.py --site DIR [--hostile DIR] [--screenshot PNG]

--site: the example site. From its main page the navigation is followed to the
player names page, one player's page and the three ranking pages; each must
exist, show tables, and the pages together must show the degree sign.
--hostile: a site made from a log with player and map names that carry markup;
no element may come from a name, and the names must show as text.
--screenshot: a picture of the example's main page.

Only the Python standard library is used; Chromium is Debian's package.
"""

import argparse
import html.parser
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.parse

MAIN_PAGE = "ZedoStats.html"
TIMEOUT = 20  # seconds per page; a script dialog on a page never lets Chromium finish
FLAGS = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]

failures = []


def ok(msg):
    print("ok: " + msg)


def fail(msg):
    print("FAIL: " + msg)
    failures.append(msg)


def expect(cond, msg):
    if cond:
        ok(msg)
    else:
        fail(msg)


class Dom(html.parser.HTMLParser):
    """The elements, links and visible text of a dumped DOM."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.elements = []  # (tag, {attr: value})
        self.links = []  # (href, link text)
        self.chunks = []
        self.script_text = ""  # the code of every script element
        self._skip = 0  # inside <script>/<style>/<title>: not shown as body text
        self._in_script = 0
        self._link = None
        self.feed(text)
        self.close()
        self.text = "".join(self.chunks)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.elements.append((tag, attrs))
        if tag in ("script", "style", "title"):
            self._skip += 1
        if tag == "script":
            self._in_script += 1
        if tag == "a" and attrs.get("href"):
            self._link = [attrs["href"], ""]
        if tag in ("br", "td", "th", "tr", "p", "div"):
            self.chunks.append(" ")

    def handle_endtag(self, tag):
        if tag in ("script", "style", "title") and self._skip:
            self._skip -= 1
        if tag == "script" and self._in_script:
            self._in_script -= 1
        if tag == "a" and self._link is not None:
            self.links.append((self._link[0], " ".join(self._link[1].split())))
            self._link = None

    def handle_data(self, data):
        if self._in_script:
            self.script_text += data
        if self._skip:
            return
        self.chunks.append(data)
        if self._link is not None:
            self._link[1] += data

    def count(self, tag):
        return sum(1 for t, _ in self.elements if t == tag)


class Browser:
    def __init__(self, chromium):
        self.chromium = chromium
        self.profile = tempfile.mkdtemp(prefix="zedo-chromium-")

    def close(self):
        shutil.rmtree(self.profile, ignore_errors=True)

    def _run(self, extra, page):
        cmd = [self.chromium, *FLAGS, "--user-data-dir=" + self.profile]
        if os.geteuid() == 0:
            cmd.append("--no-sandbox")
        cmd += extra + [page.resolve().as_uri()]
        # A session of its own, so that on a timeout the browser and every
        # process it started can be stopped together.
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        try:
            out, err = proc.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, err = proc.communicate()
            fail(f"chromium did not finish {page} within {TIMEOUT} s (a script dialog, such as an alert "
                 "from an injected name, stops it)")
            return None
        return subprocess.CompletedProcess(cmd, proc.returncode, out, err)

    def dom(self, page):
        res = self._run(["--dump-dom"], page)
        if res is None:
            return Dom("")
        if res.returncode != 0:
            fail(f"chromium could not open {page} (status {res.returncode}): "
                 + res.stderr.decode(errors="replace")[-500:])
            return Dom("")
        return Dom(res.stdout.decode("utf-8", errors="replace"))

    def screenshot(self, page, png):
        png.parent.mkdir(parents=True, exist_ok=True)
        res = self._run(["--screenshot=" + str(png.resolve()), "--window-size=1280,2000",
                         "--hide-scrollbars"], page)
        data = png.read_bytes() if png.exists() else b""
        expect(res is not None and res.returncode == 0 and data.startswith(b"\x89PNG") and len(data) > 10000,
               f"screenshot of {page.name} saved as {png} ({len(data)} bytes)")


def target(page, href):
    """The file a relative link of `page` points to, or None for other links."""
    parts = urllib.parse.urlsplit(href)
    if parts.scheme or parts.netloc or not parts.path:
        return None
    return (page.parent / urllib.parse.unquote(parts.path)).resolve()


def link_to(dom, page, suffix):
    for href, text in dom.links:
        t = target(page, href)
        if t is not None and t.name.endswith(suffix):
            return t, text
    return None, None


def player_links(dom, page):
    found = []
    for href, text in dom.links:
        t = target(page, href)
        if t is not None and t.parent.name == "players" and "Player" in t.name:
            found.append((t, text))
    return found


def open_page(browser, path, what):
    if path is None:
        fail(f"{what}: no link to it")
        return None
    if not path.is_file():
        fail(f"{what}: the link points to {path}, which does not exist")
        return None
    dom = browser.dom(path)
    expect(dom.count("table") > 0, f"{what} ({path.name}) shows {dom.count('table')} table(s)")
    expect("\ufffd" not in dom.text and "\u00c2\u00b0" not in dom.text,
           f"{what} has no undecodable or double-decoded bytes")
    return dom


def check_example(browser, site):
    main = site / MAIN_PAGE
    if not main.is_file():
        fail(f"no main page {main}")
        return
    doms = {}
    doms["main page"] = open_page(browser, main, "main page")
    if doms["main page"] is None:
        return
    main_dom = doms["main page"]

    names_path, _ = link_to(main_dom, main, "PlayerNames.html")
    names_dom = open_page(browser, names_path, "player names page")
    doms["player names page"] = names_dom
    if names_dom is not None:
        players = player_links(names_dom, names_path)
        expect(len(players) > 0, f"the player names page links {len(players)} player page(s)")
        if players:
            page, name = players[0]
            dom = open_page(browser, page, f"player page of {name!r}")
            doms["player page"] = dom
            if dom is not None:
                expect(name != "" and name in dom.text, f"the player page shows the name {name!r}")

    for suffix, what in (("FragMatrix.html", "frag matrix page"), ("DiffMatrix.html", "difference matrix page"),
                         ("Ranking.html", "ranking page")):
        path, _ = link_to(main_dom, main, suffix)
        doms[what] = open_page(browser, path, what)

    shown = [w for w, d in doms.items() if d is not None and "N\u00b0" in d.text]
    expect(len(shown) > 0, "the degree sign shows as \u00b0 (N\u00b0) on: " + (", ".join(shown) or "no page"))


HOSTILE = ["<script>alert(1)", "<img src=x onerror=alert(1)>", "Tom & Jerry", "\"Quoted\" 'Name'",
           "Jos\u00e9 M\u00fcller"]
HOSTILE_MAP = "DM-<b>Bold<b>&\"x\""


def injected(dom):
    """Elements that could only have come from a name."""
    bad = []
    if "alert(" in dom.script_text:
        bad.append("a script that calls alert")
    for tag, attrs in dom.elements:
        if tag == "img" and attrs.get("src") == "x":
            bad.append("img src=x")
        if any(a.startswith("on") for a in attrs):
            bad.append(f"{tag} with an event handler")
    return bad


def check_hostile(browser, site):
    main = site / MAIN_PAGE
    names = site / "ZedoStatsPlayerNames.html"
    pages = [main, names, site / "ZedoStatsPlayerNetto.html", site / "ZedoStatsRanking.html",
             site / "ZedoStatsFragMatrix.html", site / "ZedoStatsDiffMatrix.html"]
    pages += sorted((site / "players").glob("*.html"))
    texts = {}
    for page in pages:
        if not page.is_file():
            fail(f"hostile site: {page.name} was not written")
            continue
        dom = browser.dom(page)
        texts[page] = dom.text
        bad = injected(dom)
        expect(not bad, f"hostile site: {page.relative_to(site)} has no element from a name"
               + (f" (found: {', '.join(bad)})" if bad else ""))
    names_text = texts.get(names, "")
    for name in HOSTILE:
        expect(name in names_text, f"hostile site: the names page shows {name!r} as text")
    expect(any(HOSTILE_MAP in t for t in texts.values()), f"hostile site: the map name {HOSTILE_MAP!r} shows as text")
    player_pages = [t for p, t in texts.items() if p.parent.name == "players"]
    expect(any(HOSTILE[0] in t for t in player_pages), "hostile site: a player page shows the script name as text")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--site", type=pathlib.Path, required=True)
    ap.add_argument("--hostile", type=pathlib.Path)
    ap.add_argument("--screenshot", type=pathlib.Path)
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    args = ap.parse_args()

    browser = Browser(args.chromium)
    try:
        check_example(browser, args.site)
        if args.hostile:
            check_hostile(browser, args.hostile)
        if args.screenshot:
            browser.screenshot(args.site / MAIN_PAGE, args.screenshot)
    finally:
        browser.close()
    if failures:
        print(f"browser check: {len(failures)} failed")
        return 1
    print("browser check: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
