// Periods of play: where each starts, and its records as a log of its own.
#include "stats/periods_of_play.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "model/line_dates.h"

namespace zedo {

namespace {

// A time of day as a clock shows it (hours 0 to 23, minutes and seconds 0 to
// 59): a time of two such on one date is of one day of play when both are
// on the same side of the hour the day starts at. (Other times count on
// into the day after, so only their day tells.)
bool clockTime(std::int32_t time) { return time >= 0 && time <= 235959 && time / 100 % 100 < 60 && time % 100 < 60; }

}  // namespace

int periodStart(const glblInfo& g, const Settings& settings, int days) {
    const std::vector<fragLine>& lines = g.fragLines;
    int first = static_cast<int>(lines.size()) - 1;
    if (first <= 0) return 0;
    const fragLine& last = lines.back();
    const int startsAt = settings.dayStartsAt;
    const std::int64_t from = dayOfStamp(last.date, last.time, startsAt) - (days - 1);
    // The line whose day was worked out last: a line of the same day by the
    // clock needs none of its own.
    const std::int32_t dayStart = startsAt * 10000;
    const fragLine* known = &last;
    bool knownClock = clockTime(last.time);
    while (first > 0) {
        const fragLine& before = lines[static_cast<size_t>(first - 1)];
        const bool clock = clockTime(before.time);
        const bool sameDay =
            clock && knownClock && before.date == known->date && (before.time < dayStart) == (known->time < dayStart);
        if (!sameDay) {
            if (dayOfStamp(before.date, before.time, startsAt) < from) break;
            known = &before;
            knownClock = clock;
        }
        --first;
    }
    return first;
}

void findPeriods(const Settings& settings, glblInfo& g) {
    const int count = static_cast<int>(g.fragLines.size());
    g.periods = settings.periods;
    for (PeriodOfPlay& p : g.periods) {
        p.firstLine = periodStart(g, settings, p.days);
        p.lineCount = count - p.firstLine;
    }
}

glblInfo periodBase(glblInfo& g) {
    // The large parts are moved aside while the rest is copied.
    std::vector<fragLine> lines = std::move(g.fragLines);
    std::vector<std::string> players = std::move(g.plNames);
    std::vector<std::string> maps = std::move(g.mapNames);
    std::vector<SpellingChange> changes = std::move(g.spellingChanges);
    std::vector<std::string> texts = std::move(g.spellingTexts);
    glblInfo base = g;
    g.fragLines = std::move(lines);
    g.plNames = std::move(players);
    g.mapNames = std::move(maps);
    g.spellingChanges = std::move(changes);
    g.spellingTexts = std::move(texts);
    base.fragLines.clear();
    base.plNames.clear();
    base.mapNames.clear();
    base.spellingChanges.clear();
    base.spellingTexts.clear();
    base.totalLines = 0;
    base.fragLineCount = 0;
    base.plCount = 0;
    base.mapCount = 0;
    base.firstFrag.clear();
    base.lastFrag.clear();
    base.upTime.clear();
    return base;
}

namespace {

// The counts and texts of `out` from its frag lines and names.
void countAndDate(glblInfo& out) {
    out.fragLineCount = static_cast<int>(out.fragLines.size());
    out.totalLines = out.fragLineCount;
    out.plCount = static_cast<int>(out.plNames.size());
    out.mapCount = static_cast<int>(out.mapNames.size());
    const int last = out.fragLineCount - 1;
    chardate(out, 0, 1, out.firstFrag);
    chardate(out, last, 1, out.lastFrag);
    timediff(out, 0, last, out.upTime);
}

// The frag lines of g from `from` on, numbered and named as a log of them
// alone would number and name them.
void copyPeriod(const glblInfo& g, int from, glblInfo& out) {
    out.fragLines.assign(g.fragLines.begin() + from, g.fragLines.end());

    // Numbers in order of first appearance, the victim before the killer.
    std::vector<int> player(g.plNames.size(), -1);
    std::vector<int> map(g.mapNames.size(), -1);
    std::vector<int> oldPlayer;
    std::vector<int> firstLine;  // per new player: its first line in the log of g
    out.mapNames.clear();
    auto number = [&](int32_t& who, int line) {
        int& n = player[static_cast<size_t>(who)];
        if (n < 0) {
            n = static_cast<int>(oldPlayer.size());
            oldPlayer.push_back(who);
            firstLine.push_back(line);
        }
        who = n;
    };
    int line = from;
    for (fragLine& fl : out.fragLines) {
        const bool suicide = fl.victim == fl.killer;
        number(fl.victim, line);
        if (suicide)
            fl.killer = fl.victim;
        else
            number(fl.killer, line);
        int& m = map[static_cast<size_t>(fl.map)];
        if (m < 0) {
            m = static_cast<int>(out.mapNames.size());
            out.mapNames.push_back(g.mapNames[static_cast<size_t>(fl.map)]);
        }
        fl.map = m;
        ++line;
    }

    // Each player named as spelled on its first line in the period: the
    // spelling of its last change up to that line, else its first one.
    std::vector<int> spelling(oldPlayer.size(), -1);
    std::vector<int> spelledAt(oldPlayer.size(), -1);
    for (const SpellingChange& c : g.spellingChanges) {
        const int n = player[static_cast<size_t>(c.player)];
        if (n < 0) continue;
        const auto at = static_cast<size_t>(n);
        if (c.line <= firstLine[at] && c.line > spelledAt[at]) {
            spelling[at] = c.spelling;
            spelledAt[at] = c.line;
        }
    }
    out.plNames.clear();
    out.plNames.reserve(oldPlayer.size());
    for (size_t n = 0; n < oldPlayer.size(); ++n) {
        out.plNames.push_back(spelling[n] >= 0 ? g.spellingTexts[static_cast<size_t>(spelling[n])]
                                               : g.plNames[static_cast<size_t>(oldPlayer[n])]);
    }
    // A player's page has the name it has in the whole log's site.
    out.plPages.clear();
    if (!g.plPages.empty()) {
        for (const int old : oldPlayer) out.plPages.push_back(g.plPages[static_cast<size_t>(old)]);
    }
}

}  // namespace

void periodRecords(glblInfo& g, int k, glblInfo& out) {
    const PeriodOfPlay& period = g.periods[static_cast<size_t>(k)];
    if (period.firstLine > 0) {
        copyPeriod(g, period.firstLine, out);
    } else {
        // The whole log numbers its players and maps, and names its players,
        // by their first appearance already.
        out.fragLines = std::move(g.fragLines);
        g.fragLines.clear();
        out.plNames = g.plNames;
        out.mapNames = g.mapNames;
        out.plPages = g.plPages;
    }
    countAndDate(out);
}

void periodDone(glblInfo& g, glblInfo& out) {
    if (g.fragLines.empty() && !out.fragLines.empty()) g.fragLines = std::move(out.fragLines);
}

}  // namespace zedo
