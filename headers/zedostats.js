/* The small script of a zedostats site, shared by every page (linked as
   headers/zedostats.js). Every page reads well without it; with it:
   - the ranking table, the player lists, the per-map tables and the
     records and awards sort by a click (or Enter or Space) on a column
     header, a second click reverses;
   - the search box of the player list pages filters the players shown;
   - on the ranking pages the player names lead to the players' pages (from
     the player link data the page carries, so it works from disk too);
   - a long name is cut with an ellipsis and shows whole as a tooltip;
   - a table that is wider than the screen scrolls inside its own box.
   It finds the tables by their shape, as the program writes them, and
   changes nothing but the page in the browser. */
(function () {
  "use strict";

  var NBSP = "\u00a0";
  var doc = document;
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
    var out = [];
    for (var i = 0; i < row.cells.length; i++) out.push(trimmed(text(row.cells[i])));
    return out;
  }

  function startsWith(list, wanted) {
    if (list.length < wanted.length) return false;
    for (var i = 0; i < wanted.length; i++) if (list[i] !== wanted[i]) return false;
    return true;
  }

  function hasColspan(row) {
    for (var i = 0; i < row.cells.length; i++) if (row.cells[i].colSpan > 1) return true;
    return false;
  }

  // The pages are Latin-1, which browsers read as windows-1252: the bytes
  // 0x80 to 0x9f become other characters than their own numbers. The player
  // link data names every byte by its own number; this maps page text back.
  var CP1252 = {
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

  // ---- tables, found by the header rows the program writes ----

  function innerTables() {
    var all = doc.getElementsByTagName("table");
    var out = [];
    for (var i = 0; i < all.length; i++) if (all[i].rows.length > 0) out.push(all[i]);
    return out;
  }

  function tablesWithHeader(wanted, width) {
    return innerTables().filter(function (t) {
      var head = cellTexts(t.rows[0]);
      return (!width || head.length === width) && startsWith(head, wanted);
    });
  }

  // The rows below the first `skip` with `width` cells and no spanning cell.
  function dataRows(table, skip, width) {
    var out = [];
    for (var i = skip; i < table.rows.length; i++) {
      var row = table.rows[i];
      if (row.cells.length === width && !hasColspan(row)) out.push(row);
    }
    return out;
  }

  // ---- sorting ----

  // A duration as the program writes it, in seconds, or NaN.
  function duration(s) {
    var m;
    if ((m = /^Negative (-?\d+) Secs$/.exec(s))) return +m[1];
    if ((m = /^(\d+) Secs$/.exec(s))) return +m[1];
    if ((m = /^(\d+)'(\d+) Min$/.exec(s))) return m[1] * 60 + +m[2];
    if ((m = /^(\d+):(\d+)'(\d+) Hours$/.exec(s))) return m[1] * 3600 + m[2] * 60 + +m[3];
    if ((m = /^(\d+) Days, (\d+):(\d+)'(\d+) Hours$/.exec(s)))
      return m[1] * 86400 + m[2] * 3600 + m[3] * 60 + +m[4];
    return NaN;
  }

  function number(s) {
    var t = s.replace(/%$/, "").replace(/[\s\u00a0]+/g, "");
    if (/^[-+]?\d+(\.\d+)?$/.test(t)) return parseFloat(t);
    return duration(s);
  }

  var collator = window.Intl ? new Intl.Collator(undefined, { sensitivity: "base", numeric: true }) : null;
  function compareText(a, b) {
    if (collator) return collator.compare(a, b);
    a = a.toLowerCase();
    b = b.toLowerCase();
    return a < b ? -1 : a > b ? 1 : 0;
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
    var self = this;
    this.spec = spec;
    this.entries = spec.slots.map(function (slot, i) {
      var cells = [];
      for (var c = 0; c < spec.width; c++) cells.push(slot.row.cells[slot.start + c]);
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
      var cell = h.cell;
      cell.setAttribute("data-zs-sort", String(h.column));
      cell.setAttribute("role", "columnheader");
      cell.setAttribute("tabindex", "0");
      cell.setAttribute("aria-sort", "none");
      cell.title = "Sort by " + trimmed(text(cell));
      var mark = doc.createElement("span");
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
    var map = this.spec.keyColumn || {};
    var c = map[column] !== undefined ? map[column] : column;
    return trimmed(text(entry.cells[c]));
  };

  // Numbers sort as numbers when every value of the column is one.
  Sortable.prototype.numeric = function (column) {
    var self = this;
    return this.real.every(function (e) {
      var k = self.key(e, column);
      return k === "" || !isNaN(number(k));
    });
  };

  // A first click sorts numbers from the highest and text from A; a second
  // click on the same header gives the exact reverse order.
  Sortable.prototype.toggle = function (column) {
    var numeric = this.numeric(column);
    var dir;
    if (this.state.column === column) dir = this.state.dir === "ascending" ? "descending" : "ascending";
    else dir = numeric ? "descending" : "ascending";
    this.sort(column, dir, numeric);
  };

  Sortable.prototype.sort = function (column, dir, numeric) {
    var self = this;
    var keyed = this.real.map(function (e) {
      var k = self.key(e, column);
      return { entry: e, key: numeric ? (k === "" ? -Infinity : number(k)) : k };
    });
    keyed.sort(function (a, b) {
      var d = numeric ? a.key - b.key : compareText(a.key, b.key);
      return d !== 0 ? d : a.entry.order - b.entry.order;
    });
    if (dir === "descending") keyed.reverse();
    keyed.forEach(function (k, i) {
      self.assigned[self.realSlots[i]] = k.entry;
    });
    this.place();
    this.state = { column: column, dir: dir };
    this.spec.headers.forEach(function (h) {
      var on = h.column === column;
      h.cell.setAttribute("aria-sort", on ? dir : "none");
      var mark = h.cell.querySelector(".zs-mark");
      if (mark) mark.textContent = on ? (dir === "ascending" ? "\u25b2" : "\u25bc") : "";
    });
    if (this.spec.after) this.spec.after();
  };

  // Puts the cells of every entry into the row of its slot.
  Sortable.prototype.place = function () {
    var self = this;
    var rows = [];
    var perRow = [];
    this.spec.slots.forEach(function (slot, i) {
      var at = rows.indexOf(slot.row);
      if (at < 0) {
        rows.push(slot.row);
        perRow.push([]);
        at = rows.length - 1;
      }
      perRow[at].push({ start: slot.start, entry: self.assigned[i] });
    });
    rows.forEach(function (row, r) {
      var cells = [];
      perRow[r]
        .sort(function (a, b) {
          return a.start - b.start;
        })
        .forEach(function (p) {
          cells = cells.concat(p.entry.cells);
        });
      // Cells outside every slot stay where they are: only slot cells move.
      var frag = doc.createDocumentFragment();
      cells.forEach(function (c) {
        frag.appendChild(c);
      });
      row.appendChild(frag);
    });
  };

  // The ranking table: two header rows, the player rows, the averages row.
  function setUpRanking() {
    tablesWithHeader(["N\u00b0", "Player"], 17).forEach(function (table) {
      if (trimmed(text(table.rows[0].cells[2])) !== "Rank") return;
      var rows = dataRows(table, 2, 17);
      var headers = [];
      var head = table.rows[0].cells;
      for (var c = 0; c < head.length; c++) {
        var label = trimmed(text(head[c]));
        if (label !== "" && label !== "-" && label !== "=" && label !== "+") headers.push({ cell: head[c], column: c });
      }
      new Sortable({
        slots: rows.map(function (row) {
          return { row: row, start: 0 };
        }),
        width: 17,
        headers: headers
      });
    });
  }

  // The player lists: three tables side by side, read down the first, then
  // the second, then the third; the last one ends with filler rows.
  function playerListGroups() {
    var lists = tablesWithHeader(["Netto:%", "Sum:F+D+S", "Player"], 3);
    var groups = [];
    lists.forEach(function (t) {
      var outer = t.parentElement ? t.parentElement.closest("table") : null;
      var group = groups.filter(function (g) {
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

  var playerRows = [];  // the rows the search filters

  function setUpPlayerLists() {
    playerListGroups().forEach(function (group) {
      var slots = [];
      var headers = [];
      group.tables.forEach(function (t) {
        for (var c = 0; c < 3; c++) headers.push({ cell: t.rows[0].cells[c], column: c });
        dataRows(t, 1, 3).forEach(function (row) {
          slots.push({ row: row, start: 0 });
          playerRows.push(row);
        });
      });
      new Sortable({
        slots: slots,
        width: 3,
        headers: headers,
        isFiller: function (cells) {
          return !cells[2].querySelector("a");
        },
        after: filterPlayers
      });
    });
  }

  // The map tables of the main page and the player pages: two maps side by
  // side in each row, read down the left half, then the right half.
  function setUpMapTables() {
    tablesWithHeader(["N\u00b0", "Map Name", "Begin", "Time Up"], 12).forEach(function (table) {
      var rows = dataRows(table, 1, 12);
      var slots = [];
      rows.forEach(function (row) {
        slots.push({ row: row, start: 0 });
      });
      rows.forEach(function (row) {
        slots.push({ row: row, start: 6 });
      });
      var headers = [];
      var head = table.rows[0].cells;
      for (var c = 0; c < 12; c++) headers.push({ cell: head[c], column: c % 6 });
      new Sortable({
        slots: slots,
        width: 6,
        headers: headers,
        isFiller: function (cells) {
          return trimmed(text(cells[0])) === "";
        },
        keyColumn: { 2: 0 }  // the start of a map: its number is its order in time
      });
    });
  }

  // The tables the program marks as sortable (records, awards): one header
  // row, then one entry per row.
  function setUpMarkedTables() {
    var marked = doc.querySelectorAll("table[data-zs-sortable]");
    for (var i = 0; i < marked.length; i++) {
      var table = marked[i];
      if (table.rows.length < 3) continue;
      var head = table.rows[0].cells;
      var rows = dataRows(table, 1, head.length);
      var headers = [];
      for (var c = 0; c < head.length; c++) headers.push({ cell: head[c], column: c });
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

  var search = null;
  var found = null;

  function playerName(row) {
    var a = row.cells[2] ? row.cells[2].querySelector("a") : null;
    return a ? text(a) : null;
  }

  function filterPlayers() {
    if (!search) return;
    var q = search.value.replace(/^\s+|\s+$/g, "").toLowerCase();
    var shown = 0;
    var total = 0;
    playerRows.forEach(function (row) {
      var name = playerName(row);
      if (name === null) {
        row.hidden = q !== "";
        return;
      }
      total++;
      var match = q === "" || name.toLowerCase().indexOf(q) >= 0;
      row.hidden = !match;
      if (match) shown++;
    });
    if (found) {
      found.textContent = q === "" ? "" : shown === 0 ? "No player name contains \u201c" + q + "\u201d."
        : shown + " of " + total + " players";
    }
  }

  function setUpSearch() {
    search = doc.querySelector(".zs-search input[type=search]") || doc.querySelector("input[type=search]");
    if (!search) return;
    found = doc.querySelector(".zs-search output");
    search.addEventListener("input", filterPlayers);
    search.addEventListener("search", filterPlayers);
    if (search.value) filterPlayers();
  }

  // ---- names: whole in a title, and links to the players' pages ----

  function playerLinks() {
    var el = doc.getElementById("zedo-players");
    if (!el) return null;
    try {
      return JSON.parse(el.textContent);
    } catch (e) {
      return null;
    }
  }

  function repeat(s, n) {
    var out = "";
    while (n-- > 0) out += s;
    return out;
  }

  /* The name in `holder` (a cell or its <small>), written with `lead` and
     `trail` no-break spaces around it, becomes a span or, where the player
     has a page, a link; either carries the whole name as its title. */
  function markName(holder, lead, trail, links) {
    if (!holder || holder.children.length > 0) return;
    var all = text(holder);
    var before = repeat(NBSP, lead);
    var after = repeat(NBSP, trail);
    if (all.length < lead + trail || all.slice(0, lead) !== before || all.slice(all.length - trail) !== after) return;
    var name = all.slice(lead, all.length - trail);
    if (name === "") return;
    var href = links && Object.prototype.hasOwnProperty.call(links, asBytes(name)) ? links[asBytes(name)] : null;
    var el = doc.createElement(href ? "a" : "span");
    if (href) el.setAttribute("href", href);
    el.className = "zs-name";
    el.title = name;
    el.textContent = name;
    holder.textContent = "";
    if (lead) holder.appendChild(doc.createTextNode(before));
    holder.appendChild(el);
    if (trail) holder.appendChild(doc.createTextNode(after));
  }

  function small(cell) {
    return cell ? cell.querySelector("small") : null;
  }

  function setUpNames() {
    var links = playerLinks();
    // the ranking table: the name is the second cell of a player row
    tablesWithHeader(["N\u00b0", "Player"], 17).forEach(function (t) {
      dataRows(t, 2, 17).forEach(function (row) {
        markName(small(row.cells[1]), 2, 2, links);
      });
    });
    // the matrices: the name is the first cell of a player row
    tablesWithHeader(["Player", "Suis"]).forEach(function (t) {
      for (var i = 1; i < t.rows.length; i++) {
        var row = t.rows[i];
        if (!hasColspan(row) && row.cells.length > 2) markName(small(row.cells[0]), 0, 2, links);
      }
    });
    // the ranked player lists: number and name, three times a row
    tablesWithHeader(["N\u00b0", "Player", "N\u00b0", "Player", "N\u00b0", "Player"], 6).forEach(function (t) {
      for (var i = 1; i < t.rows.length; i++) {
        var cells = t.rows[i].cells;
        for (var c = 1; c < cells.length; c += 2) markName(cells[c], 2, 2, links);
      }
    });
    // the player lists: the names are links already
    playerRows.forEach(function (row) {
      var a = row.cells[2] ? row.cells[2].querySelector("a") : null;
      if (a) {
        a.classList.add("zs-name");
        a.title = text(a);
      }
    });
  }

  // ---- every outermost table in a scrolling box of its own ----

  function boxTables() {
    var all = doc.getElementsByTagName("table");
    var outer = [];
    for (var i = 0; i < all.length; i++) {
      var t = all[i];
      if (!(t.parentElement && t.parentElement.closest("table"))) outer.push(t);
    }
    outer.forEach(function (t) {
      var p = t.parentElement;
      if (!p || p.classList.contains("box")) return;
      var box = doc.createElement("div");
      box.className = "box";
      p.insertBefore(box, t);
      box.appendChild(t);
    });
  }

  boxTables();
  setUpRanking();
  setUpPlayerLists();
  setUpMapTables();
  setUpMarkedTables();
  setUpSearch();
  setUpNames();
})();
