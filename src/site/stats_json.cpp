// The statistics data. The object is built with nlohmann::ordered_json, which
// keeps the fields in the order they are set and escapes quotes, backslashes
// and control characters when it writes the text; the names are made UTF-8
// first, byte by byte.
#include "site/stats_json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/dates.h"
#include "model/vocabulary.h"
#include "tables/feat_tables.h"

namespace zedo {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSchemaVersion = 1;

// A figure rounded to `decimals` places, as the pages show it.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

Json text(std::string_view s) { return Json(latin1ToUtf8(s)); }

Json stampOrNull(bool known, int32_t date, int32_t time) {
    return known ? Json(isoStampText(date, time)) : Json(nullptr);
}

Json linkOrNull(const pathSet& paths, const glblInfo& g, int player) {
    const std::string link = featPlayerLink(paths, g, player);
    return link.empty() ? Json(nullptr) : text(link);
}

std::string nameOf(const glblInfo& g, int player) {
    return player >= 0 && static_cast<size_t>(player) < g.plNames.size() ? g.plNames[static_cast<size_t>(player)]
                                                                         : std::string();
}

Json rival(const glblInfo& g, int player, int kills) {
    if (player < 0) return nullptr;
    Json r;
    r["name"] = text(nameOf(g, player));
    r["kills"] = kills;
    return r;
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

Json playerPart(const pathSet& paths, const glblInfo& g, const plyrInfo& p, const PlayerFeats& pf, const Rank& r) {
    Json j;
    j["name"] = text(p.name);
    j["page"] = linkOrNull(paths, g, p.index);
    j["frags"] = p.fragSum;
    j["deaths"] = p.deathSum;
    j["suicides"] = p.suiSum;
    j["netto"] = p.incSum > 0 ? Json(rounded(p.netto, 1)) : Json(nullptr);
    j["kills"] = pf.kills;
    j["best_spree"] = pf.bestSpree;
    j["best_multi"] = pf.bestMulti;
    j["first_bloods"] = pf.firstBloods;
    j["nemesis"] = rival(g, pf.nemesis, pf.nemesisKills);
    j["favourite_victim"] = rival(g, pf.victim, pf.victimKills);
    const bool seen = pf.days > 0;
    j["first_seen"] = stampOrNull(seen, pf.firstDate, pf.firstTime);
    j["last_seen"] = stampOrNull(seen, pf.lastDate, pf.lastTime);
    j["days"] = pf.days;
    if (r.place > 0) {
        Json rank;
        rank["place"] = r.place;
        rank["score"] = rounded(r.score, 2);
        j["rank"] = rank;
    } else {
        j["rank"] = nullptr;
    }
    j["activity_place"] = pf.activityPlace;
    j["favourite_weapon"] =
        pf.favouriteWeapon >= 0 ? Json(weaplist[static_cast<size_t>(pf.favouriteWeapon)]) : Json(nullptr);
    return j;
}

Json playersPart(const pathSet& paths, const glblInfo& g, const PlayerList& players) {
    const size_t n = g.feats.players.size();
    std::vector<const plyrInfo*> numbered(n, nullptr);
    for (const plyrInfo* p : players) {
        if (p && p->index >= 0 && static_cast<size_t>(p->index) < n) numbered[static_cast<size_t>(p->index)] = p;
    }
    const std::vector<Rank> r = ranks(g);
    Json list = Json::array();
    for (size_t i = 0; i < n; ++i) {
        if (numbered[i]) list.push_back(playerPart(paths, g, *numbered[i], g.feats.players[i], r[i]));
    }
    return list;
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

std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::string statsJson(const pathSet& paths, const glblInfo& g, const PlayerList& players) {
    Json root;
    root["schema"] = "zedostats/stats";
    root["schema_version"] = kSchemaVersion;
    root["log"] = logPart(paths, g);
    root["totals"] = totalsPart(g);
    Json settings;
    settings["multi_kill_seconds"] = g.multiKillSeconds;
    settings["day_starts_at"] = g.dayStartsAt;
    root["settings"] = settings;
    root["players"] = playersPart(paths, g, players);
    root["records"] = recordsPart(paths, g);
    root["awards"] = awardsPart(paths, g);
    return scriptSafe(root.dump()) + "\n";
}

std::string statsScript(const std::string& json) {
    std::string body = json;
    while (!body.empty() && body.back() == '\n') body.pop_back();
    return "window.zedoStats = " + body + ";\n";
}

}  // namespace zedo
