// The charts of the generated site in Debian's Chromium, opened from disk
// (they need no script and no server): every chart is there, fits the page
// at phone and desktop width, has a name and a description a reader can
// use, a title on every bar, and axis labels that do not overlap and can be
// read.
//
// Run by tools/browser_test.sh beside site.test.js, with the same settings:
//   ZEDO_SITES        site folders, separated by ':' (the first is the example site)
//   ZEDO_HOSTILE      a site made from a log with hostile and very long names
//   ZEDO_CHROMIUM     the browser (default: chromium on PATH)
//   ZEDO_SCREENSHOTS  a folder for example-charts.png (optional)
"use strict";

const { test, before, after, describe } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { chromium } = require("playwright-core");

const VIEWPORTS = [
  { width: 390, height: 844 },
  { width: 1280, height: 900 },
];
const MAIN_CHARTS = {
  days: "Incidents per day",
  hours: "Incidents by hour of the day",
  weekdays: "Incidents by day of the week",
};
const SMALLEST_LABEL_PX = 8; // the height of an axis label's text on screen

const siteDirs = (process.env.ZEDO_SITES || "").split(":").filter(Boolean);
if (siteDirs.length === 0) throw new Error("ZEDO_SITES names no site folder");
const example = path.resolve(siteDirs[0]);
const hostile = process.env.ZEDO_HOSTILE ? path.resolve(process.env.ZEDO_HOSTILE) : null;

// The main page and the player pages of a site folder.
function pagesOf(dir) {
  const main = fs.readdirSync(dir).filter((f) => /Ranking\.html$/.test(f))[0].replace(/Ranking\.html$/, ".html");
  const players = fs
    .readdirSync(path.join(dir, "players"))
    .filter((f) => f.endsWith(".html"))
    .sort()
    .map((f) => path.join(dir, "players", f));
  return { main: path.join(dir, main), players };
}

function findChromium() {
  if (process.env.ZEDO_CHROMIUM) return process.env.ZEDO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), nor in ZEDO_CHROMIUM");
}

let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
  });
});

after(async () => {
  if (browser) await browser.close();
});

async function open(file, viewport) {
  const page = await browser.newPage({ viewport });
  const problems = [];
  page.on("pageerror", (e) => problems.push(`script error: ${e.message}`));
  page.on("dialog", (d) => {
    problems.push(`a dialog opened: ${d.message()}`);
    d.dismiss().catch(() => {});
  });
  await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
  return { page, problems };
}

// What the visitor gets of every chart on the page: its place, its name and
// description, the titles of its bars, and its axis labels as drawn.
function charts(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("svg.zs-chart")].map((svg) => {
      const box = svg.getBoundingClientRect();
      const kids = [...svg.children];
      const title = kids.find((e) => e.tagName === "title");
      const desc = kids.find((e) => e.tagName === "desc");
      const labels = [...svg.querySelectorAll(".zs-axis text")].map((t) => {
        const r = t.getBoundingClientRect();
        return { text: t.textContent, left: r.left, right: r.right, height: r.height };
      });
      const bars = [...svg.querySelectorAll(".zs-bar, .zs-days > g")].map((b) => b.querySelector("title")?.textContent || "");
      return {
        kind: [...svg.classList].find((c) => c.startsWith("zs-chart-")).slice("zs-chart-".length),
        role: svg.getAttribute("role"),
        left: box.left,
        right: box.right,
        width: box.width,
        height: box.height,
        page: document.documentElement.clientWidth,
        title: title ? title.textContent : "",
        desc: desc ? desc.textContent : "",
        bars,
        labels,
      };
    }),
  );
}

