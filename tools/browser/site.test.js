// The generated site in Debian's Chromium, as a visitor meets it: served over
// HTTP from 127.0.0.1 by a small server that this test starts, at phone and
// desktop width. Checks the layout (no sideways scrolling), that nothing fails
// to load and no script fails, sorting, the search box, the names that lead
// to player pages, every link of every page, hostile and long names, what
// the page encoding does, phone sizes and wide tables, the matrices, and the
// accessibility rules of axe-core (WCAG 2 A and AA).
//
// Run by tools/browser_test.sh, which builds the sites and sets:
//   ZEDO_SITES        site folders, separated by ':' (each holds the pages of
//                     one run; the first is the example site)
//   ZEDO_LOGS         the log of each of those sites, in the same order: the
//                     player index (stats.js) that a site lacks is made from it
//   ZEDO_HOSTILE      a site made from a log with hostile and very long names
//   ZEDO_CHROMIUM     the browser (default: chromium, chromium-browser or
//                     google-chrome on PATH)
//   ZEDO_SCREENSHOTS  a folder for screenshots of the first site (optional)
"use strict";

const { test, before, after, describe } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { chromium } = require("playwright-core");
const AXE = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

const VIEWPORTS = [
  { width: 390, height: 844 },
  { width: 1280, height: 900 },
];
const FLAGS = [
  "--headless",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
const SUFFIX = {
  main: ".html",
  names: "PlayerNames.html",
  netto: "PlayerNetto.html",
  ranking: "Ranking.html",
  frag: "FragMatrix.html",
  diff: "DiffMatrix.html",
};

function findChromium() {
  if (process.env.ZEDO_CHROMIUM) return process.env.ZEDO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), nor in ZEDO_CHROMIUM");
}

// ---- the sites ----

// A site folder and its page names, from the one ranking page in it.
function siteAt(dir, mount) {
  const ranking = fs.readdirSync(dir).filter((f) => f.endsWith(SUFFIX.ranking));
  assert.equal(ranking.length, 1, `one ranking page in ${dir}`);
  const core = ranking[0].slice(0, -SUFFIX.ranking.length);
  const players = fs
    .readdirSync(path.join(dir, "players"))
    .filter((f) => f.startsWith(core + "Player") && f.endsWith(".html"))
    .sort();
  assert.ok(players.length > 0, `player pages in ${dir}/players`);
  const pages = {};
  for (const [kind, suffix] of Object.entries(SUFFIX)) pages[kind] = core + suffix;
  pages.player = "players/" + players[0];
  // the matches page, a match's page and a month's, where the site has them
  if (fs.existsSync(path.join(dir, core + "Matches.html"))) {
    pages.matches = core + "Matches.html";
    const inMatches = fs.readdirSync(path.join(dir, "matches")).sort();
    const match = inMatches.find((f) => /^[0-9]{8}-[0-9]{6}-.*\.html$/.test(f));
    const month = inMatches.find((f) => /^[0-9]{4}-[0-9]{2}\.html$/.test(f));
    if (match) pages.match = "matches/" + match;
    if (month) pages.month = "matches/" + month;
  }
  // a compact page (a player past MaxPlayers), where the site has them
  const compact = players.find((f) => !fs.readFileSync(path.join(dir, "players", f), "latin1").includes("<h2>Frags and Deaths</h2>"));
  if (compact) pages.compact = "players/" + compact;
  // the history page, a map's page and a weapon's, where the site has them
  if (fs.existsSync(path.join(dir, "history.html"))) pages.history = "history.html";
  if (fs.existsSync(path.join(dir, "maps"))) {
    const map = fs.readdirSync(path.join(dir, "maps")).filter((f) => f.endsWith(".html")).sort()[0];
    if (map) pages.map = "maps/" + map;
  }
  if (fs.existsSync(path.join(dir, "weapons", "FlakCannon.html"))) pages.weapon = "weapons/FlakCannon.html";
  return { dir, mount, core, pages, players };
}

// ---- the player index (stats.js) ----

