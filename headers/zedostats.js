/* The small script of a zedostats site, shared by every page (linked as
   headers/zedostats.js). Every page reads well without it; with it:
   - the ranking table, the player lists, the per-map tables and the
     records and awards sort by a click (or Enter or Space) on a column
     header, a second click reverses;
   - the search box of the player list pages filters the players shown
     (ignoring case, accents and punctuation) and, from the search's own
     index (loaded when the box is first used), finds every other player
     too: on the other pages of the list, with a compact page, or none;
   - the matrices name the player of every column and mark the row and the
     column under the pointer or the focus;
   - on the ranking pages the player names lead to the players' pages (from
     the player link data the page carries, so it works from disk too);
   - a long name is cut with an ellipsis and shows whole as a tooltip;
   - a table that is wider than the screen scrolls inside its own box, with
     its name column kept in sight, a faded edge where more columns wait,
     and the keyboard's focus; the players-per-map chart starts at its
     newest end.
   It finds the tables by their shape, as the program writes them, and
   changes nothing but the page in the browser. */
(function () {
  "use strict";

  // ---- the shapes of the pages, as the program writes them ----

  /* Each table is known by the texts of the cells of its first row (the
     first ones, in order) and, where given, its number of cells:
       header:     the first cells' texts
       width:      the cells of the first row (0: any number)
       headRows:   the rows above the first data row
       nameCell:   the cell of a data row that holds the player's name
       namePad:    the no-break spaces written before and after a name */
  const SHAPES = Object.freeze({
    // the ranking table: two header rows, one player a row, the averages
    // row last; its third header cell says "Rank"
    ranking: { header: ["N\u00b0", "Player"], width: 17, third: "Rank", headRows: 2, nameCell: 1, namePad: [2, 2] },
    // a player list: three such tables side by side in one outer table,
    // the last one filled up with rows that have no link
    playerList: { header: ["Netto:%", "Sum:F+D+S", "Player"], width: 3, headRows: 1, nameCell: 2 },
    // the map tables: two maps a row, six cells each; the start of a map
    // sorts by its number, its order in time
    mapTable: {
      header: ["N\u00b0", "Map Name", "Begin", "Time Up"],
      width: 12,
      headRows: 1,
      entryWidth: 6,
      keyColumn: { 2: 0 }
    },
    // the matrices: the name, the number, one column a ranked player, the
    // total; the totals row has one cell less in front
    matrix: { header: ["Player", "Suis"], width: 0, headRows: 1, nameCell: 0, namePad: [0, 2] },
    // the ranked player lists: number and name, three times a row
    rankedList: { header: ["N\u00b0", "Player", "N\u00b0", "Player", "N\u00b0", "Player"], width: 6, namePad: [2, 2] }
  });
  // The tables the program marks as sortable (records, awards): one header
  // row, then one entry per row.
  const MARKED_TABLES = "table[data-zs-sortable]";
  // The player link data of the ranking pages.
  const PLAYER_LINKS_ID = "zedo-players";
  // The search box of the player list pages and its count of the players shown.
  const SEARCH_BOX = ".zs-search input[type=search]";
  const ANY_SEARCH_BOX = "input[type=search]";
  const SEARCH_COUNT = ".zs-search output";
  // The players that the page does not list shown at most under the search box.
  const MAX_UNLISTED = 20;

  const NBSP = "\u00a0";
  const doc = document;
  doc.documentElement.classList.add("zs-js");

  // ---- small helpers ----

  function text(node) {
    return node ? node.textContent : "";
  }

  // The text without white space and no-break spaces at its ends.
  function trimmed(s) {
    return s.replace(/^[\s\u00a0]+|[\s\u00a0]+$/g, "");
  }

  function cellTexts(row) {
    const out = [];
    for (let i = 0; i < row.cells.length; i++) out.push(trimmed(text(row.cells[i])));
    return out;
  }

  function startsWith(list, wanted) {
    if (list.length < wanted.length) return false;
    for (let i = 0; i < wanted.length; i++) if (list[i] !== wanted[i]) return false;
    return true;
  }

  function hasColspan(row) {
    for (let i = 0; i < row.cells.length; i++) if (row.cells[i].colSpan > 1) return true;
    return false;
  }

  function count(n, one, many) {
    return n + " " + (n === 1 ? one : many);
  }

  function repeat(s, n) {
    let out = "";
    while (n-- > 0) out += s;
    return out;
  }

  function small(cell) {
    return cell ? cell.querySelector("small") : null;
  }

  // ---- Latin-1 names in a windows-1252 page ----

  // The pages are Latin-1, which browsers read as windows-1252: the bytes
  // 0x80 to 0x9f become other characters than their own numbers. The player
  // link data names every byte by its own number; this maps page text back.
  const CP1252 = {
    "\u20ac": 0x80, "\u201a": 0x82, "\u0192": 0x83, "\u201e": 0x84, "\u2026": 0x85, "\u2020": 0x86,
    "\u2021": 0x87, "\u02c6": 0x88, "\u2030": 0x89, "\u0160": 0x8a, "\u2039": 0x8b, "\u0152": 0x8c,
    "\u017d": 0x8e, "\u2018": 0x91, "\u2019": 0x92, "\u201c": 0x93, "\u201d": 0x94, "\u2022": 0x95,
    "\u2013": 0x96, "\u2014": 0x97, "\u02dc": 0x98, "\u2122": 0x99, "\u0161": 0x9a, "\u203a": 0x9b,
    "\u0153": 0x9c, "\u017e": 0x9e, "\u0178": 0x9f
  };
  function asBytes(s) {
    return s.replace(/[\u0152-\u2122]/g, function (c) {
      return CP1252[c] !== undefined ? String.fromCharCode(CP1252[c]) : c;
    });
  }

  // The bytes 0x80 to 0x9f of a name as the page shows them (windows-1252).
  const SHOWN = {};
  Object.keys(CP1252).forEach(function (c) {
    SHOWN[String.fromCharCode(CP1252[c])] = c;
  });
  function shown(name) {
    return name.replace(/[\u0080-\u009f]/g, function (c) {
      return SHOWN[c] || c;
    });
  }

  // ---- tables, found by their shapes ----

  function innerTables() {
    const all = doc.getElementsByTagName("table");
    const out = [];
    for (let i = 0; i < all.length; i++) if (all[i].rows.length > 0) out.push(all[i]);
    return out;
  }

  // The tables of `shape`.
  function tablesOf(shape) {
    return innerTables().filter(function (t) {
      const head = cellTexts(t.rows[0]);
      return (!shape.width || head.length === shape.width) && startsWith(head, shape.header);
    });
  }

  // The rows below the first `skip` with `width` cells and no spanning cell.
  function dataRows(table, skip, width) {
    const out = [];
    for (let i = skip; i < table.rows.length; i++) {
      const row = table.rows[i];
      if (row.cells.length === width && !hasColspan(row)) out.push(row);
    }
    return out;
  }

  // The player rows of a ranking table.
  function rankingRows(table) {
    return dataRows(table, SHAPES.ranking.headRows, SHAPES.ranking.width);
  }

  // The matrices that have rows below their header.
  function matrixTables() {
    return tablesOf(SHAPES.matrix).filter(function (t) {
      return t.rows.length > 1;
    });
  }

  // ---- sorting ----

  // A duration as the program writes it, in seconds, or NaN.
  function duration(s) {
    let m;
    if ((m = /^Negative (-?\d+) Secs$/.exec(s))) return +m[1];
    if ((m = /^(\d+) Secs$/.exec(s))) return +m[1];
    if ((m = /^(\d+)'(\d+) Min$/.exec(s))) return m[1] * 60 + +m[2];
    if ((m = /^(\d+):(\d+)'(\d+) Hours$/.exec(s))) return m[1] * 3600 + m[2] * 60 + +m[3];
    if ((m = /^(\d+) Days, (\d+):(\d+)'(\d+) Hours$/.exec(s)))
      return m[1] * 86400 + m[2] * 3600 + m[3] * 60 + +m[4];
    return NaN;
  }

  function number(s) {
    const t = s.replace(/%$/, "").replace(/[\s\u00a0]+/g, "");
    if (/^[-+]?\d+(\.\d+)?$/.test(t)) return parseFloat(t);
    return duration(s);
  }

  const collator = window.Intl ? new Intl.Collator(undefined, { sensitivity: "base", numeric: true }) : null;
  function compareText(a, b) {
    if (collator) return collator.compare(a, b);
    const x = a.toLowerCase();
    const y = b.toLowerCase();
    return x < y ? -1 : x > y ? 1 : 0;
  }

  /* A sortable list of entries. An entry is `width` neighbouring cells of a
     row (a whole row, or half a row where a table shows two entries side by
     side); `slots` are the places of the entries, in reading order, across
     one or more tables. Sorting moves the entries' cells through the slots;
     slots of filler entries (no real data) keep theirs.
       spec.slots:    [{row, start}]
       spec.width:    cells per entry
       spec.headers:  [{cell, column}] clickable header cells
       spec.isFiller: function (cells) -> true for a filler entry
       spec.keyColumn: {column: other column} sort one column by another
       spec.after:    called after every sort */
  function Sortable(spec) {
    const self = this;
    this.spec = spec;
    this.entries = spec.slots.map(function (slot, i) {
      const cells = [];
      for (let c = 0; c < spec.width; c++) cells.push(slot.row.cells[slot.start + c]);
      return { cells: cells, order: i, filler: spec.isFiller ? spec.isFiller(cells) : false };
    });
    this.realSlots = [];
    this.real = [];
    this.entries.forEach(function (e, i) {
      if (!e.filler) {
        self.realSlots.push(i);
        self.real.push(e);
      }
    });
    this.assigned = this.entries.slice();
    this.state = { column: -1, dir: "" };
    spec.headers.forEach(function (h) {
      const cell = h.cell;
      cell.setAttribute("data-zs-sort", String(h.column));
      cell.setAttribute("role", "columnheader");
      cell.setAttribute("tabindex", "0");
      cell.setAttribute("aria-sort", "none");
      cell.title = "Sort by " + trimmed(text(cell));
      const mark = doc.createElement("span");
      mark.className = "zs-mark";
      mark.setAttribute("aria-hidden", "true");
      cell.appendChild(mark);
      cell.addEventListener("click", function () {
        self.toggle(h.column);
      });
      cell.addEventListener("keydown", function (ev) {
        if (ev.key === "Enter" || ev.key === " " || ev.key === "Spacebar") {
          ev.preventDefault();
          self.toggle(h.column);
        }
      });
    });
  }

  Sortable.prototype.key = function (entry, column) {
    const map = this.spec.keyColumn || {};
    const c = map[column] !== undefined ? map[column] : column;
    return trimmed(text(entry.cells[c]));
  };

  // Numbers sort as numbers when every value of the column is one.
  Sortable.prototype.numeric = function (column) {
    const self = this;
    return this.real.every(function (e) {
      const k = self.key(e, column);
      return k === "" || !isNaN(number(k));
    });
  };

  // A first click sorts numbers from the highest and text from A; a second
  // click on the same header reverses that (names compare without regard to
  // case or accents either way).
  Sortable.prototype.toggle = function (column) {
    const numeric = this.numeric(column);
    let dir;
    if (this.state.column === column) dir = this.state.dir === "ascending" ? "descending" : "ascending";
    else dir = numeric ? "descending" : "ascending";
    this.sort(column, dir, numeric);
  };

  Sortable.prototype.sort = function (column, dir, numeric) {
    const self = this;
    const keyed = this.real.map(function (e) {
      const k = self.key(e, column);
      return { entry: e, key: numeric ? (k === "" ? -Infinity : number(k)) : k };
    });
    const sign = dir === "descending" ? -1 : 1;
    // equal keys keep the order they had on the page, in both directions
    keyed.sort(function (a, b) {
      const d = numeric ? a.key - b.key : compareText(a.key, b.key);
      return d !== 0 ? sign * d : a.entry.order - b.entry.order;
    });
    keyed.forEach(function (k, i) {
      self.assigned[self.realSlots[i]] = k.entry;
    });
    this.place();
    this.state = { column: column, dir: dir };
    this.spec.headers.forEach(function (h) {
      const on = h.column === column;
      h.cell.setAttribute("aria-sort", on ? dir : "none");
      const mark = h.cell.querySelector(".zs-mark");
      if (mark) mark.textContent = on ? (dir === "ascending" ? "\u25b2" : "\u25bc") : "";
    });
    if (this.spec.after) this.spec.after();
  };

  // Puts the cells of every entry into the row of its slot.
  Sortable.prototype.place = function () {
    const self = this;
    const rows = [];
    const perRow = [];
    this.spec.slots.forEach(function (slot, i) {
      let at = rows.indexOf(slot.row);
      if (at < 0) {
        rows.push(slot.row);
        perRow.push([]);
        at = rows.length - 1;
      }
      perRow[at].push({ start: slot.start, entry: self.assigned[i] });
    });
    rows.forEach(function (row, r) {
      let cells = [];
      perRow[r]
        .sort(function (a, b) {
          return a.start - b.start;
        })
        .forEach(function (p) {
          cells = cells.concat(p.entry.cells);
        });
      // Cells outside every slot stay where they are: only slot cells move.
      const frag = doc.createDocumentFragment();
      cells.forEach(function (c) {
        frag.appendChild(c);
      });
      row.appendChild(frag);
    });
  };

  // ---- the sortable tables ----

  // The ranking table: its headers but the - = + columns sort.
  function setUpRanking() {
    const shape = SHAPES.ranking;
    tablesOf(shape).forEach(function (table) {
      if (trimmed(text(table.rows[0].cells[2])) !== shape.third) return;
      const rows = rankingRows(table);
      const headers = [];
      const head = table.rows[0].cells;
      for (let c = 0; c < head.length; c++) {
        const label = trimmed(text(head[c]));
        if (label !== "" && label !== "-" && label !== "=" && label !== "+") headers.push({ cell: head[c], column: c });
      }
      new Sortable({
        slots: rows.map(function (row) {
          return { row: row, start: 0 };
        }),
        width: shape.width,
        headers: headers
      });
    });
  }

  // The player lists: three tables side by side, read down the first, then
  // the second, then the third; the last one ends with filler rows.
  function playerListGroups() {
    const lists = tablesOf(SHAPES.playerList);
    const groups = [];
    lists.forEach(function (t) {
      const outer = t.parentElement ? t.parentElement.closest("table") : null;
      let group = groups.filter(function (g) {
        return g.outer === outer && outer !== null;
      })[0];
      if (!group) {
        group = { outer: outer, tables: [] };
        groups.push(group);
      }
      group.tables.push(t);
    });
    return groups;
  }

  const playerRows = [];  // the rows the search filters

  function setUpPlayerLists() {
    const shape = SHAPES.playerList;
    playerListGroups().forEach(function (group) {
      const slots = [];
      const headers = [];
      group.tables.forEach(function (t) {
        for (let c = 0; c < shape.width; c++) headers.push({ cell: t.rows[0].cells[c], column: c });
        dataRows(t, shape.headRows, shape.width).forEach(function (row) {
          slots.push({ row: row, start: 0 });
          playerRows.push(row);
        });
      });
      new Sortable({
        slots: slots,
        width: shape.width,
        headers: headers,
        isFiller: function (cells) {
          return !cells[shape.nameCell].querySelector("a");
        },
        after: filterPlayers
      });
    });
  }

  // The map tables of the main page and the player pages: two maps side by
  // side in each row, read down the left half, then the right half.
  function setUpMapTables() {
    const shape = SHAPES.mapTable;
    tablesOf(shape).forEach(function (table) {
      const rows = dataRows(table, shape.headRows, shape.width);
      const slots = [];
      rows.forEach(function (row) {
        slots.push({ row: row, start: 0 });
      });
      rows.forEach(function (row) {
        slots.push({ row: row, start: shape.entryWidth });
      });
      const headers = [];
      const head = table.rows[0].cells;
      for (let c = 0; c < shape.width; c++) headers.push({ cell: head[c], column: c % shape.entryWidth });
      new Sortable({
        slots: slots,
        width: shape.entryWidth,
        headers: headers,
        isFiller: function (cells) {
          return trimmed(text(cells[0])) === "";
        },
        keyColumn: shape.keyColumn
      });
    });
  }

  function setUpMarkedTables() {
    const marked = doc.querySelectorAll(MARKED_TABLES);
    for (let i = 0; i < marked.length; i++) {
      const table = marked[i];
      if (table.rows.length < 3) continue;
      const head = table.rows[0].cells;
      const rows = dataRows(table, 1, head.length);
      const headers = [];
      for (let c = 0; c < head.length; c++) headers.push({ cell: head[c], column: c });
      new Sortable({
        slots: rows.map(function (row) {
          return { row: row, start: 0 };
        }),
        width: head.length,
        headers: headers
      });
    }
  }

  // ---- the search box of the player lists ----

  let search = null;
  let found = null;
  let unlisted = null;  // the list of matching players that this page does not list
  let index = null;     // every player of the log, from the search's index or stats.js, or null

  function playerName(row) {
    const cell = row.cells[SHAPES.playerList.nameCell];
    const a = cell ? cell.querySelector("a") : null;
    return a ? text(a) : null;
  }

  // A name or a query as the search compares them: small letters without
  // accents, and nothing but letters and digits ("\"Hot\" Shot" -> "hotshot").
  const marks = /[\u0300-\u036f]/g;
  const notWord = (function () {
    try {
      return new RegExp("[^\\p{L}\\p{N}]+", "gu");
    } catch (e) {
      return /[^0-9a-z\u00df-\u00ff]+/g;
    }
  })();
  function folded(s) {
    let t = s.toLowerCase();
    if (t.normalize) t = t.normalize("NFD").replace(marks, "");
    return t.replace(notWord, "");
  }

  // Whether `name` matches the query `q` (as typed, trimmed): by the folded
  // forms, or, for a query of punctuation only, as it stands.
  function matches(name, q, fq) {
    if (fq !== "") return folded(name).indexOf(fq) >= 0;
    return name.toLowerCase().indexOf(q.toLowerCase()) >= 0;
  }

  // The player index: the search's own (window.zedoSearch, from the file
  // the page names in its meta line, loaded when the box is first used), or
  // that of stats.js (window.zedoStats) where a page still loads it.
  function playerIndex() {
    let list = null;
    const own = window.zedoSearch;
    if (own && Array.isArray(own.players)) {
      list = own.players.filter(function (a) {
        return Array.isArray(a) && typeof a[0] === "string";
      }).map(function (a) {
        return { name: a[0], page: a[1] || null, frags: a[2], deaths: a[3], suicides: a[4], last_seen: a[6] };
      });
    } else if (window.zedoStats && Array.isArray(window.zedoStats.players)) {
      list = window.zedoStats.players.filter(function (p) {
        return p && typeof p.name === "string";
      });
    }
    if (!list) return null;
    // the names as the page shows them and as the search compares them,
    // worked out once
    const players = list.map(function (p) {
      const name = shown(p.name);
      return { player: p, name: name, folded: folded(name), lower: name.toLowerCase() };
    });
    const withPage = players.filter(function (p) {
      return p.player.page;
    }).length;
    return { players: players, withPage: withPage };
  }

  // Loads the search's own index once, then calls `done`.
  let indexLoad = null;
  function loadIndex(done) {
    if (index) return;
    const meta = doc.querySelector("meta[name=zs-search-index]");
    if (!meta || indexLoad) return;
    indexLoad = doc.createElement("script");
    indexLoad.src = meta.getAttribute("content");
    indexLoad.async = true;
    indexLoad.addEventListener("load", function () {
      index = playerIndex();
      if (index) placeHolder();
      done();
    });
    doc.head.appendChild(indexLoad);
  }

  function dayOf(stamp) {
    const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(stamp || "");
    if (!m) return null;
    const d = new Date(+m[1], m[2] - 1, +m[3]);
    try {
      return d.toLocaleDateString("en-GB", { day: "numeric", month: "long", year: "numeric" });
    } catch (e) {
      return m[0];
    }
  }

  function figures(p) {
    const frags = +p.frags || 0;
    const deaths = +p.deaths || 0;
    const suis = +p.suicides || 0;
    const seen = dayOf(p.last_seen);
    return count(frags + deaths + suis, "incident", "incidents") + " (" + count(frags, "frag", "frags") + ", " +
      count(deaths, "death", "deaths") + ", " + count(suis, "suicide", "suicides") + ")" +
      (seen ? ", last seen on " + seen : "");
  }

  // The matching players that this page does not list: a link to the page
  // of each that has one, and why the others have none.
  function showUnlisted(list) {
    if (!unlisted) return;
    unlisted.textContent = "";
    unlisted.hidden = list.length === 0;
    list.slice(0, MAX_UNLISTED).forEach(function (p) {
      const li = doc.createElement("li");
      if (p.page) {
        const a = doc.createElement("a");
        a.setAttribute("href", p.page);
        a.textContent = shown(p.name);
        a.className = "zs-name";
        li.appendChild(a);
        li.appendChild(doc.createTextNode(": " + figures(p) + "."));
      } else {
        const b = doc.createElement("b");
        b.textContent = shown(p.name);
        li.appendChild(b);
        li.appendChild(doc.createTextNode(
          " has no page of their own: only the " + index.withPage +
          " most active players get one (by incidents: frags, deaths and suicides). " + figures(p) + "."));
      }
      unlisted.appendChild(li);
    });
    if (list.length > MAX_UNLISTED) {
      const more = doc.createElement("li");
      more.textContent = "... and " + count(list.length - MAX_UNLISTED, "more player", "more players") +
        ": type more of the name.";
      unlisted.appendChild(more);
    }
  }

  // Hides an inner list table, header and all, when none of its rows shows.
  function hideEmptyBlocks(q) {
    const shape = SHAPES.playerList;
    const tables = [];
    playerRows.forEach(function (row) {
      const t = row.closest("table");
      if (tables.indexOf(t) < 0) tables.push(t);
    });
    tables.forEach(function (t) {
      const any = dataRows(t, shape.headRows, shape.width).some(function (row) {
        return !row.hidden && playerName(row) !== null;
      });
      const block = t.parentElement && t.parentElement.tagName === "TD" ? t.parentElement : t;
      block.hidden = q !== "" && !any;
    });
  }

  // The addresses of the players this page lists.
  function listedPages() {
    const pages = {};
    playerRows.forEach(function (row) {
      const cell = row.cells[SHAPES.playerList.nameCell];
      const a = cell ? cell.querySelector("a") : null;
      if (a) pages[a.getAttribute("href")] = true;
    });
    return pages;
  }

  function filterPlayers() {
    if (!search) return;
    const q = search.value.replace(/^\s+|\s+$/g, "");
    const fq = folded(q);
    let shownRows = 0;
    let total = 0;
    playerRows.forEach(function (row) {
      const name = playerName(row);
      if (name === null) {
        row.hidden = q !== "";
        return;
      }
      total++;
      const match = q === "" || matches(name, q, fq);
      row.hidden = !match;
      if (match) shownRows++;
    });
    hideEmptyBlocks(q);
    let others = [];
    if (index && q !== "") {
      const here = listedPages();
      others = index.players.filter(function (p) {
        if (p.player.page && here[p.player.page]) return false;
        return fq !== "" ? p.folded.indexOf(fq) >= 0 : p.lower.indexOf(q.toLowerCase()) >= 0;
      }).map(function (p) {
        return p.player;
      });
    }
    showUnlisted(others);
    if (!found) return;
    if (q === "") {
      found.textContent = "";
    } else if (shownRows === 0 && others.length === 0) {
      found.textContent = "No player name contains \u201c" + q + "\u201d" +
        (index ? " (all " + count(index.players.length, "player", "players") + " of the log searched)." : ".");
    } else if (others.length === 0) {
      found.textContent = shownRows + " of " + total + " players";
    } else {
      const none = others.filter(function (p) {
        return !p.page;
      }).length;
      found.textContent = (shownRows === 0 ? "None on this page" : shownRows + " of " + total + " players on this page") +
        "; " + count(others.length, "more player", "more players") + (none > 0 ? ", " + none + " without one" : "") + ":";
    }
  }

  function placeHolder() {
    if (unlisted) return;
    unlisted = doc.createElement("ul");
    unlisted.className = "zs-unlisted";
    unlisted.hidden = true;
    const after = search.closest(".zs-search") || search;
    after.parentNode.insertBefore(unlisted, after.nextSibling);
    search.setAttribute("placeholder", "part of a name, any player of the log");
  }

  function setUpSearch() {
    search = doc.querySelector(SEARCH_BOX) || doc.querySelector(ANY_SEARCH_BOX);
    if (!search) return;
    found = doc.querySelector(SEARCH_COUNT);
    index = playerIndex();
    if (index) placeHolder();
    const first = function () {
      loadIndex(filterPlayers);
    };
    search.addEventListener("focus", first);
    search.addEventListener("pointerdown", first);
    search.addEventListener("input", function () {
      first();
      filterPlayers();
    });
    search.addEventListener("search", filterPlayers);
    if (search.value) {
      first();
      filterPlayers();
    }
  }

  // ---- names: whole in a title, and links to the players' pages ----

  function playerLinks() {
    const el = doc.getElementById(PLAYER_LINKS_ID);
    if (!el) return null;
    try {
      return JSON.parse(el.textContent);
    } catch (e) {
      return null;
    }
  }

  /* The name in `holder` (a cell or its <small>), written with `pad` no-break
     spaces before and after it, becomes a span or, where the player has a
     page, a link; either carries the whole name as its title. */
  function markName(holder, pad, links) {
    const lead = pad[0];
    const trail = pad[1];
    if (!holder || holder.children.length > 0) return;
    const all = text(holder);
    const before = repeat(NBSP, lead);
    const after = repeat(NBSP, trail);
    if (all.length < lead + trail || all.slice(0, lead) !== before || all.slice(all.length - trail) !== after) return;
    const name = all.slice(lead, all.length - trail);
    if (name === "") return;
    const href = links && Object.prototype.hasOwnProperty.call(links, asBytes(name)) ? links[asBytes(name)] : null;
    const el = doc.createElement(href ? "a" : "span");
    if (href) el.setAttribute("href", href);
    el.className = "zs-name";
    el.title = name;
    el.textContent = name;
    holder.textContent = "";
    if (lead) holder.appendChild(doc.createTextNode(before));
    holder.appendChild(el);
    if (trail) holder.appendChild(doc.createTextNode(after));
  }

  function setUpNames() {
    const links = playerLinks();
    const ranking = SHAPES.ranking;
    tablesOf(ranking).forEach(function (t) {
      rankingRows(t).forEach(function (row) {
        markName(small(row.cells[ranking.nameCell]), ranking.namePad, links);
      });
    });
    const matrix = SHAPES.matrix;
    tablesOf(matrix).forEach(function (t) {
      for (let i = matrix.headRows; i < t.rows.length; i++) {
        const row = t.rows[i];
        if (!hasColspan(row) && row.cells.length > 2) markName(small(row.cells[matrix.nameCell]), matrix.namePad, links);
      }
    });
    const ranked = SHAPES.rankedList;
    tablesOf(ranked).forEach(function (t) {
      for (let i = 1; i < t.rows.length; i++) {
        const cells = t.rows[i].cells;
        for (let c = 1; c < cells.length; c += 2) markName(cells[c], ranked.namePad, links);
      }
    });
    // the player lists: the names are links already
    playerRows.forEach(function (row) {
      const cell = row.cells[SHAPES.playerList.nameCell];
      const a = cell ? cell.querySelector("a") : null;
      if (a) {
        a.classList.add("zs-name");
        a.title = text(a);
      }
    });
  }

  // ---- the matrices: whose column is whose, and the row and column in view ----

  // Row r of the matrix: [name, number cell, cells of columns 0..n-1, total];
  // the totals row has one cell less in front (its label spans two).
  function setUpMatrix(t) {
    const outer = t.parentElement ? t.parentElement.closest("table") : null;
    const title = outer && outer.rows[0] ? trimmed(text(outer.rows[0])) : "";
    const difference = /Difference/.test(title);
    const head = t.rows[0].cells;
    const n = head.length - 3;
    const names = [];
    const playerRowsOf = [];
    for (let i = 1; i < t.rows.length; i++) {
      const row = t.rows[i];
      if (row.cells.length === n + 3 && !hasColspan(row)) {
        names.push(trimmed(text(row.cells[0])));
        playerRowsOf.push(row);
      }
    }
    if (names.length !== n) return;
    const totals = t.rows[t.rows.length - 1];
    const hasTotals = totals.cells.length === n + 2;

    function columnCells(k) {
      const out = [head[k + 2]];
      playerRowsOf.forEach(function (row) {
        out.push(row.cells[k + 2]);
      });
      if (hasTotals) out.push(totals.cells[k + 1]);
      return out;
    }
    let lit = [];
    function clear() {
      lit.forEach(function (c) {
        c.classList.remove("zs-hl", "zs-hl-cross");
      });
      lit = [];
    }
    function light(r, k) {
      clear();
      if (r >= 0) {
        for (let c = 0; c < playerRowsOf[r].cells.length; c++) lit.push(playerRowsOf[r].cells[c]);
      }
      if (k >= 0) lit = lit.concat(columnCells(k));
      lit.forEach(function (c) {
        c.classList.add("zs-hl");
      });
      if (r >= 0 && k >= 0) playerRowsOf[r].cells[k + 2].classList.add("zs-hl-cross");
    }
    // where a cell stands: [player row or -1, column or -1]
    function place(cell) {
      const row = cell.parentElement;
      const r = playerRowsOf.indexOf(row);
      const i = cell.cellIndex;
      if (row === t.rows[0]) return [-1, i >= 2 && i < n + 2 ? i - 2 : -1];
      if (r >= 0) return [r, i >= 2 && i < n + 2 ? i - 2 : -1];
      if (hasTotals && row === totals) return [-1, i >= 1 && i < n + 1 ? i - 1 : -1];
      return [-1, -1];
    }

    for (let k = 0; k < n; k++) {
      const cell = head[k + 2];
      cell.title = (k + 1) + ": " + names[k];
      cell.setAttribute("aria-label", names[k] + " (" + (k + 1) + ")");
      cell.setAttribute("tabindex", "0");
      cell.addEventListener("focus", function () {
        light(k, k);
      });
      cell.addEventListener("blur", clear);
    }
    playerRowsOf.forEach(function (row, r) {
      for (let k = 0; k < n; k++) {
        const c = row.cells[k + 2];
        const v = trimmed(text(c));
        if (v === "") continue;
        if (k === r) c.title = names[r] + ": " + count(Math.abs(+v), "suicide", "suicides");
        else if (difference) c.title = names[r] + " against " + names[k] + ": " + (+v > 0 ? "+" : "") + v;
        else c.title = names[r] + " killed " + names[k] + " " + (+v === 1 ? "once" : v + " times");
      }
      row.cells[1].title = (r + 1) + ": " + names[r];
    });
    t.addEventListener("mouseover", function (ev) {
      const cell = ev.target.closest("td");
      if (!cell || cell.closest("table") !== t) return;
      const at = place(cell);
      if (at[0] < 0 && at[1] < 0) clear();
      else light(at[0], at[1]);
    });
    t.addEventListener("mouseleave", clear);
  }

  // What the numbers in the N° columns mean on this page.
  function explainNumbers() {
    const ranking = tablesOf(SHAPES.ranking).length > 0;
    const matrices = matrixTables().length > 0;
    const meaning = ranking ? "Place in the ranking" : matrices
      ? "The player's number in the matrices: the ranked players by activity, most active first" : null;
    if (!meaning) return;
    innerTables().forEach(function (t) {
      const head = t.rows[0].cells;
      for (let c = 0; c < head.length; c++) if (trimmed(text(head[c])) === "N\u00b0") head[c].title = meaning;
    });
  }

  // ---- every outermost table in a box that scrolls sideways ----

  function boxTables() {
    const all = doc.getElementsByTagName("table");
    const outer = [];
    for (let i = 0; i < all.length; i++) {
      const t = all[i];
      if (!(t.parentElement && t.parentElement.closest("table"))) outer.push(t);
    }
    outer.forEach(function (t) {
      const p = t.parentElement;
      if (!p || p.classList.contains("box")) return;
      const box = doc.createElement("div");
      box.className = "box";
      p.insertBefore(box, t);
      box.appendChild(t);
    });
  }

  // The name column of the wide tables: the ranking and the matrices.
  function markStickyNames() {
    const ranking = SHAPES.ranking;
    tablesOf(ranking).forEach(function (t) {
      t.rows[0].cells[ranking.nameCell].classList.add("zs-sticky");
      rankingRows(t).forEach(function (row) {
        row.cells[ranking.nameCell].classList.add("zs-sticky");
      });
    });
    matrixTables().forEach(function (t) {
      for (let i = 0; i < t.rows.length; i++) t.rows[i].cells[SHAPES.matrix.nameCell].classList.add("zs-sticky");
    });
  }

  function headingBefore(el) {
    for (let e = el; e && e !== doc.body; e = e.parentElement) {
      for (let p = e.previousElementSibling; p; p = p.previousElementSibling) {
        if (/^H[1-6]$/.test(p.tagName)) return trimmed(text(p));
      }
    }
    return "";
  }

  // A box whose table is wider than the box: reachable by the keyboard,
  // named, and faded at the edges where more is to see.
  function watchBox(box) {
    let hint = null;
    function update() {
      const wide = box.scrollWidth > box.clientWidth + 1;
      box.classList.toggle("zs-scrolls", wide);
      box.classList.toggle("zs-more-left", wide && box.scrollLeft > 1);
      box.classList.toggle("zs-more-right", wide && box.scrollLeft + box.clientWidth < box.scrollWidth - 1);
      if (wide) {
        if (!box.hasAttribute("tabindex")) {
          box.setAttribute("tabindex", "0");
          box.setAttribute("role", "region");
          const title = box.querySelector("strong");
          const label = (title ? trimmed(text(title)) : "") || headingBefore(box) || "Table";
          box.setAttribute("aria-label", label.replace(/[\s\u00a0]+/g, " ") + " (scrolls sideways)");
        }
        if (!hint) {
          hint = doc.createElement("span");
          hint.className = "zs-hint";
          hint.setAttribute("aria-hidden", "true");
          hint.textContent = "\u21c6 more columns: scroll sideways";
          box.insertBefore(hint, box.firstChild);
        }
        hint.hidden = false;
      } else if (hint) {
        hint.hidden = true;
      }
    }
    box.addEventListener("scroll", update, { passive: true });
    window.addEventListener("resize", update);
    update();
    return update;
  }

  // The charts of the latest maps start at their newest (right-hand) end.
  function scrollChartsToNewest() {
    doc.querySelectorAll(".box").forEach(function (box) {
      const title = box.querySelector("strong");
      if (title && /Per Map/.test(text(title)) && box.scrollWidth > box.clientWidth) {
        box.scrollLeft = box.scrollWidth;
      }
    });
  }

  function setUpBoxes() {
    markStickyNames();
    scrollChartsToNewest();
    doc.querySelectorAll(".box").forEach(watchBox);
  }

  // ---- the start ----

  boxTables();
  setUpRanking();
  setUpPlayerLists();
  setUpMapTables();
  setUpMarkedTables();
  setUpSearch();
  setUpNames();
  matrixTables().forEach(setUpMatrix);
  explainNumbers();
  setUpBoxes();
})();

/* ---- the skill rating ----
   The search box of the rating page: it filters the rows of the rating
   list by the player's name (ignoring case and accents), again after every
   sort, and says how many it shows. */
(function () {
  "use strict";

  const doc = document;
  const table = doc.querySelector("table[data-zs-rating]");
  const input = doc.getElementById("zs-find-rating");
  if (!table || !input) return;
  const output = doc.querySelector("output[for=zs-find-rating]");
  const marks = /[\u0300-\u036f]/g;

  function folded(s) {
    let t = s.toLowerCase();
    if (t.normalize) t = t.normalize("NFD").replace(marks, "");
    return t.replace(/\s+/g, " ").trim();
  }

  function filter() {
    const q = folded(input.value);
    const rows = table.rows;
    let shown = 0;
    for (let i = 1; i < rows.length; i++) {
      const cell = rows[i].cells[1];
      const hit = q === "" || (cell && folded(cell.textContent).indexOf(q) >= 0);
      rows[i].hidden = !hit;
      if (hit) shown++;
    }
    if (output) output.textContent = q === "" ? "" : shown + (shown === 1 ? " player" : " players");
  }

  input.addEventListener("input", filter);
  // a sort moves the cells between the rows: filter again once it is done
  table.rows[0].addEventListener("click", function () {
    setTimeout(filter, 0);
  });
  table.rows[0].addEventListener("keydown", function () {
    setTimeout(filter, 0);
  });
  if (input.value) filter();
})();
