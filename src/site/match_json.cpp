// The matches as data, written as text directly: a year of play holds
// thousands of matches.
#include "site/match_json.h"

#include "base/dates.h"
#include "base/json_text.h"

namespace zedo {

namespace {

// The stamp goes between plain quotes without JSON escaping, unlike the names.
void appendStamp(std::string& out, int32_t date, int32_t time) {
    out += '"';
    out += isoStampText(date, time);
    out += '"';
}

// Leaves the object open, so that the caller can add its own keys; each caller must write the
// closing brace.
void appendCommon(std::string& out, const Match& m) {
    out += "{\"map\":";
    appendJsonString(out, m.mapName, JsonStringForm::kUtf8);
    out += ",\"start\":";
    appendStamp(out, m.startDate, m.startTime);
    out += ",\"end\":";
    appendStamp(out, m.endDate, m.endTime);
    out += ",\"incidents\":";
    out += std::to_string(m.incidents);
}

}  // namespace

std::string matchesJson(const glblInfo& g) {
    std::string out = "[";
    // Without match data the result is the same "[]" as for an empty list, so it is valid JSON
    // either way.
    if (!g.matches) return out + "]";
    const std::vector<Match>& list = g.matches->list;
    for (size_t i = 0; i < list.size(); ++i) {
        const Match& m = list[i];
        // The separator comes before the item, which leaves no comma after the last one, as JSON
        // demands.
        out += i == 0 ? "\n" : ",\n";
        appendCommon(out, m);
        out += ",\"page\":";
        appendJsonString(out, matchPageName(m), JsonStringForm::kUtf8);
        out += ",\"scoreboard\":";
        appendJsonString(out, matchFileName(m, ".json"), JsonStringForm::kUtf8);
        out += '}';
    }
    out += list.empty() ? "]" : "\n]";
    return out;
}

std::string matchScoreboardJson(const glblInfo& g, const Match& m) {
    std::string out = "{\"schema\":\"zedostats/match\",\"schema_version\":1,\"match\":";
    appendCommon(out, m);
    // The brace closes the match object that appendCommon left open; the players are a key beside
    // it, not inside it.
    out += "},\"players\":[";
    for (size_t i = 0; i < m.players.size(); ++i) {
        const MatchPlayer& p = m.players[i];
        out += i == 0 ? "\n" : ",\n";
        out += "{\"name\":";
        // A negative player becomes a huge size_t, fails the test and gives an empty name. The
        // conditional yields a temporary string, which the reference keeps alive to the end of the
        // loop's body.
        const std::string& name =
            static_cast<size_t>(p.player) < g.plNames.size() ? g.plNames[static_cast<size_t>(p.player)] : std::string();
        appendJsonString(out, name, JsonStringForm::kUtf8);
        out += ",\"frags\":" + std::to_string(p.frags) + ",\"deaths\":" + std::to_string(p.deaths) +
               ",\"suicides\":" + std::to_string(p.suis) + '}';
    }
    out += m.players.empty() ? "]}\n" : "\n]}\n";
    return out;
}

}  // namespace zedo
