// The generated site in Debian's Chromium, as a visitor meets it: served over
// HTTP from 127.0.0.1 by a small server that this test starts, at phone and
// desktop width. Checks the layout (no sideways scrolling), that nothing fails
// to load and no script fails, sorting, the search box, the names that lead
// to player pages, every link of every page, hostile and long names, and what
// the page encoding does.
//
// Run by tools/browser_test.sh, which builds the sites and sets:
//   ZEDO_SITES        site folders, separated by ':' (each holds the pages of
//                     one run; the first is the example site)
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
const { chromium } = require("playwright-core");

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
  return { dir, mount, core, pages, players };
}

const siteDirs = (process.env.ZEDO_SITES || "").split(":").filter(Boolean);
if (siteDirs.length === 0) throw new Error("ZEDO_SITES names no site folder");
const sites = siteDirs.map((dir, i) => siteAt(path.resolve(dir), `s${i}`));
const hostile = process.env.ZEDO_HOSTILE ? siteAt(path.resolve(process.env.ZEDO_HOSTILE), "hostile") : null;

// ---- the HTTP server ----

// /<charset>/<mount>/<file>: the file of that site, HTML with the charset
// named in the path ("latin1": ISO-8859-1, "utf8": utf-8, "none": no charset).
const CHARSETS = { latin1: "; charset=ISO-8859-1", utf8: "; charset=utf-8", none: "" };
const TYPES = { ".css": "text/css", ".js": "text/javascript", ".png": "image/png", ".svg": "image/svg+xml" };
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
    if (file.startsWith(root + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) {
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
    return { scroll: d.scrollWidth, client: d.clientWidth, left: Math.min(0, ...[...document.querySelectorAll("table")].map((t) => t.getBoundingClientRect().left)), widest };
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
        const p1 = once.filter((r, i) => i >= 2 && r.length === 17).map((r) => r[1]);
        const p2 = twice.filter((r, i) => i >= 2 && r.length === 17).map((r) => r[1]);
        assert.deepEqual(p2, [...p1].reverse(), "a second click reverses the order");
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
        assert.deepEqual(back, [...byName].reverse(), "Space reverses");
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
          const expected = all.filter((n) => n.toLowerCase().includes(part.toLowerCase()));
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
      assert.equal(own.length, 6 + site.players.length, "every page is reached from the main page");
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
          if (kind !== "main" && kind !== "player") {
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