function assertReadable(c, where) {
  assert.equal(c.role, "img", `${where}: the ${c.kind} chart is an image`);
  assert.ok(c.left >= 0 && c.right <= c.page + 0.5, `${where}: the ${c.kind} chart (${c.left}..${c.right}) fits ${c.page} px`);
  assert.ok(c.width > 200 && c.height > 60, `${where}: the ${c.kind} chart is drawn (${c.width}x${c.height})`);
  assert.ok(c.desc.length > 40 && /\d/.test(c.desc), `${where}: the ${c.kind} chart says what it shows: ${c.desc}`);
  assert.ok(c.bars.length > 0, `${where}: the ${c.kind} chart has bars`);
  for (const t of c.bars) assert.match(t, /: .*\d/, `${where}: a bar of the ${c.kind} chart has its figure`);
  assert.ok(c.labels.length > 0, `${where}: the ${c.kind} chart has axis labels`);
  for (let i = 0; i < c.labels.length; i++) {
    const l = c.labels[i];
    assert.ok(l.height >= SMALLEST_LABEL_PX, `${where}: label ${l.text} of the ${c.kind} chart is ${l.height} px high`);
    assert.ok(l.left >= c.left - 0.5 && l.right <= c.right + 0.5, `${where}: label ${l.text} inside its chart`);
    if (i > 0) {
      const p = c.labels[i - 1];
      assert.ok(l.left >= p.right, `${where}: labels ${p.text} and ${l.text} of the ${c.kind} chart overlap`);
    }
  }
}

describe("charts of the example site", () => {
  const { main, players } = pagesOf(example);

  for (const vp of VIEWPORTS) {
    test(`${vp.width}px: the main page shows its three charts, inside the page and readable`, async () => {
      const { page, problems } = await open(main, vp);
      const found = await charts(page);
      assert.deepEqual(found.map((c) => c.kind).sort(), Object.keys(MAIN_CHARTS).sort());
      for (const c of found) {
        assert.equal(c.title, MAIN_CHARTS[c.kind]);
        assertReadable(c, `main page at ${vp.width}px`);
      }
      assert.equal(found.find((c) => c.kind === "hours").bars.length, 24);
      assert.equal(found.find((c) => c.kind === "weekdays").bars.length, 7);
      // the accessible name is the chart's title
      for (const name of Object.values(MAIN_CHARTS)) assert.equal(await page.getByRole("img", { name, exact: true }).count(), 1, name);
      const d = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
      assert.ok(d[0] <= d[1], `the main page scrolls sideways: ${d[0]} px at ${d[1]} px`);
      assert.deepEqual(problems, []);
      await page.close();
    });

    test(`${vp.width}px: a player page shows the player's chart, inside the page and readable`, async () => {
      const { page, problems } = await open(players[0], vp);
      const found = await charts(page);
      assert.deepEqual(found.map((c) => c.kind), ["player-rating", "player-days"]);
      const name = await page.evaluate(() => document.querySelector("h1").textContent.trim());
      assert.equal(found[0].title, `${name}: skill rating by day played`);
      assert.equal(found[1].title, `${name}: frags, deaths and net frags per day played`);
      for (const c of found) assertReadable(c, `player page at ${vp.width}px`);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  test("every player page has its chart", () => {
    for (const file of players) {
      assert.equal((fs.readFileSync(file, "latin1").match(/<svg [^>]*zs-chart-player-days/g) || []).length, 1, file);
    }
  });

  test("screenshot of the main page's charts", { skip: !process.env.ZEDO_SCREENSHOTS }, async () => {
    const { page } = await open(main, VIEWPORTS[1]);
    const section = page.locator("h2", { hasText: "When the Server Plays" });
    const top = (await section.boundingBox()).y;
    const box = await page.locator(".zs-charts").first().boundingBox();
    await page.screenshot({
      path: path.join(process.env.ZEDO_SCREENSHOTS, "example-charts.png"),
      fullPage: true,
      clip: { x: 0, y: top - 8, width: VIEWPORTS[1].width, height: box.y + box.height - top + 16 },
    });
    await page.close();
  });
});

describe("charts with hostile names", { skip: !hostile }, () => {
  test("a player's name is the chart's text, never its markup", async () => {
    for (const file of pagesOf(hostile).players) {
      const { page, problems } = await open(file, VIEWPORTS[0]);
      const found = await charts(page);
      const name = await page.evaluate(() => document.querySelector("h1").textContent.trim());
      assert.equal(found.length, 2, file);
      assert.equal(found[0].title, `${name}: skill rating by day played`, file);
      assert.ok(found[0].desc.includes(`The rating of ${name} after`), file);
      assert.equal(found[1].title, `${name}: frags, deaths and net frags per day played`, file);
      assert.ok(found[1].desc.includes(`by ${name},`), file);
      assert.equal(await page.evaluate(() => document.querySelectorAll("svg.zs-chart b, svg.zs-chart img, svg.zs-chart script").length), 0);
      assert.deepEqual(problems, [], file);
      await page.close();
    }
  });
});