function unescapeHtml(s) {
  return s.replace(/&(amp|lt|gt|quot|#39);/g, (m, e) => ({ amp: "&", lt: "<", gt: ">", quot: '"', "#39": "'" })[e]);
}

function stamp(t) {
  return `${t.slice(0, 4)}-${t.slice(4, 6)}-${t.slice(6, 8)}T${t.slice(8, 10)}:${t.slice(10, 12)}:${t.slice(12, 14)}`;
}

/* The player index as the site's stats.js holds it: every player of the log
   in order of first appearance (names that differ only in case are one
   player), with the link of their page or null. A fixture made from the log
   and the names page, for a site whose run wrote no stats.js. Names are
   Latin-1 bytes, each byte the character of the same number. */
function playerIndexOf(dir, log) {
  const names = fs.readFileSync(path.join(dir, fs.readdirSync(dir).find((f) => f.endsWith(SUFFIX.names))), "latin1");
  const pages = new Map();
  for (const m of names.matchAll(/<small><a href=(\S+?)>(.*?)<\/a><\/small>/g)) pages.set(unescapeHtml(m[2]).toLowerCase(), m[1]);
  const players = new Map();
  const who = (name) => {
    const key = name.toLowerCase();
    if (!players.has(key)) players.set(key, { name, page: pages.get(key) || null, frags: 0, deaths: 0, suicides: 0, last_seen: "", dates: new Set() });
    return players.get(key);
  };
  for (const line of fs.readFileSync(log, "latin1").split("\n")) {
    const at = line.indexOf("ScriptLog: F/");
    if (at < 0) continue;
    const f = line.slice(at + 13).split("/");
    if (f.length !== 14 || !/^\d{14}$/.test(f[0]) || !f[2] || !f[3]) continue;
    const victim = who(f[2]);
    const killer = who(f[3]);
    if (victim === killer) victim.suicides++;
    else {
      killer.frags++;
      victim.deaths++;
    }
    for (const p of [victim, killer]) {
      if (stamp(f[0]) > p.last_seen) p.last_seen = stamp(f[0]);
      p.dates.add(f[0].slice(0, 8));
    }
  }
  return [...players.values()].map(({ dates, ...p }) => ({ ...p, days: dates.size }));
}

// The site's player index: its own stats.js, or a fixture written there.
function ensurePlayerIndex(site, log) {
  const file = path.join(site.dir, "stats.js");
  if (!fs.existsSync(file)) {
    if (!log) return null;
    fs.writeFileSync(file, "window.zedoStats = " + JSON.stringify({ players: playerIndexOf(site.dir, log) }) + ";\n", "latin1");
  }
  const window = {};
  new Function("window", fs.readFileSync(file, "latin1"))(window);
  return window.zedoStats;
}

const siteDirs = (process.env.ZEDO_SITES || "").split(":").filter(Boolean);
if (siteDirs.length === 0) throw new Error("ZEDO_SITES names no site folder");
const siteLogs = (process.env.ZEDO_LOGS || "").split(":");
const sites = siteDirs.map((dir, i) => siteAt(path.resolve(dir), `s${i}`));
const hostile = process.env.ZEDO_HOSTILE ? siteAt(path.resolve(process.env.ZEDO_HOSTILE), "hostile") : null;
sites.forEach((site, i) => (site.index = ensurePlayerIndex(site, siteLogs[i] && path.resolve(siteLogs[i]))));
if (hostile) hostile.index = ensurePlayerIndex(hostile, path.join(hostile.dir, "hostile.log"));

// ---- the HTTP server ----

// /<charset>/<mount>/<file>: the file of that site, HTML with the charset
// named in the path ("latin1": ISO-8859-1, "utf8": utf-8, "none": no charset).
// "nostats" is "latin1" with no stats.js and no search-index.js: a site from
// before the player index.
const CHARSETS = { latin1: "; charset=ISO-8859-1", utf8: "; charset=utf-8", none: "", nostats: "; charset=ISO-8859-1" };
const TYPES = { ".css": "text/css", ".js": "text/javascript", ".png": "image/png", ".svg": "image/svg+xml",
  ".atom": "application/atom+xml", ".json": "application/json" };
const mounts = new Map([...sites, ...(hostile ? [hostile] : [])].map((s) => [s.mount, s.dir]));

function serve(req, res) {
  const url = new URL(req.url, "http://127.0.0.1");
  const parts = decodeURIComponent(url.pathname).split("/");
  const charset = CHARSETS[parts[1]];
  const root = mounts.get(parts[2]);
  let status = 404;
  let body = "not found\n";
  let type = "text/plain";
  if (charset !== undefined && root && (req.method === "GET" || req.method === "HEAD")) {
    const file = path.resolve(root, parts.slice(3).join("/"));
    const hidden = parts[1] === "nostats" && ["stats.js", "search-index.js"].includes(path.basename(file));
    if (!hidden && file.startsWith(root + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) {
      status = 200;
      body = fs.readFileSync(file);
      const ext = path.extname(file);
      type = ext === ".html" ? "text/html" + charset : TYPES[ext] || "application/octet-stream";
    }
  }
  res.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store" });
  res.end(req.method === "HEAD" ? undefined : body);
}

let server;
let origin;
let context;
let profile;

before(async () => {
  server = http.createServer(serve);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "zedo-chromium-"));
  // Playwright starts the browser without its sandbox (--no-sandbox) itself,
  // which it needs when it runs as root.
  context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: FLAGS,
    viewport: VIEWPORTS[0],
  });
  context.setDefaultTimeout(10000);
});

