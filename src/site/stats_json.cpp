// The statistics data. The log, the totals, the records and the awards are
// built with nlohmann::ordered_json, which keeps the fields in the order they
// are set and escapes quotes, backslashes and control characters when it
// writes the text (the names are made UTF-8 first, byte by byte). The
// players, one line each and as many as the log has names, are written by a
// small writer of the same text, which is many times faster.
#include "site/stats_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/dates.h"
#include "base/json_text.h"
#include "model/vocabulary.h"
#include "site/match_json.h"
#include "site/rating_json.h"
#include "stats/history_days.h"
#include "stats/map_stats.h"
#include "stats/ordered_blocks.h"
#include "stats/weapon_stats.h"
#include "tables/feat_names.h"
#include "tables/history_tables.h"

namespace zedo {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSchemaVersion = 2;  // 2: each player's address, the matches

// A figure rounded to `decimals` places, as the pages show it.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

Json text(std::string_view s) { return Json(latin1ToUtf8(s)); }

Json linkOrNull(const pathSet& paths, const glblInfo& g, int player) {
    const std::string link = featPlayerLink(paths, g, player);
    return link.empty() ? Json(nullptr) : text(link);
}

std::string_view nameOf(const glblInfo& g, int player) {
    return player >= 0 && static_cast<size_t>(player) < g.plNames.size()
               ? std::string_view(g.plNames[static_cast<size_t>(player)])
               : std::string_view();
}

std::string_view baseName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

Json logPart(const pathSet& paths, const glblInfo& g) {
    // The file names without their folders: the page is public, the layout
    // of the server's disk is not.
    Json files = Json::array();
    const std::vector<std::string> given =
        paths.logFiles.empty() ? std::vector<std::string>{paths.logFile} : paths.logFiles;
    for (const std::string& f : given) files.push_back(text(baseName(f)));
    const bool any = !g.fragLines.empty() && g.fragLineCount > 0;
    const fragLine* first = any ? &g.fragLines.front() : nullptr;
    const fragLine* last = any ? &g.fragLines[static_cast<size_t>(g.fragLineCount) - 1] : nullptr;
    Json log;
    log["files"] = files;
    log["first_frag"] = any ? Json(isoStampText(first->date, first->time)) : Json(nullptr);
    log["last_frag"] = any ? Json(isoStampText(last->date, last->time)) : Json(nullptr);
    log["frag_lines"] = g.fragLineCount;
    log["lines"] = g.totalLines;
    return log;
}

// The periods of zo.cfg, each a site of its own in its folder (the whole
// log's data lists them; a period's own data is that of its frag lines alone).
Json periodsPart(const glblInfo& g) {
    Json periods = Json::array();
    for (const PeriodOfPlay& p : g.periods) {
        const fragLine& first = g.fragLines[static_cast<size_t>(p.firstLine)];
        const fragLine& last = g.fragLines[static_cast<size_t>(p.firstLine + p.lineCount - 1)];
        Json j;
        j["name"] = p.name;
        j["days"] = p.days;
        j["first_frag"] = isoStampText(first.date, first.time);
        j["last_frag"] = isoStampText(last.date, last.time);
        j["frag_lines"] = p.lineCount;
        j["folder"] = p.name + "/";
        periods.push_back(j);
    }
    return periods;
}

Json totalsPart(const glblInfo& g) {
    Json t;
    t["frags"] = g.totalFrags;
    t["suicides"] = g.totalSuis;
    t["players"] = g.plCount;
    t["maps"] = g.mapCount;
    t["map_periods"] = g.fragLineCount > 0 ? g.mapChangeCount : 0;
    return t;
}

// The ranking places and scores by player number: the ranking's, or the
// feats' where the ranking has not run.
struct Rank {
    int place = 0;  // 0: not ranked
    double score = 0.0;
};

std::vector<Rank> ranks(const glblInfo& g) {
    std::vector<Rank> out(g.feats.players.size());
    if (g.rankCount > 0 && !g.rankedPlayers.empty()) {
        for (const plyrInfo* p : g.rankedPlayers) {
            if (p && p->index >= 0 && static_cast<size_t>(p->index) < out.size())
                out[static_cast<size_t>(p->index)] = Rank{p->rankPos + 1, p->rankScore};
        }
        return out;
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = Rank{g.feats.players[i].rankPlace, g.feats.players[i].rankScore};
    return out;
}

// The players' lines are many (one for every name of the log), so they are
// written by hand rather than built as objects: strings in the UTF-8 form of
// the one JSON string writer, which has the escapes of scriptSafe too.
class JsonLine {
public:
    explicit JsonLine(std::string& out) : out_(out) {}

    void begin() {
        out_ += '{';
        first_.push_back(true);
    }
    void end() {
        out_ += '}';
        first_.pop_back();
    }
    void key(const char* name) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }
    void string(std::string_view latin1) { appendJsonString(out_, latin1, JsonStringForm::kUtf8); }
    void number(long long n) { appendJsonNumber(out_, n); }
    // A figure with `decimals` places, as the pages show it.
    void fixed(double value, int decimals) { appendFixed(out_, value, decimals); }
    void null() { out_ += "null"; }
    // The stamp as a string (its text is plain ASCII), or null.
    void stampOrNull(bool known, int32_t date, int32_t time, StampTexts& stamps) {
        if (known) {
            out_ += '"';
            stamps.append(out_, date, time);
            out_ += '"';
        } else {
            null();
        }
    }

private:
    std::string& out_;
    std::vector<bool> first_;
};

void rival(JsonLine& j, const glblInfo& g, int player, int kills) {
    if (player < 0) {
        j.null();
        return;
    }
    j.begin();
    j.key("name");
    j.string(nameOf(g, player));
    j.key("kills");
    j.number(kills);
    j.end();
}

// A player's tallies: frags, deaths, suicides and the netto (null without
// an incident).
void playerTallies(JsonLine& j, const plyrInfo& p) {
    j.key("frags");
    j.number(p.fragSum);
    j.key("deaths");
    j.number(p.deathSum);
    j.key("suicides");
    j.number(p.suiSum);
    j.key("netto");
    if (p.incSum > 0) {
        j.fixed(p.netto, 1);
    } else {
        j.null();
    }
}

// A player's feats: kills, spree, multi-kill, first bloods, the two rivals
// and the days seen.
void playerFeats(JsonLine& j, const glblInfo& g, const PlayerFeats& pf, StampTexts& stamps) {
    j.key("kills");
    j.number(pf.kills);
    j.key("best_spree");
    j.number(pf.bestSpree);
    j.key("best_multi");
    j.number(pf.bestMulti);
    j.key("first_bloods");
    j.number(pf.firstBloods);
    j.key("nemesis");
    rival(j, g, pf.nemesis, pf.nemesisKills);
    j.key("favourite_victim");
    rival(j, g, pf.victim, pf.victimKills);
    const bool seen = pf.days > 0;
    j.key("first_seen");
    j.stampOrNull(seen, pf.firstDate, pf.firstTime, stamps);
    j.key("last_seen");
    j.stampOrNull(seen, pf.lastDate, pf.lastTime, stamps);
    j.key("days");
    j.number(pf.days);
}

// A player's places: the ranking's (null for an unranked player), the
// activity's, and the favourite weapon.
void playerPlaces(JsonLine& j, const PlayerFeats& pf, const Rank& r) {
    j.key("rank");
    if (r.place > 0) {
        j.begin();
        j.key("place");
        j.number(r.place);
        j.key("score");
        j.fixed(r.score, 2);
        j.end();
    } else {
        j.null();
    }
    j.key("activity_place");
    j.number(pf.activityPlace);
    j.key("favourite_weapon");
    if (pf.favouriteWeapon >= 0) {
        j.string(weaplist[static_cast<size_t>(pf.favouriteWeapon)]);
    } else {
        j.null();
    }
}

// One player's object.
void playerLine(std::string& out, const pathSet& paths, const glblInfo& g, const plyrInfo& p, const PlayerFeats& pf,
                const Rank& r, StampTexts& stamps) {
    JsonLine j(out);
    j.begin();
    j.key("name");
    j.string(p.name);
    j.key("page");
    // the page's link is its address where the player has a page
    const std::string link = featPlayerLink(paths, g, p.index);
    if (link.empty()) {
        j.null();
    } else {
        j.string(link);
    }
    j.key("address");
    j.string(link.empty() ? playerPageName(g, paths.plLinkBase, p.index) : link);
    playerTallies(j, p);
    playerFeats(j, g, pf, stamps);
    playerPlaces(j, pf, r);
    if (g.ratings && static_cast<size_t>(p.index) < g.ratings->players.size()) {
        j.key("rating");
        appendRatingObject(out, g.ratings->players[static_cast<size_t>(p.index)]);
    }
    j.end();
}

// Writes every player's line to `emit`, in player-number order. The lines
// are formatted in blocks of players on the run's threads and handed on
// block after block, so the text is the same for every number of threads
// and only a few blocks are held at once.
using Emit = std::function<void(std::string_view)>;

// `copy`: when set, every line goes to it too, from a thread of its own.
void writePlayers(const pathSet& paths, const glblInfo& g, const PlayerList& players, int threads, const Emit& emit,
                  const Emit* copy) {
    const size_t n = g.feats.players.size();
    std::vector<const plyrInfo*> numbered(n, nullptr);
    for (const plyrInfo* p : players) {
        if (p && p->index >= 0 && static_cast<size_t>(p->index) < n) numbered[static_cast<size_t>(p->index)] = p;
    }
    const std::vector<Rank> r = ranks(g);
    // the first player with a line: the one without the comma before it
    size_t first = 0;
    while (first < n && (!numbered[first] || isHiddenPlayer(g, static_cast<int>(first)))) ++first;
    constexpr size_t kBlock = 512;  // players
    const size_t blocks = (n + kBlock - 1) / kBlock;
    auto format = [&](size_t block, std::string& out) {
        StampTexts stamps;
        const size_t end = std::min(n, (block + 1) * kBlock);
        for (size_t i = block * kBlock; i < end; ++i) {
            if (!numbered[i] || isHiddenPlayer(g, static_cast<int>(i))) continue;  // in no list
            out += i == first ? "\n" : ",\n";
            playerLine(out, paths, g, *numbered[i], g.feats.players[i], r[i], stamps);
        }
    };
    if (copy)
        stats::writeBlocksInOrder(blocks, threads, format, emit, *copy);
    else
        stats::writeBlocksInOrder(blocks, threads, format, emit);
    if (blocks == 0) {
        emit(std::string_view(""));  // (an empty piece, but with bytes to point at)
        if (copy) (*copy)(std::string_view(""));
    }
}

Json recordsPart(const pathSet& paths, const glblInfo& g) {
    Json list = Json::array();
    for (int k = 0; k < kRecordKinds; ++k) {
        const auto kind = static_cast<RecordKind>(k);
        const FeatRecord& rec = recordOf(g.feats, kind);
        if (rec.player < 0) continue;
        Json j;
        j["record"] = recordId(kind);
        j["title"] = recordTitle(kind);
        j["player"] = text(nameOf(g, rec.player));
        j["page"] = linkOrNull(paths, g, rec.player);
        j["figure"] = rec.figure;
        j["map"] = rec.map >= 0 && static_cast<size_t>(rec.map) < g.mapNames.size()
                       ? text(g.mapNames[static_cast<size_t>(rec.map)])
                       : Json(nullptr);
        j["time"] = isoStampText(rec.date, rec.time);
        list.push_back(j);
    }
    return list;
}

Json awardsPart(const pathSet& paths, const glblInfo& g) {
    Json list = Json::array();
    for (const Award& a : g.feats.awards) {
        Json j;
        j["award"] = awardId(a.kind);
        j["title"] = awardTitle(a);
        j["weapon"] = a.kind == AwardKind::kWeaponFrags && a.weapon >= 0 && a.weapon < kWeapSlots
                          ? Json(weaplist[static_cast<size_t>(a.weapon)])
                          : Json(nullptr);
        j["player"] = text(nameOf(g, a.player));
        j["page"] = linkOrNull(paths, g, a.player);
        if (a.kind == AwardKind::kBestNetto) {
            j["figure"] = rounded(a.figure, 1);
        } else {
            j["figure"] = static_cast<long long>(a.figure);
        }
        list.push_back(j);
    }
    return list;
}

// The maps, weapons and days are many objects (every pair of a map and a
// player that occurs), so they are written by hand like the players' lines.

// A link, or null when there is none.
void linkOrNullTo(JsonLine& j, const std::string& link) {
    if (link.empty()) {
        j.null();
    } else {
        j.string(link);
    }
}

// A feat of a board: who, the figure, the map and the stamp of the kill that
// first reached it; null when nobody holds it.
void boardRecord(JsonLine& j, const pathSet& paths, const glblInfo& g, const FeatRecord& r) {
    if (r.player < 0 || static_cast<size_t>(r.player) >= g.plNames.size()) {
        j.null();
        return;
    }
    j.begin();
    j.key("player");
    j.string(nameOf(g, r.player));
    j.key("page");
    linkOrNullTo(j, featPlayerLink(paths, g, r.player));
    j.key("figure");
    j.number(r.figure);
    j.key("map");
    if (r.map >= 0 && static_cast<size_t>(r.map) < g.mapNames.size()) {
        j.string(g.mapNames[static_cast<size_t>(r.map)]);
    } else {
        j.null();
    }
    j.key("time");
    j.string(isoStampText(r.date, r.time));
    j.end();
}

// A player of a board: the name and page first, then the figures.
void boardPlayer(JsonLine& j, const pathSet& paths, const glblInfo& g, int player) {
    j.key("name");
    j.string(nameOf(g, player));
    j.key("page");
    linkOrNullTo(j, featPlayerLink(paths, g, player));
}

void count(JsonLine& j, const char* key, long long n) {
    j.key(key);
    j.number(n);
}

// The "name" and "page" fields of each player, made once for the many
// entries of the maps' and weapons' players.
class PlayerFields {
public:
    PlayerFields(const pathSet& paths, const glblInfo& g) : paths_(paths), g_(g), text_(g.plNames.size()) {}
    const std::string& of(int player) {
        std::string& t = text_[static_cast<size_t>(player)];
        if (!t.empty()) return t;
        t = "\"name\":";
        appendJsonString(t, nameOf(g_, player), JsonStringForm::kUtf8);
        t += ",\"page\":";
        const std::string link = featPlayerLink(paths_, g_, player);
        if (link.empty())
            t += "null";
        else
            appendJsonString(t, link, JsonStringForm::kUtf8);
        return t;
    }

private:
    const pathSet& paths_;
    const glblInfo& g_;
    std::vector<std::string> text_;
};

// ,"key":n
void appendCount(std::string& out, const char* key, long long n) {
    out += ",\"";
    out += key;
    out += "\":";
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

// The maps with play, by map number, each with every player who played it.
template <class Flush>
void mapsPart(std::string& out, const pathSet& paths, const glblInfo& g, PlayerFields& who, Flush&& flush) {
    JsonLine j(out);
    out += '[';
    bool first = true;
    for (const MapBoard& b : g.mapBoards->maps) {
        if (b.incidents == 0) continue;
        if (!first) out += ',';
        first = false;
        j.begin();
        j.key("name");
        j.string(g.mapNames[static_cast<size_t>(b.map)]);
        j.key("page");
        j.string(g.mapBoards->pages[static_cast<size_t>(b.map)]);
        count(j, "matches", b.matches);
        count(j, "seconds", b.seconds);
        count(j, "incidents", b.incidents);
        count(j, "frags", b.frags);
        count(j, "suicides", b.suis);
        j.key("players");
        out += '[';
        for (size_t i = 0; i < b.players.size(); ++i) {
            const MapPlayer& p = b.players[i];
            out += i > 0 ? ",{" : "{";
            out += who.of(p.player);
            appendCount(out, "frags", p.frags);
            appendCount(out, "deaths", p.deaths);
            appendCount(out, "suicides", p.suis);
            appendCount(out, "net", p.net());
            appendCount(out, "best_spree", p.bestSpree);
            out += '}';
            flush();
        }
        out += ']';
        j.key("best_spree");
        boardRecord(j, paths, g, b.bestSpree);
        j.key("most_kills_match");
        boardRecord(j, paths, g, b.matchKills);
        j.end();
    }
    out += ']';
}

// The ten weapons, each with every player who scored with it.
template <class Flush>
void weaponsPart(std::string& out, const pathSet& paths, const glblInfo& g, PlayerFields& who, Flush&& flush) {
    JsonLine j(out);
    out += '[';
    for (const WeaponBoard& b : g.weaponBoards->weapons) {
        if (b.weapon > 0) out += ',';
        j.begin();
        j.key("name");
        j.string(weaplist[static_cast<size_t>(b.weapon)]);
        j.key("page");
        j.string(weaponPageName(b.weapon));
        count(j, "frags", b.frags);
        count(j, "deaths", b.deaths);
        j.key("players");
        out += '[';
        for (size_t i = 0; i < b.players.size(); ++i) {
            const WeaponPlayer& p = b.players[i];
            out += i > 0 ? ",{" : "{";
            out += who.of(p.player);
            appendCount(out, "frags", p.frags);
            out += ",\"share\":";
            const int tenths = p.fragSum > 0 ? static_cast<int>(std::lround(1000.0 * p.frags / p.fragSum)) : 0;
            out += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
            out += '}';
            flush();
        }
        out += ']';
        j.key("most_kills_match");
        boardRecord(j, paths, g, b.matchKills);
        j.key("most_kills_day");
        boardRecord(j, paths, g, b.dayKills);
        j.end();
    }
    out += ']';
}

void topPart(JsonLine& j, std::string& out, const pathSet& paths, const glblInfo& g, const PlayDay& d, bool byNet) {
    out += '[';
    bool first = true;
    for (const DayPlayer& p : topPlayers(d, byNet, 3)) {
        if (!first) out += ',';
        first = false;
        j.begin();
        boardPlayer(j, paths, g, p.player);
        count(j, byNet ? "net" : "frags", byNet ? p.net() : p.frags);
        j.end();
    }
    out += ']';
}

// Every day of play, earliest first.
template <class Flush>
void daysPart(std::string& out, const pathSet& paths, const glblInfo& g, Flush&& flush) {
    JsonLine j(out);
    out += '[';
    bool first = true;
    for (const PlayDay& d : g.history->days) {
        if (!first) out += ',';
        first = false;
        j.begin();
        j.key("day");
        j.string(dayText(d.day));
        j.key("page");
        j.string(std::string(kHistoryPage) + "#" + historyDayAnchor(d.day));
        count(j, "players", static_cast<long long>(d.players.size()));
        count(j, "incidents", d.incidents);
        count(j, "frags", d.frags);
        count(j, "suicides", d.suis);
        count(j, "matches", d.matches);
        j.key("top_frags");
        topPart(j, out, paths, g, d, false);
        j.key("top_net");
        topPart(j, out, paths, g, d, true);
        j.key("best_spree");
        boardRecord(j, paths, g, d.bestSpree);
        j.end();
        flush();
    }
    out += ']';
}

// The maps, weapons and days, each when the site has their pages; nothing
// for a site that has none. The text needs no scriptSafe: its strings come
// from the JSON string writer.
void writeBoards(const pathSet& paths, const glblInfo& g, const std::function<void(std::string_view)>& emit) {
    std::string out;
    // the text goes out in pieces, so that a log of many players never holds it whole
    const auto flush = [&] {
        if (out.size() < (size_t{1} << 16)) return;
        emit(out);
        out.clear();
    };
    PlayerFields who(paths, g);
    if (g.mapBoards) {
        out += ",\"maps\":";
        mapsPart(out, paths, g, who, flush);
    }
    if (g.weaponBoards) {
        out += ",\"weapons\":";
        weaponsPart(out, paths, g, who, flush);
    }
    if (g.history) {
        out += ",\"days\":";
        daysPart(out, paths, g, flush);
    }
    emit(out);
}

// The JSON text with < > & written as \u escapes, so that no name can end a
// script element or start markup wherever the object is put. The three
// bytes occur only inside strings, where the escapes mean the same.
std::string scriptSafe(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        switch (c) {
            case '<': out += "\\u003c"; break;
            case '>': out += "\\u003e"; break;
            case '&': out += "\\u0026"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

namespace {

// The text to `emit`, and where `copy` is set the same but the data-only
// pieces to it as well.
void writeStats(const pathSet& paths, const Settings& cfg, const glblInfo& g, const PlayerList& players,
                int currentPeriod, const Emit& emit, const Emit* copy, const Emit& emitDataOnly, int threads) {
    const auto both = [&](std::string_view piece) {
        emit(piece);
        if (copy) (*copy)(piece);
    };
    // The players are written one at a time, one to a line, so that a log of
    // many players never holds them all as objects.
    Json settings;
    settings["multi_kill_seconds"] = cfg.multiKillSeconds;
    settings["day_starts_at"] = cfg.dayStartsAt;
    both(scriptSafe("{\"schema\":\"zedostats/stats\",\"schema_version\":" + std::to_string(kSchemaVersion) +
                    ",\"log\":" + logPart(paths, g).dump() + ",\"totals\":" + totalsPart(g).dump() +
                    ",\"settings\":" + settings.dump() + ",\"players\":["));
    writePlayers(paths, g, players, threads, emit, copy);
    const bool periods = currentPeriod < 0 && !g.periods.empty() && !g.fragLines.empty();
    both(scriptSafe("\n],\"records\":" + recordsPart(paths, g).dump() + ",\"awards\":" + awardsPart(paths, g).dump() +
                    (periods ? ",\"periods\":" + periodsPart(g).dump() : std::string())));
    if (g.matches) {
        emitDataOnly(",\"matches\":");
        emitDataOnly(matchesJson(g));
    }
    writeBoards(paths, g, emitDataOnly);  // in stats.json alone, like the matches
    both("}");
}

}  // namespace

void writeStatsJson(const pathSet& paths, const Settings& cfg, const glblInfo& g, const PlayerList& players,
                    int currentPeriod, const std::function<void(std::string_view)>& emit, int threads) {
    writeStats(paths, cfg, g, players, currentPeriod, emit, nullptr, emit, threads);
}

void writeStatsJson(const pathSet& paths, const Settings& cfg, const glblInfo& g, const PlayerList& players,
                    int currentPeriod, const std::function<void(std::string_view)>& emit,
                    const std::function<void(std::string_view)>& emitDataOnly, int threads) {
    writeStats(paths, cfg, g, players, currentPeriod, emit, nullptr, emitDataOnly, threads);
}

void writeStatsJsonTwice(const pathSet& paths, const Settings& cfg, const glblInfo& g, const PlayerList& players,
                         int currentPeriod, const std::function<void(std::string_view)>& emitData,
                         const std::function<void(std::string_view)>& emitScript, int threads) {
    writeStats(paths, cfg, g, players, currentPeriod, emitData, &emitScript, emitData, threads);
}

std::string statsJson(const pathSet& paths, const Settings& settings, const glblInfo& g, const PlayerList& players,
                      int currentPeriod) {
    std::string text;
    writeStatsJson(paths, settings, g, players, currentPeriod, [&](std::string_view piece) { text += piece; });
    return text + "\n";
}

}  // namespace zedo