after(async () => {
  if (context) await context.close();
  if (server) await new Promise((resolve) => server.close(resolve));
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

function urlOf(site, file, charset = "latin1") {
  return `${origin}/${charset}/${site.mount}/${file}`;
}

// A page with everything that goes wrong on it recorded.
async function openPage(url, viewport) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  const problems = [];
  page.on("pageerror", (e) => problems.push(`script error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
  });
  page.on("requestfailed", (r) => problems.push(`request failed: ${r.url()} (${r.failure()?.errorText})`));
  page.on("response", (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  page.on("dialog", (d) => {
    problems.push(`a dialog opened: ${d.message()}`);
    d.dismiss().catch(() => {});
  });
  const response = await page.goto(url, { waitUntil: "load" });
  assert.equal(response.status(), 200, url);
  return { page, problems };
}

async function overflow(page) {
  return page.evaluate(() => {
    const d = document.documentElement;
    const widest = [...document.querySelectorAll("body *")].reduce((w, e) => {
      const r = e.getBoundingClientRect();
      return r.right > w.right ? { right: r.right, what: e.tagName + "." + e.className } : w;
    }, { right: 0, what: "" });
    return { scroll: d.scrollWidth, client: d.clientWidth, left: Math.min(0, ...[...document.querySelectorAll("table")].map((t) => t.getBoundingClientRect().left + (t.closest(".box") ? t.closest(".box").scrollLeft : 0))), widest };
  });
}

async function assertNoSidewaysScroll(page, label) {
  const o = await overflow(page);
  assert.ok(o.scroll <= o.client, `${label}: the page is ${o.scroll} px wide at ${o.client} px (widest: ${o.widest.what})`);
  assert.ok(o.left >= 0, `${label}: a table starts at ${o.left} px, out of reach on the left`);
}

// The ranking table as the visitor sees it: the text of every row.
function rankingRows(page) {
  return page.evaluate(() => {
    const table = [...document.querySelectorAll("table")].find(
      (t) => t.rows.length > 2 && t.rows[0].cells.length === 17 && /Rank/.test(t.rows[0].cells[2].textContent),
    );
    return [...table.rows].map((r) => [...r.cells].map((c) => c.textContent.replace(/[\s\u00a0\u25b2\u25bc]+/g, " ").trim()));
  });
}

async function headerCell(page, label) {
  const cells = page.locator("[data-zs-sort]");
  const n = await cells.count();
  for (let i = 0; i < n; i++) {
    const t = (await cells.nth(i).textContent()).replace(/[\s\u00a0\u25b2\u25bc]+/g, "");
    if (t === label) return cells.nth(i);
  }
  throw new Error(`no sortable header ${label}`);
}

function visibleNames(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("table table tr")]
      .filter((r) => r.cells.length === 3 && r.cells[2].querySelector("a") && r.getClientRects().length > 0)
      .map((r) => r.cells[2].textContent),
  );
}

// A name as the search compares it: small letters, no accents, nothing but
// letters and digits.
function fold(s) {
  return s.toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "").replace(/[^\p{L}\p{N}]+/gu, "");
}

// `rows` sorted by `key` (numbers or text), equal keys in their order in `rows`.
function stableSorted(rows, key, descending) {
  const c = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });
  const sign = descending ? -1 : 1;
  return rows
    .map((r, i) => ({ r, i, k: key(r) }))
    .sort((a, b) => {
      const d = typeof a.k === "number" ? a.k - b.k : c.compare(a.k, b.k);
      return d !== 0 ? sign * d : a.i - b.i;
    })
    .map((x) => x.r);
}

// The entries of the player lists in reading order: [netto, sum, name].
function listEntries(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("table table tr")]
      .filter((r) => r.cells.length === 3 && r.cells[2].querySelector("a"))
      .map((r) => [...r.cells].map((c) => c.textContent.replace(/[\s\u00a0\u25b2\u25bc]+/g, " ").trim())),
  );
}

// The serious and critical violations of the WCAG 2 A and AA rules.
async function axeViolations(page) {
  await page.addScriptTag({ content: AXE });
  const r = await page.evaluate(() =>
    window.axe.run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] } }),
  );
  return r.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}) on ${v.nodes.length} element(s), e.g. ${v.nodes[0].target.join(" ")}`);
}

// ---- the tests ----

for (const site of sites) {
  describe(`site ${site.core} (${path.basename(site.dir)})`, () => {
    for (const vp of VIEWPORTS) {
      test(`${vp.width}x${vp.height}: every page kind fits, loads everything and runs its script`, async () => {
        for (const [kind, file] of Object.entries(site.pages)) {
          const { page, problems } = await openPage(urlOf(site, file), vp);
          assert.deepEqual(problems, [], `${kind} page ${file}`);
          await assertNoSidewaysScroll(page, `${kind} page ${file}`);
          const text = await page.evaluate(() => document.body.innerText);
          assert.ok(!text.includes("\ufffd") && !text.includes("\u00c2\u00b0"), `${file} shows no undecodable byte`);
          if (kind === "ranking") assert.ok(text.includes("N\u00b0"), "the degree sign shows as \u00b0 (N\u00b0)");
          assert.ok(await page.evaluate(() => document.documentElement.classList.contains("zs-js")), `${file} ran the script`);
          await page.close();
        }
      });

      test(`${vp.width}x${vp.height}: the ranking table sorts on a click and reverses on a second`, async () => {
        const { page, problems } = await openPage(urlOf(site, site.pages.ranking), vp);
        const before = await rankingRows(page);
        const players = before.filter((r, i) => i >= 2 && r.length === 17);
        assert.ok(players.length >= 2, "the ranking has player rows");
        const frags = await headerCell(page, "Frags");
        await frags.click();
        const once = await rankingRows(page);
        const column = (rows) => rows.filter((r, i) => i >= 2 && r.length === 17).map((r) => Number(r[6]));
        const values = column(once);
        assert.deepEqual(values, [...values].sort((a, b) => b - a), "frags from the most");
        assert.equal(await frags.getAttribute("aria-sort"), "descending");
        assert.match(await frags.textContent(), /\u25bc/, "the header shows the direction");
        assert.deepEqual(once.slice(0, 2), before.slice(0, 2), "the header rows stay");
        assert.deepEqual(once.at(-1), before.at(-1), "the averages row stays last");
        assert.deepEqual([...once].map((r) => r.join("|")).sort(), [...before].map((r) => r.join("|")).sort(), "the same rows");

        await frags.click();
        const twice = await rankingRows(page);
        assert.equal(await frags.getAttribute("aria-sort"), "ascending");
        assert.match(await frags.textContent(), /\u25b2/);
        const playersOf = (rows) => rows.filter((r, i) => i >= 2 && r.length === 17);
        // equal numbers of frags stay in the order they had, both ways
        assert.deepEqual(playersOf(once).map((r) => r[1]), stableSorted(playersOf(before), (r) => Number(r[6]), true).map((r) => r[1]),
          "frags from the most, ties in the page's order");
        assert.deepEqual(playersOf(twice).map((r) => r[1]), stableSorted(playersOf(once), (r) => Number(r[6]), false).map((r) => r[1]),
          "a second click: frags from the fewest, ties still in their order");
        assert.deepEqual(twice.at(-1), before.at(-1));

        // from the keyboard: the name column, Enter and then Space
        const name = await headerCell(page, "Player");
        await name.focus();
        assert.equal(await page.evaluate(() => document.activeElement.getAttribute("data-zs-sort")), "1");
        await page.keyboard.press("Enter");
        const byName = (await rankingRows(page)).filter((r, i) => i >= 2 && r.length === 17).map((r) => r[1]);
        const alphabetical = await page.evaluate((names) => {
          const c = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });
          return [...names].sort(c.compare);
        }, players.map((r) => r[1]));
        assert.deepEqual(byName, alphabetical, "Enter sorts the names from A");
        assert.equal(await name.getAttribute("aria-sort"), "ascending");
        assert.equal(await frags.getAttribute("aria-sort"), "none");
        await page.keyboard.press(" ");
        const back = (await rankingRows(page)).filter((r, i) => i >= 2 && r.length === 17).map((r) => r[1]);
        assert.deepEqual(back, stableSorted(byName, (n) => n, true), "Space reverses");
        await assertNoSidewaysScroll(page, "the sorted ranking");
        assert.deepEqual(problems, []);
        await page.close();
      });

      test(`${vp.width}x${vp.height}: the records, the awards and the player card fit without scrolling, and sort`, async () => {
        const widths = (page) =>
          page.evaluate(() =>
            [...document.querySelectorAll("table.zs-records, table.zs-awards, table.zs-card")].map((t) => ({
              what: t.className,
              table: Math.ceil(t.getBoundingClientRect().width),
              room: document.documentElement.clientWidth,
            })),
          );
        const main = await openPage(urlOf(site, site.pages.main), vp);
        const player = await openPage(urlOf(site, site.pages.player), vp);
        const shown = [...(await widths(main.page)), ...(await widths(player.page))];
        assert.deepEqual(shown.map((w) => w.what).sort(), ["zs-awards", "zs-card", "zs-records"]);
        for (const w of shown) assert.ok(w.table <= w.room, `${w.what} is ${w.table} px wide in ${w.room} px`);

        const awards = () =>
          main.page.evaluate(() =>
            [...document.querySelector("table.zs-awards").rows].slice(1).map((r) => r.cells[2].textContent.trim()),
          );
        const before = await awards();
        assert.ok(before.length >= 8, "an award per row");
        const figure = main.page.locator("table.zs-awards [data-zs-sort]").nth(2);
        await figure.click();
        const sorted = await awards();
        const numbers = sorted.map((t) => parseFloat(t));
        assert.deepEqual(numbers, [...numbers].sort((a, b) => b - a), "the figures from the highest");
        assert.deepEqual([...sorted].sort(), [...before].sort(), "the same rows");
        assert.deepEqual([...main.problems, ...player.problems], []);
        await main.page.close();
        await player.page.close();
      });

      test(`${vp.width}x${vp.height}: the search box filters the player lists`, async () => {
        for (const kind of ["names", "netto"]) {
          const { page, problems } = await openPage(urlOf(site, site.pages[kind]), vp);
          const all = await visibleNames(page);
          assert.ok(all.length > 0, `${kind}: players listed`);
          // a part of a name, typed in the other case
          const some = all.find((n) => n.length >= 4) || all[0];
          const part = some.slice(1, Math.min(some.length, 4));
          const typed = part === part.toUpperCase() ? part.toLowerCase() : part.toUpperCase();
          await page.locator('input[type="search"]').fill(typed);
          const shown = await visibleNames(page);
          const expected = all.filter((n) => (fold(part) ? fold(n).includes(fold(part)) : n.toLowerCase().includes(part.toLowerCase())));
          assert.deepEqual([...shown].sort(), [...expected].sort(), `${kind}: "${typed}" shows the names containing it`);
          assert.ok(shown.includes(some), `${kind}: "${typed}" shows ${some}`);
          await page.locator('input[type="search"]').fill("no such player \u00ff");
          assert.deepEqual(await visibleNames(page), [], `${kind}: a text in no name hides every player`);
          await page.locator('input[type="search"]').fill("");
          assert.deepEqual((await visibleNames(page)).sort(), [...all].sort(), `${kind}: an empty box shows every player`);
          // sorting keeps the filter
          await page.locator('input[type="search"]').fill(typed);
          await (await headerCell(page, "Sum:F+D+S")).click();
          assert.deepEqual((await visibleNames(page)).sort(), [...expected].sort(), `${kind}: the filter holds after a sort`);
          await assertNoSidewaysScroll(page, `${kind} page, filtered`);
          assert.deepEqual(problems, []);
          await page.close();
        }
      });

      test(`${vp.width}x${vp.height}: no serious or critical accessibility violation on any page kind`, async () => {
        for (const [kind, file] of Object.entries(site.pages)) {
          const { page, problems } = await openPage(urlOf(site, file), vp);
          assert.deepEqual(await axeViolations(page), [], `${kind} page ${file}`);
          assert.deepEqual(problems, []);
          await page.close();
        }
      });

      test(`${vp.width}x${vp.height}: text sizes and tap targets`, async () => {
        for (const [kind, file] of Object.entries(site.pages)) {
          const { page } = await openPage(urlOf(site, file), vp);
          const r = await page.evaluate(() => {
            const size = (e) => parseFloat(getComputedStyle(e).fontSize);
            const seen = (e) => e.getClientRects().length > 0 && !e.closest("[aria-hidden=true]");
            const smallest = (sel) => Math.min(...[...document.querySelectorAll(sel)].filter(seen).map(size));
            // the text of the tables, taken where it sits
            let table = Infinity;
            const walk = document.createTreeWalker(document.querySelector("main"), NodeFilter.SHOW_TEXT);
            for (let n = walk.nextNode(); n; n = walk.nextNode()) {
              const e = n.parentElement;
              if (n.textContent.trim() && e.closest("td") && seen(e)) table = Math.min(table, size(e));
            }
            const small = [...document.querySelectorAll("a, [data-zs-sort], input")]
              .filter((e) => seen(e) && !e.closest("p"))
              .map((e) => ({ e, r: e.getBoundingClientRect() }))
              .filter(({ r }) => r.height < 24 || r.width < 24)
              .map(({ e, r }) => `${e.tagName} "${e.textContent.trim().slice(0, 20)}" ${r.width.toFixed(0)}x${r.height.toFixed(0)}`);
            return { intro: smallest("p.intro"), table, small };
          });
          if (vp.width <= 400) {
            if (r.intro !== Infinity) assert.ok(r.intro >= 16, `${kind}: body text ${r.intro} px`);
            assert.ok(r.table >= 14, `${kind}: table text ${r.table} px`);
          }
          assert.deepEqual(r.small.slice(0, 5), [], `${kind}: tap targets under 24 px`);
          await page.close();
        }
      });

      test(`${vp.width}x${vp.height}: wide tables keep their names in sight, show that they scroll and take the focus`, async () => {
        for (const [kind, file] of Object.entries(site.pages)) {
          const { page } = await openPage(urlOf(site, file), vp);
          const boxes = await page.evaluate(() =>
            [...document.querySelectorAll(".box")].filter((b) => b.getClientRects().length > 0).map((b) => ({
              wide: b.scrollWidth > b.clientWidth + 1,
              marked: b.classList.contains("zs-scrolls"),
              tabindex: b.getAttribute("tabindex"),
              label: b.getAttribute("aria-label") || "",
              fade: getComputedStyle(b).maskImage || getComputedStyle(b).webkitMaskImage || "none",
              right: b.classList.contains("zs-more-right"),
            })),
          );
          for (const b of boxes.filter((b) => b.wide)) {
            assert.ok(b.marked && b.tabindex === "0" && /scrolls sideways/.test(b.label), `${kind}: a wide box is marked, focusable and named: ${JSON.stringify(b)}`);
            assert.ok(b.fade !== "none", `${kind}: the edge of a wide box fades`);
          }
          if (kind === "ranking" || kind === "frag") {
            const sticky = await page.evaluate((kind) => {
              const box = [...document.querySelectorAll(".box.zs-scrolls")].find((b) => b.querySelector(".zs-sticky"));
              if (!box) return null;
              const cell = box.querySelector("tr:nth-child(3) .zs-sticky");
              box.scrollLeft = box.scrollWidth;
              const after = cell.getBoundingClientRect().left - box.getBoundingClientRect().left;
              return { after, right: box.classList.contains("zs-more-right"), left: box.classList.contains("zs-more-left"), name: cell.textContent.trim() };
            }, kind);
            if (vp.width <= 400) {
              assert.ok(sticky, `${kind}: the wide table has a sticky name column`);
              await page.waitForFunction(() => document.querySelector(".box.zs-scrolls.zs-more-left"));
              const s2 = await page.evaluate(() => {
                const box = document.querySelector(".box.zs-scrolls.zs-more-left");
                const cell = box.querySelector("tr:nth-child(3) .zs-sticky");
                return { at: cell.getBoundingClientRect().left - box.getBoundingClientRect().left, right: box.classList.contains("zs-more-right") };
              });
              assert.ok(Math.abs(s2.at) <= 2, `${kind}: scrolled to the end, the name ${sticky.name} stays at the left edge (${s2.at} px)`);
              assert.equal(s2.right, false, `${kind}: at the end, no fade on the right`);
            }
          }
          if (kind === "main" && vp.width <= 400) {
            const chart = await page.evaluate(() => {
              const box = [...document.querySelectorAll(".box")].find((b) => /Players Per Map/.test(b.textContent));
              return { wide: box.scrollWidth > box.clientWidth, end: box.scrollLeft + box.clientWidth >= box.scrollWidth - 2 };
            });
            assert.ok(chart.wide && chart.end, `the players-per-map chart starts at its newest end: ${JSON.stringify(chart)}`);
          }
          await page.close();
        }
      });

      test(`${vp.width}x${vp.height}: the matrices name their columns and mark the row and column in view`, async () => {
        for (const kind of ["frag", "diff"]) {
          const { page, problems } = await openPage(urlOf(site, site.pages[kind]), vp);
          const m = await page.evaluate(() => {
            const t = [...document.querySelectorAll("table table")].find((t) => /^Player/.test(t.rows[0].cells[0].textContent.trim()) && /Suis/.test(t.rows[0].cells[1].textContent));
            const n = t.rows[0].cells.length - 3;
            const names = [...t.rows].slice(1, n + 1).map((r) => r.cells[0].textContent.replace(/\u00a0/g, "").trim());
            const titles = [...t.rows[0].cells].slice(2, n + 2).map((c) => c.title);
            const numbers = [...document.querySelectorAll("td")].filter((c) => c.textContent.trim() === "N\u00b0").map((c) => c.title);
            return { n, names, titles, numbers, intro: document.querySelector("p.intro").textContent };
          });
          assert.ok(m.n >= 2, `${kind}: a matrix`);
          m.titles.forEach((t, k) => assert.equal(t, `${k + 1}: ${m.names[k]}`, `${kind}: the head of column ${k + 1} names its player`));
          assert.ok(m.numbers.length > 0 && m.numbers.every((t) => /number in the matrices.*activity/.test(t)), `${kind}: N\u00b0 says what it means`);
          assert.match(m.intro, /N\u00b0 is a player's number in the matrices: the ranked players in order of\s+activity/);
          // the pointer on the cell of row 2, column 3 marks that row and that column
          const table = page.locator("table table").filter({ has: page.locator("td", { hasText: "Suis" }) }).first();
          await table.locator("tr").nth(2).locator("td").nth(4).hover();
          const lit = await page.evaluate(() => {
            const t = document.querySelector(".zs-hl").closest("table");
            const at = (r, c) => t.rows[r].cells[c].classList.contains("zs-hl");
            return { row: [...t.rows[2].cells].every((c) => c.classList.contains("zs-hl")), head: at(0, 4), other: at(3, 5),
              below: at(5, 4), cross: t.rows[2].cells[4].classList.contains("zs-hl-cross") };
          });
          assert.deepEqual(lit, { row: true, head: true, other: false, below: true, cross: true }, `${kind}: the pointer marks its row and column`);
          // the keyboard: the head of column 2 marks that player's column and row
          await table.locator("tr").first().locator("td").nth(3).focus();
          const focused = await page.evaluate(() => {
            const t = document.activeElement.closest("table");
            return { col: t.rows[4].cells[3].classList.contains("zs-hl"), row: [...t.rows[2].cells].every((c) => c.classList.contains("zs-hl")),
              old: t.rows[1].cells[0].classList.contains("zs-hl") };
          });
          assert.deepEqual(focused, { col: true, row: true, old: false }, `${kind}: focus on a column head marks its player's column and row`);
          assert.deepEqual(problems, []);
          await page.close();
        }
        const { page } = await openPage(urlOf(site, site.pages.ranking), vp);
        const r = await page.evaluate(() => ({
          numbers: [...document.querySelectorAll("td")].filter((c) => /^N\u00b0$/.test(c.textContent.trim())).map((c) => c.title),
          intro: document.querySelector("p.intro").textContent,
        }));
        assert.ok(r.numbers.length > 0 && r.numbers.every((t) => t === "Place in the ranking"), "ranking: N\u00b0 is the place");
        assert.match(r.intro, /N\u00b0 is the player's place in the ranking/);
        await page.close();
      });

      test(`${vp.width}x${vp.height}: the player lists sort ties and names alike in both directions`, async () => {
        const { page, problems } = await openPage(urlOf(site, site.pages.names), vp);
        const before = await listEntries(page);
        const sum = await headerCell(page, "Sum:F+D+S");
        await sum.click();
        const once = await listEntries(page);
        assert.deepEqual(once, stableSorted(before, (e) => Number(e[1]), true), "sums from the highest, equal sums in the page's order");
        await sum.click();
        assert.deepEqual(await listEntries(page), stableSorted(once, (e) => Number(e[1]), false), "sums from the lowest, equal sums still in their order");
        const player = await headerCell(page, "Player");
        await player.click();
        const byName = await listEntries(page);
        assert.deepEqual(byName, stableSorted(before, (e) => e[2], false), "a first click sorts the names from A, whatever their case");
        await player.click();
        assert.deepEqual(await listEntries(page), stableSorted(byName, (e) => e[2], true), "a second click: from Z, the same comparison");
        assert.deepEqual(problems, []);
        await page.close();
      });

      test(`${vp.width}x${vp.height}: the search ignores case, accents and punctuation, and hides emptied blocks`, async () => {
        const { page, problems } = await openPage(urlOf(site, site.pages.names), vp);
        const box = page.locator('input[type="search"]');
        const wanted = [["skel", "Sk\u00e9lla"], ["hot shot", '"Hot" Shot'], ["HOT-SHOT", '"Hot" Shot'], ["ghost", "<-=GHOST=->"]];
        const index = site.index.players;
        for (const [typed, name] of wanted) {
          const p = index.find((x) => x.name.toLowerCase() === name.toLowerCase());
          if (!p) continue;
          await box.fill(typed);
          const rows = await visibleNames(page);
          const unlisted = await page.locator(".zs-unlisted li").allTextContents();
          if (p.page) assert.ok(rows.some((n) => n.toLowerCase() === name.toLowerCase()), `"${typed}" shows ${name}: ${rows}`);
          else assert.ok(unlisted.some((t) => t.toLowerCase().startsWith(name.toLowerCase())), `"${typed}" finds ${name} without a page`);
          for (const n of rows) assert.ok(fold(n).includes(fold(typed)), `"${typed}" shows only matching names, not ${n}`);
        }
        // a name in one list block only: the other blocks, headers and all, are hidden
        const entries = await listEntries(page);
        const last = entries.at(-1)[2];
        await box.fill(last);
        const blocks = await page.evaluate(() => {
          const inner = [...document.querySelectorAll(".zs-list table table")];
          return inner.map((t) => ({ shown: t.getClientRects().length > 0, rows: [...t.rows].filter((r) => r.cells[2] && r.cells[2].querySelector("a") && r.getClientRects().length > 0).length }));
        });
        assert.ok(blocks.every((b) => b.shown === b.rows > 0), `blocks without rows are hidden: ${JSON.stringify(blocks)}`);
        assert.ok(blocks.some((b) => !b.shown), "some block was emptied");
        await box.fill("");
        assert.ok((await page.evaluate(() => [...document.querySelectorAll(".zs-list table table")].every((t) => t.getClientRects().length > 0))), "an empty box shows every block again");
        assert.deepEqual(problems, []);
        await page.close();
      });
    }

    test("the names on the ranking and matrix pages lead to the players' pages", async () => {
      const { page, problems } = await openPage(urlOf(site, site.pages.ranking), VIEWPORTS[1]);
      const rows = await rankingRows(page);
      const ranked = rows.filter((r, i) => i >= 2 && r.length === 17).map((r) => r[1]);
      const links = await page.evaluate(() =>
        [...document.querySelectorAll("a.zs-name")].map((a) => ({ name: a.textContent, href: a.href, title: a.title })),
      );
      for (const name of ranked) {
        const link = links.find((l) => l.name === name);
        assert.ok(link, `${name} is a link`);
        assert.equal(link.title, name, `${name} has its whole name as title`);
      }
      // each leads to the page of that player
      for (const link of links.filter((l, i, all) => all.findIndex((m) => m.href === l.href) === i)) {
        const p = await context.newPage();
        const res = await p.goto(link.href);
        assert.equal(res.status(), 200, link.href);
        const h1 = (await p.locator("h1").textContent()).trim();
        assert.equal(h1, link.name, `${link.href} is the page of ${link.name}`);
        await p.close();
      }
      // a click takes the visitor there
      const first = page.locator("a.zs-name").first();
      const name = await first.textContent();
      await Promise.all([page.waitForURL(/\/players\//), first.click()]);
      assert.equal((await page.locator("h1").textContent()).trim(), name);
      assert.deepEqual(problems, []);
      await page.close();

      for (const kind of ["frag", "diff"]) {
        const m = await openPage(urlOf(site, site.pages[kind]), VIEWPORTS[1]);
        const count = await m.page.evaluate(() => document.querySelectorAll("a.zs-name").length);
        assert.equal(count, ranked.length * 3, `${kind}: every name of the legend and both matrices is a link`);
        assert.deepEqual(m.problems, []);
        await m.page.close();
      }
    });

    test("every link of every page reaches a file", async () => {
      const start = urlOf(site, site.pages.main);
      const seen = new Set([start]);
      const queue = [start];
      let links = 0;
      while (queue.length > 0) {
        const url = queue.shift();
        const { page, problems } = await openPage(url, VIEWPORTS[1]);
        assert.deepEqual(problems, [], url);
        const refs = await page.evaluate(() =>
          [...document.querySelectorAll("a[href], link[href], script[src], img[src]")].map((e) => e.href || e.src),
        );
        await page.close();
        for (const ref of refs) {
          links++;
          if (ref.startsWith("data:")) continue;
          const target = new URL(ref);
          assert.equal(target.origin, origin, `${url} links outside the site: ${ref}`);
          target.hash = "";
          const res = await fetch(target);
          assert.equal(res.status, 200, `${url} links to ${ref}`);
          if (target.pathname.endsWith(".html") && !seen.has(target.href)) {
            seen.add(target.href);
            queue.push(target.href);
          }
        }
      }
      // the site's own pages (a period's site, in a folder of its own, is crawled too)
      const own = [...seen].filter((u) => /^(players\/)?[^/]*$/.test(new URL(u).pathname.split("/").slice(3).join("/")));
      const beside = ["matches", "history"].filter((kind) => site.pages[kind]).length;  // beside the main page
      assert.equal(own.length, 7 + beside + site.players.length, "every page is reached from the main page");
      for (const kind of ["map", "weapon"])
        if (site.pages[kind]) assert.ok(seen.has(urlOf(site, site.pages[kind])), `the ${kind} page is reached from the main page`);
      assert.ok(links > seen.size * 6, `${links} links checked`);
    });

    test("without the script every page still fits and shows its tables", async () => {
      for (const vp of VIEWPORTS) {
        for (const [kind, file] of Object.entries(site.pages)) {
          const page = await context.newPage();
          await page.setViewportSize(vp);
          const cdp = await context.newCDPSession(page);
          await cdp.send("Emulation.setScriptExecutionDisabled", { value: true });
          await page.goto(urlOf(site, file));
          assert.equal(await page.evaluate(() => document.documentElement.className), "", "no script ran");
          await assertNoSidewaysScroll(page, `${kind} page without script at ${vp.width} px`);
          assert.ok((await page.locator("table").count()) > 0, `${kind}: tables shown`);
          assert.equal(await page.locator(".zs-search").isVisible().catch(() => false), false, "no dead search box");
          await cdp.detach();
          await page.close();
        }
      }
    });
  });
}

// A site whose log has more players than pages (set MaxPlayers).
const few = sites.find((s) => s.index && s.index.players.some((p) => !p.page));
if (few) {
  describe(`every player findable (${path.basename(few.dir)}: ${few.players.length} pages, ${few.index.players.length} players)`, () => {
    const without = few.index.players.filter((p) => !p.page);
    const withPage = few.index.players.filter((p) => p.page).length;

    for (const vp of VIEWPORTS) {
      test(`${vp.width}x${vp.height}: the search finds a player without a page, and says why and when they played`, async () => {
        for (const kind of ["names", "netto"]) {
          const { page, problems } = await openPage(urlOf(few, few.pages[kind]), vp);
          const p = without.reduce((a, b) => (b.frags + b.deaths + b.suicides > a.frags + a.deaths + a.suicides ? b : a));
          await page.locator('input[type="search"]').fill(p.name.toUpperCase());
          await page.waitForFunction(() => window.zedoSearch, null, { timeout: 2000 });  // loaded when first used
          await page.locator(".zs-unlisted li").first().waitFor();
          const items = await page.locator(".zs-unlisted li").allTextContents();
          const item = items.find((t) => t.startsWith(p.name));
          assert.ok(item, `${kind}: ${p.name} is found: ${items}`);
          const incidents = p.frags + p.deaths + p.suicides;
          assert.ok(item.includes(`has no page of their own: only the ${withPage} most active players get one`), item);
          assert.ok(item.includes(`${incidents} incident`) && item.includes(`${p.frags} frag`) && item.includes(`${p.suicides} suicide`), item);
          const [y, m, d] = p.last_seen.slice(0, 10).split("-").map(Number);
          const day = new Date(y, m - 1, d).toLocaleDateString("en-GB", { day: "numeric", month: "long", year: "numeric" });
          assert.ok(item.includes(`last seen on ${day}`), `${item} names the day ${day}`);
          assert.match(await page.locator(".zs-search output").textContent(), /without one/);
          await assertNoSidewaysScroll(page, `${kind} page with players without a page`);
          // a text in no name of the whole log
          await page.locator('input[type="search"]').fill("zz no such player");
          assert.match(await page.locator(".zs-search output").textContent(),
            new RegExp(`No player name contains .zz no such player. \\(all ${few.index.players.length} players of the log searched\\)`));
          assert.equal(await page.locator(".zs-unlisted li").count(), 0);
          assert.deepEqual(problems, []);
          await page.close();
        }
      });
    }

    test("without the player index the search works as before", async () => {
      const { page, problems } = await openPage(urlOf(few, few.pages.names, "nostats"), VIEWPORTS[0]);
      assert.deepEqual(problems, [], "the page itself loads no index");
      const alone = without.find((p) => !few.index.players.some((q) => q.page && fold(q.name).includes(fold(p.name))));
      const asked = page.waitForResponse((r) => r.url().endsWith("/search-index.js"));
      await page.locator('input[type="search"]').fill(alone.name);
      await asked;
      assert.deepEqual(problems.filter((p) => !/search-index\.js|Failed to load resource: .* 404/.test(p)), [], "nothing fails but the missing index");
      assert.ok(problems.some((p) => /HTTP 404: .*\/search-index\.js$/.test(p)), "the search asked for its index when first used");
      assert.match(await page.locator(".zs-search output").textContent(), /^No player name contains/);
      assert.equal(await page.locator(".zs-unlisted").count(), 0);
      const shown = await visibleNames(page);
      await page.locator('input[type="search"]').fill("");
      assert.equal((await visibleNames(page)).length, few.players.length, "every player with a page listed");
      assert.deepEqual(shown, []);
      await page.close();
    });
  });
}

// A site with compact pages: every player has a page of their own.
const every = sites.find((s) => s.pages.compact);
if (every) {
  describe(`a page for every player (${path.basename(every.dir)})`, () => {
    test("the names page's first view loads no statistics data and is at most 150 KB gzip'd", async (t) => {
      const page = await context.newPage();
      await page.setViewportSize(VIEWPORTS[0]);
      const bodies = [];
      page.on("response", (r) => bodies.push(r.body().then((b) => ({ url: r.url(), bytes: zlib.gzipSync(b).length }), () => null)));
      await page.goto(urlOf(every, every.pages.names), { waitUntil: "networkidle" });
      const sent = (await Promise.all(bodies)).filter(Boolean);
      const urls = sent.map((b) => b.url);
      assert.ok(!urls.some((u) => /\/(stats|search-index)\.js$/.test(u)), `no data with the page: ${urls.join(" ")}`);
      const total = sent.reduce((n, b) => n + b.bytes, 0);
      t.diagnostic(`the first view: ${total} bytes gzip'd in ${sent.length} responses`);
      assert.ok(total <= 150 * 1024, `the first view is ${total} bytes gzip'd`);
      await page.close();
    });

    for (const vp of VIEWPORTS) {
      test(`${vp.width}x${vp.height}: the search answers its first keystroke within 300 ms and leads to a compact page`, async (t) => {
        const compactHtml = fs.readFileSync(path.join(every.dir, every.pages.compact), "latin1");
        const name = unescapeHtml(/<h1>\n(.*)\n<\/h1>/.exec(compactHtml)[1]);
        const { page, problems } = await openPage(urlOf(every, every.pages.names), vp);
        const box = page.locator('input[type="search"]');
        await box.focus();
        const typed = name.slice(0, 3);
        const start = Date.now();
        await box.pressSequentially(typed.slice(0, 1));
        await page.waitForFunction(() => document.querySelector(".zs-search output").textContent !== "");
        const first = Date.now() - start;
        t.diagnostic(`the first keystroke answered in ${first} ms`);
        assert.ok(first <= 300, `the first keystroke answered in ${first} ms`);
        await box.fill(name);
        const link = page.locator(`a.zs-name:text-is(${JSON.stringify(name)})`).first();
        await link.waitFor();
        const href = await link.getAttribute("href");
        assert.equal(href, every.pages.compact, `${name} leads to the compact page`);
        await assertNoSidewaysScroll(page, `names page searched at ${vp.width} px`);
        assert.deepEqual(problems, []);
        await page.close();
      });
    }
  });
}

if (hostile) {
  describe("hostile and long names", () => {
    const HOSTILE = ["<script>alert(1)", "<img src=x onerror=alert(1)>", "Tom & Jerry", "\"Quoted\" 'Name'",
      "Jos\u00e9 M\u00fcller", "Cash\u20acMoney"];

    test("no name adds markup or script, and every name shows as text", async () => {
      const kinds = Object.entries(hostile.pages).concat(hostile.players.map((p) => ["player", "players/" + p]));
      const texts = [];
      for (const [kind, file] of kinds) {
        const { page, problems } = await openPage(urlOf(hostile, file), VIEWPORTS[1]);
        assert.deepEqual(problems, [], file);
        const bad = await page.evaluate(() => {
          const found = [];
          for (const e of document.querySelectorAll("*")) {
            if (e.tagName === "IMG") found.push("img");
            for (const a of e.attributes) if (a.name.startsWith("on")) found.push(`${e.tagName} ${a.name}`);
            if (e.tagName === "SCRIPT" && /alert/.test(e.textContent) && e.type !== "application/json") found.push("script");
          }
          return found;
        });
        assert.deepEqual(bad, [], `${kind} ${file}: no element from a name`);
        texts.push([kind, await page.evaluate(() => document.body.innerText)]);
        await page.close();
      }
      const names = texts.find(([k]) => k === "names")[1];
      for (const n of HOSTILE) assert.ok(names.includes(n), `the names page shows ${n}`);
    });

    test("hostile names still lead to their pages from the ranking", async () => {
      const { page, problems } = await openPage(urlOf(hostile, hostile.pages.ranking), VIEWPORTS[1]);
      const links = await page.evaluate(() => [...document.querySelectorAll("a.zs-name")].map((a) => [a.textContent, a.href]));
      for (const n of HOSTILE) assert.ok(links.some(([t]) => t === n), `${n} is a link on the ranking page`);
      for (const [n, href] of links) {
        const p = await context.newPage();
        await p.goto(href);
        assert.equal((await p.locator("h1").textContent()).trim(), n);
        await p.close();
      }
      assert.deepEqual(problems, []);
      await page.close();
    });

    for (const vp of VIEWPORTS) {
      test(`${vp.width}x${vp.height}: a 100-character name stretches no page`, async () => {
        const long = "TheLongest".repeat(10);
        for (const [kind, file] of Object.entries(hostile.pages)) {
          const { page, problems } = await openPage(urlOf(hostile, file), vp);
          assert.deepEqual(problems, [], file);
          await assertNoSidewaysScroll(page, `${kind} page`);
          // (the pages of matches show some players only; the history, map and
          // weapon pages are checked for their width alone)
          if (!["main", "player", "matches", "match", "month", "history", "map", "weapon"].includes(kind)) {
            const titled = await page.evaluate((n) => [...document.querySelectorAll(".zs-name")].filter((e) => e.title === n).length, long);
            assert.ok(titled > 0, `${kind}: the long name carries its whole text as a title`);
            // and is cut: no name box is wider than the screen's third
            const widest = await page.evaluate(() => Math.max(...[...document.querySelectorAll(".zs-name")].map((e) => e.getBoundingClientRect().width)));
            assert.ok(widest < 400, `${kind}: the widest name takes ${widest} px`);
          }
          await page.close();
        }
        for (const p of hostile.players) {
          const { page } = await openPage(urlOf(hostile, "players/" + p), vp);
          await assertNoSidewaysScroll(page, `player page ${p}`);
          await page.close();
        }
      });
    }

    test("the page encoding: Latin-1 or no charset from the server show the names; utf-8 from the server wins over the meta tag", async () => {
      const show = async (charset) => {
        const { page } = await openPage(urlOf(hostile, hostile.pages.names, charset), VIEWPORTS[1]);
        const r = await page.evaluate(() => ({ text: document.body.innerText, charset: document.characterSet }));
        await page.close();
        return r;
      };
      for (const charset of ["latin1", "none"]) {
        const r = await show(charset);
        assert.equal(r.charset, "windows-1252", `${charset}: read as Latin-1`);
        assert.ok(r.text.includes("Jos\u00e9 M\u00fcller"), `${charset}: the Latin-1 name shows`);
      }
      const r = await show("utf8");
      assert.equal(r.charset, "UTF-8", "the server's charset overrides the meta tag");
      assert.ok(!r.text.includes("Jos\u00e9 M\u00fcller") && r.text.includes("Jos\ufffd M\ufffdller"),
        "served as utf-8, a Latin-1 name shows broken: serve the pages as Latin-1 or without a charset");
    });
  });
}

// The hostile site has its address (set siteurl): its feed and its cards.
const SITE_URL = "https://stats.example.org/hostile/";
if (hostile && fs.existsSync(path.join(hostile.dir, "feed.atom"))) {
  describe("the feed and the player cards", () => {
    test("the feed opens as Atom with the evening, the names as text", async () => {
      const { page, problems } = await openPage(urlOf(hostile, "feed.atom"), VIEWPORTS[1]);
      assert.deepEqual(problems, []);
      const feed = await page.evaluate(async () => {
        const text = await (await fetch(location.href)).text();
        const doc = new DOMParser().parseFromString(text, "application/xml");
        const atom = "http://www.w3.org/2005/Atom";
        const entries = [...doc.getElementsByTagNameNS(atom, "entry")];
        return {
          error: doc.getElementsByTagName("parsererror").length,
          root: `${doc.documentElement.namespaceURI} ${doc.documentElement.localName}`,
          ids: entries.map((e) => e.getElementsByTagNameNS(atom, "id")[0].textContent),
          content: entries.map((e) => e.getElementsByTagNameNS(atom, "content")[0].textContent).join(""),
        };
      });
      await page.close();
      assert.equal(feed.error, 0);
      assert.equal(feed.root, "http://www.w3.org/2005/Atom feed");
      assert.deepEqual(feed.ids, ["tag:stats.example.org,1998-10-05:/hostile/day-19981005"]);
      // the content is HTML: a name in it is escaped once more, never markup
      const html = feed.content;
      assert.ok(html.includes("&lt;script&gt;alert(1)") || html.includes("&lt;img src=x"), html.slice(0, 300));
      assert.ok(!html.includes("<script"), "no script in the feed's content");
    });

    test("every player page shows its card and signature at their sizes, and stays accessible", async () => {
      for (const file of hostile.players.slice(0, 3)) {
        const { page, problems } = await openPage(urlOf(hostile, "players/" + file), VIEWPORTS[0]);
        assert.deepEqual(problems, [], file);
        const image = await page.evaluate(() => document.querySelector('meta[property="og:image"]').content);
        assert.ok(image.startsWith(SITE_URL), image);
        assert.deepEqual(await axeViolations(page), [], file);
        await page.close();
        for (const [picture, size] of [
          [image.slice(SITE_URL.length), [1200, 630]],
          [image.slice(SITE_URL.length).replace(/-card\.png$/, "-sig.png"), [468, 60]],
        ]) {
          const shown = await openPage(urlOf(hostile, picture), VIEWPORTS[1]);
          assert.deepEqual(shown.problems, [], picture);
          const natural = await shown.page.evaluate(async () => {
            const img = document.querySelector("img");
            await img.decode();
            return [img.naturalWidth, img.naturalHeight];
          });
          assert.deepEqual(natural, size, picture);
          await shown.page.close();
        }
      }
    });
  });
}

test("screenshots", { skip: !process.env.ZEDO_SCREENSHOTS }, async () => {
  const dir = process.env.ZEDO_SCREENSHOTS;
  fs.mkdirSync(dir, { recursive: true });
  const site = sites[0];
  const desk = await openPage(urlOf(site, site.pages.main), { width: 1280, height: 2000 });
  await desk.page.screenshot({ path: path.join(dir, "example-main.png") });
  await desk.page.close();
  const phone = await openPage(urlOf(site, site.pages.ranking), { width: 390, height: 844 });
  await phone.page.screenshot({ path: path.join(dir, "example-phone.png") });
  await phone.page.close();
  for (const f of ["example-main.png", "example-phone.png"]) {
    const data = fs.readFileSync(path.join(dir, f));
    assert.ok(data.subarray(0, 4).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47])) && data.length > 10000, f);
  }
});
