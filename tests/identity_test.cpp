#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/identity.h"

namespace {

using zedo::nameMatches;
using zedo::NameRules;

TEST(NamePattern, Matches) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"Player", "Player", true},
        {"Player", "PLAYER", true},
        {"PLAYER", "player", true},
        {"Player", "Player1", false},
        {"Player", "Playe", false},
        {"Player*", "Player", true},  // '*' also matches nothing
        {"Player*", "Player123", true},
        {"*", "", true},
        {"*", "anything", true},
        {"", "", true},
        {"", "x", false},
        {"*Meph*", "[CZ]Mephisto", true},
        {"[CZ]Meph*", "[cz]MEPHISTO", true},
        {"[CZ]Meph*", "CZMephisto", false},  // brackets are plain characters
        {"P?ayer", "Player", true},
        {"P?ayer", "Payer", false},  // '?' is exactly one character
        {"P?ayer", "Plxayer", false},
        {"??", "ab", true},
        {"??", "a", false},
        {"?*", "", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*ab", "aab", true},
        {"*a*", "bbb", false},
        {"\xe9t\xe9", "\xe9T\xe9", true},  // a-z fold, Latin-1 bytes stand for themselves
        {"\xe9t\xe9", "\xc9T\xc9", false},
        {"\xc3\xa9t\xc3\xa9", "\xe9t\xe9", false},  // a UTF-8 pattern never matches a Latin-1 name
        {"x.y", "xzy", false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    for (const auto& t : cases) {
        EXPECT_EQ(nameMatches(t.pattern, t.name), t.match) << t.pattern << " ~ " << t.name;
    }
}

TEST(NamePattern, HostilePatternOnALongNameEnds) {
    const std::string name(100000, 'a');
    // The name holds no b, so the match must fail, but only after the stars have had their chance
    // to stretch. A matcher that retried every split between the stars would face far too many
    // combinations with 100000 letters; going back to the latest star alone is enough to decide.
    EXPECT_FALSE(nameMatches("*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(nameMatches("*a*a*a*a*a*a*a*a*a*a*", name));
    // A run of stars means the same as one, so this is "*b". A matcher that rescanned the name for
    // each star would take 5000 times 100000 steps.
    EXPECT_FALSE(nameMatches(std::string(5000, '*') + "b", name));
}

TEST(NameRules, IgnoreAndAlias) {
    NameRules rules;
    EXPECT_TRUE(rules.empty());
    EXPECT_FALSE(rules.hasIgnores());
    std::string why;
    ASSERT_TRUE(rules.addAlias("Mephisto/Meph/[CZ]Meph*", why));
    // The ignore line stands between two alias lines yet takes no group number, so Bob gets 1 and
    // not 2.
    rules.addIgnore("Player*");
    ASSERT_TRUE(rules.addAlias("Bob/Robert/Bo?", why));
    EXPECT_FALSE(rules.empty());
    EXPECT_TRUE(rules.hasIgnores());
    EXPECT_EQ(rules.groupCount(), 2);
    EXPECT_EQ(rules.groupName(0), "Mephisto");
    EXPECT_EQ(rules.groupName(1), "Bob");

    const struct {
        const char* name;
        int is;
    } cases[] = {
        {"Mephisto", 0},
        {"MEPHISTO", 0},
        {"meph", 0},
        {"[CZ]Mephisto", 0},
        {"[cz]mephX", 0},
        {"Mep", NameRules::kOwn},
        {"Bob", 1},
        {"ROBERT", 1},
        {"Bot", 1},
        {"Bobby", NameRules::kOwn},
        {"Player", NameRules::kIgnored},
        {"player7", NameRules::kIgnored},
        {"Alice", NameRules::kOwn},
    };
    // Mep is one letter short of Meph, and Bo? takes exactly three characters, which lets Bot in
    // and keeps Bobby out. [cz]mephX is reached only through [CZ]Meph*.
    for (const auto& t : cases) EXPECT_EQ(rules.classify(t.name), t.is) << t.name;
}

TEST(NameRules, IgnoreComesBeforeAlias) {
    NameRules rules;
    std::string why;
    ASSERT_TRUE(rules.addAlias("Mephisto/Meph*", why));
    // Added after the alias, the ignore pattern still decides. Mephisto fits both Meph* and
    // Mephi*, so it is ignored; Meph is too short for Mephi* and stays in group 0.
    rules.addIgnore("Mephi*");
    EXPECT_EQ(rules.classify("Mephisto"), NameRules::kIgnored);
    EXPECT_EQ(rules.classify("Meph"), 0);
}

TEST(NameRules, FirstAliasLineInTheFileWins) {
    NameRules rules;
    std::string why;
    ASSERT_TRUE(rules.addAlias("Anna/A*", why));
    ASSERT_TRUE(rules.addAlias("Berta/B*/Ax", why));  // "Ax" belongs to Anna already
    ASSERT_TRUE(rules.addAlias("Anna/Bz", why));      // adds to Anna, after Berta's B*
    // The third line begins with Anna, who is known already, so it opens no new group.
    EXPECT_EQ(rules.groupCount(), 2);
    EXPECT_EQ(rules.classify("Ax"), 0);
    // Bz fits B* before the exact Bz of the third line is reached: a plain name gets no preference
    // over an earlier pattern.
    EXPECT_EQ(rules.classify("Bz"), 1);  // Berta's line comes first in the file
    EXPECT_EQ(rules.classify("ANNA"), 0);
}

TEST(NameRules, LaterLineAddsToTheEarlierPlayer) {
    NameRules rules;
    std::string why;
    ASSERT_TRUE(rules.addAlias("Mephisto/Meph*", why));
    // First names equal as names compare, or matching one of the player's
    // patterns, add to that player, who keeps the first spelling.
    ASSERT_TRUE(rules.addAlias("MEPHISTO/Devil", why));
    // Mephi is not written in an earlier line but fits Meph*, so Satan and Lucifer? go to group 0
    // as well.
    ASSERT_TRUE(rules.addAlias("Mephi/Satan/Lucifer?", why));
    // Carl fits nothing so far and gets the next free number, 1; the two lines that joined
    // Mephisto used none up.
    ASSERT_TRUE(rules.addAlias("Carl/Karl", why));
    EXPECT_EQ(rules.groupCount(), 2);
    EXPECT_EQ(rules.groupName(0), "Mephisto");
    for (const char* name : {"Devil", "satan", "Lucifer1", "Mephi"}) EXPECT_EQ(rules.classify(name), 0) << name;
    EXPECT_EQ(rules.classify("karl"), 1);
    // taken() holds one entry per accepted line, with the text as written, so four lines stay
    // visible although they make two groups.
    ASSERT_EQ(rules.taken().size(), 4u);
    EXPECT_EQ(rules.taken()[1].value, "MEPHISTO/Devil");
}

TEST(NameRules, SkippedAliasLines) {
    const struct {
        const char* value;
        const char* why;
    } cases[] = {
        {"Mephisto", "alias needs two names or more"},
        {"Mephisto/", "empty name in alias"},
        {"/Meph", "empty name in alias"},
        {"Mephisto//Meph", "empty name in alias"},
        {"Meph*/Mephisto", "the first name of an alias must not be a pattern"},
        {"M?ph/Mephisto", "the first name of an alias must not be a pattern"},
    };
    for (const auto& t : cases) {
        // Each row starts from an empty rule set, so the checks below show that a refused line
        // leaves nothing behind, not even its valid first name: after Mephisto//Meph, classify
        // still gives kOwn for Mephisto.
        NameRules rules;
        std::string why;
        EXPECT_FALSE(rules.addAlias(t.value, why)) << t.value;
        EXPECT_EQ(why, t.why) << t.value;
        EXPECT_TRUE(rules.empty()) << t.value;
        EXPECT_TRUE(rules.taken().empty()) << t.value;
        EXPECT_EQ(rules.classify("Mephisto"), NameRules::kOwn) << t.value;
    }
}

TEST(NameRules, TakenInFileOrder) {
    NameRules rules;
    std::string why;
    rules.addIgnore("Player");
    ASSERT_TRUE(rules.addAlias("A/B", why));
    // One name alone is refused and must not appear in taken(), so Bot* lands at index 2. The
    // ASSERT on the size guards the indexing that follows.
    EXPECT_FALSE(rules.addAlias("C", why));
    rules.addIgnore("Bot*");
    ASSERT_EQ(rules.taken().size(), 3u);
    EXPECT_FALSE(rules.taken()[0].alias);
    EXPECT_EQ(rules.taken()[0].value, "Player");
    EXPECT_TRUE(rules.taken()[1].alias);
    EXPECT_EQ(rules.taken()[1].value, "A/B");
    EXPECT_FALSE(rules.taken()[2].alias);
    EXPECT_EQ(rules.taken()[2].value, "Bot*");
}

// The rules as plainly stated: ignore patterns first, then every alias
// name in the order of the file, the first match deciding; a line's first
// name that matches an earlier line's name adds to that player. It notes
// which name decided as the program's report of unused names has it: a
// plain ignore name before an ignore pattern, the first of equal names.
class PlainRules {
public:
    void addIgnore(const std::string& p) {
        ignores_.push_back({p, entries_.size()});
        entries_.push_back({settings_++, p, false});
    }
    void addAlias(const std::vector<std::string>& names) {
        int k = group(names[0], false);
        if (k == NameRules::kOwn) k = groups_++;
        for (size_t n = 0; n < names.size(); ++n) {
            names_.push_back({names[n], k, entries_.size()});
            entries_.push_back({settings_, names[n], n == 0});
        }
        ++settings_;
    }
    int classify(const std::string& name) {
        for (const bool plainOnly : {true, false}) {
            for (const Rule& r : ignores_) {
                if (plainOnly && r.pattern.find_first_of("*?") != std::string::npos) continue;
                if (!nameMatches(r.pattern, name)) continue;
                entries_[r.entry].used = true;
                return NameRules::kIgnored;
            }
        }
        return group(name, true);
    }
    int groups() const { return groups_; }
    // The names that decided nothing, as (setting, name), in file order.
    std::vector<std::pair<size_t, std::string>> unused() const {
        std::vector<std::pair<size_t, std::string>> out;
        for (const Entry& e : entries_)
            if (!e.shown && !e.used) out.emplace_back(e.setting, e.pattern);
        return out;
    }

private:
    struct Rule {
        std::string pattern;
        size_t entry;
    };
    struct Alias {
        std::string pattern;
        int group;
        size_t entry;
    };
    struct Entry {
        size_t setting;
        std::string pattern;
        bool shown;
        bool used = false;
    };
    int group(const std::string& name, bool mark) {
        for (const Alias& a : names_) {
            if (!nameMatches(a.pattern, name)) continue;
            if (mark) entries_[a.entry].used = true;
            return a.group;
        }
        return NameRules::kOwn;
    }
    std::vector<Rule> ignores_;
    std::vector<Alias> names_;
    std::vector<Entry> entries_;
    size_t settings_ = 0;
    int groups_ = 0;
};

std::vector<std::pair<size_t, std::string>> unusedOf(const NameRules& rules) {
    std::vector<std::pair<size_t, std::string>> out;
    for (const NameRules::Unused& u : rules.unusedPatterns()) out.emplace_back(u.setting, u.pattern);
    return out;
}

// Random rule sets over a few names that clash in every way (the same name
// in other letters, a pattern before or after the plain name it matches, the
// same pattern twice, ignore and alias on one name) give what the plain
// statement of the rules gives.
TEST(NameRules, IndexedRulesMeanWhatThePlainRulesMean) {
    const std::vector<std::string> plain = {"ab", "AB", "aB", "abc", "b", "B", "ba", "c", "abd", "x"};
    const std::vector<std::string> patterns = {"a*", "A*", "?b", "*c", "b?", "*", "ab?", "?"};
    // The fixed seed and plain modulo draws give the same rule sets in each run, so a reported
    // round can be repeated.
    std::mt19937 rng(7);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    for (int round = 0; round < 400; ++round) {
        NameRules rules;
        PlainRules model;
        const int lines = 1 + static_cast<int>(rng() % 8);
        for (int l = 0; l < lines; ++l) {
            if (rng() % 5 == 0) {
                const std::string p = rng() % 3 == 0 ? pick(patterns) : pick(plain);
                rules.addIgnore(p);
                model.addIgnore(p);
                continue;
            }
            // The first name comes from the plain list and at least one more follows, so addAlias
            // has no ground to refuse the line.
            std::vector<std::string> names = {pick(plain)};
            const int more = 1 + static_cast<int>(rng() % 3);
            for (int m = 0; m < more; ++m) names.push_back(rng() % 3 == 0 ? pick(patterns) : pick(plain));
            std::string value = names[0];
            for (size_t m = 1; m < names.size(); ++m) value += "/" + names[m];
            std::string why;
            ASSERT_TRUE(rules.addAlias(value, why)) << value;
            model.addAlias(names);
        }
        // Group numbers follow the order in which groups open, so with different counts the
        // classify results below could not be compared.
        ASSERT_EQ(rules.groupCount(), model.groups()) << "round " << round;
        // Of the patterns above only "*" fits the empty name. The names bb, cc, y and abx are in
        // neither list, so only patterns can reach them.
        for (const char* name : {"ab", "Ab", "abc", "ABD", "b", "ba", "bb", "c", "cc", "x", "y", "", "abx"})
            EXPECT_EQ(rules.classify(name), model.classify(name)) << "round " << round << ": " << name;
    }
}

// Cases where the patterns are found by a piece of them: pieces cut to a
// word, pieces at either end of the name, pieces that the name holds while
// the pattern does not match, patterns of '*' and '?' alone, letters and
// Latin-1 bytes. Each names who wins: "-" ignored, "" a player of its own.
TEST(NameRules, FirstMatchWinsAmongFiledPatterns) {
    const struct {
        std::vector<const char*> lines;  // "ignore X" or an alias value
        std::vector<std::pair<const char*, const char*>> names;
    } cases[] = {
        {{"A/*abcdefghijk*", "B/*abcdefgh*"},
         {{"xABCDEFGHIJKx", "A"}, {"abcdefghXjk", "B"}, {"abcdefgh", "B"}, {"abcdefg", ""}}},
        {{"A/*ab*", "B/*abab*", "C/ab*"}, {{"xababx", "A"}, {"ab", "A"}, {"aXb", ""}}},
        {{"A/ab?x", "B/*b?x*"}, {{"abzx", "A"}, {"abzxy", "B"}, {"bx", ""}, {"BQX", "B"}}},
        {{"A/x*yz", "B/*yz"}, {{"xyz", "A"}, {"yz", "B"}, {"xqyz", "A"}, {"xyzq", ""}}},
        {{"A/??", "B/?*?", "C/*??", "D/*", "E/?"}, {{"ab", "A"}, {"abc", "B"}, {"", "D"}, {"q", "D"}}},
        {{"Cee/*z*", "A/?", "Bee/*?"}, {{"a", "A"}, {"x", "A"}, {"ba", "Bee"}, {"za", "Cee"}, {"", ""}}},
        {{"A/*\xe9*", "B/*\xc9*"}, {{"\xe9", "A"}, {"\xc9t", "B"}, {"E", ""}}},
        {{"A/x*", "B/xy", "C/*y"}, {{"xy", "A"}, {"XY", "A"}, {"zy", "C"}}},
        {{"B/xy", "A/x*"}, {{"xy", "B"}, {"xz", "A"}}},
        {{"B/q1q/*q12q*", "A/*q1q*", "ignore *q123q*"}, {{"q1q", "B"}, {"zq1qz", "A"}, {"q12q", "B"}, {"q123q", "-"}}},
        {{"ignore Bot", "ignore *bot*", "A/*o*"}, {{"BOT", "-"}, {"robots", "-"}, {"oo", "A"}}},
        {{"A/M*", "MEPH/x", "M/y"}, {{"meph", "A"}, {"y", "A"}}},  // "M" is a name of A already
    };
    for (const auto& c : cases) {
        NameRules rules;
        for (const std::string line : c.lines) {
            std::string why;
            if (line.starts_with("ignore "))
                rules.addIgnore(line.substr(7));
            else
                ASSERT_TRUE(rules.addAlias(line, why)) << line;
        }
        for (const auto& [name, who] : c.names) {
            const int is = rules.classify(name);
            const std::string got = is == NameRules::kIgnored ? "-" : is == NameRules::kOwn ? "" : rules.groupName(is);
            EXPECT_EQ(got, who) << c.lines[0] << " ... : " << name;
        }
    }
}

// Random patterns over a few bytes (letters of both cases, a Latin-1 letter
// of both cases, long runs that a filed piece cuts, patterns of '*' and '?'
// alone), random names and names made to match them: the indexed rules give
// the plain scan's player, count of players and report of unused names.
TEST(NameRules, RandomPatternsAgreeWithThePlainScan) {
    std::mt19937 rng(30);
    auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const std::string letters = "abAB\xe9\xc9";
    auto literal = [&](size_t length) {
        std::string s;
        for (size_t k = 0; k < length; ++k) s += letters[below(letters.size())];
        return s;
    };
    auto pattern = [&] {
        std::string p;
        if (below(5) == 0) {  // a run longer than a piece
            p = "*";
            p += literal(9 + below(4));
            if (below(2)) p += '*';
            return p;
        }
        const size_t length = 1 + below(7);
        for (size_t k = 0; k < length; ++k) {
            const size_t r = below(10);
            p += r < 2 ? '*' : r < 4 ? '?' : letters[below(letters.size())];
        }
        return p;
    };
    // A name that `p` matches: '*' by a random run, '?' by a random byte.
    auto instance = [&](const std::string& p) {
        std::string n;
        for (const char c : p) n += c == '*' ? literal(below(3)) : c == '?' ? literal(1) : std::string(1, c);
        return n;
    };
    for (int round = 0; round < 300; ++round) {
        NameRules rules;
        PlainRules model;
        std::vector<std::string> made;
        const size_t lines = 1 + below(12);
        for (size_t l = 0; l < lines; ++l) {
            if (below(4) == 0) {
                const std::string p = below(3) == 0 ? literal(1 + below(3)) : pattern();
                rules.addIgnore(p);
                model.addIgnore(p);
                made.push_back(p);
                continue;
            }
            std::vector<std::string> names = {literal(1 + below(3))};
            const size_t more = 1 + below(3);
            for (size_t m = 0; m < more; ++m) names.push_back(below(3) == 0 ? literal(1 + below(3)) : pattern());
            std::string value = names[0];
            for (size_t m = 1; m < names.size(); ++m) value += "/" + names[m];
            std::string why;
            ASSERT_TRUE(rules.addAlias(value, why)) << value;
            model.addAlias(names);
            made.insert(made.end(), names.begin(), names.end());
        }
        ASSERT_EQ(rules.groupCount(), model.groups()) << "round " << round;
        std::vector<std::string> names;
        for (int k = 0; k < 12; ++k) names.push_back(literal(below(11)));
        for (int k = 0; k < 12; ++k) names.push_back(instance(made[below(made.size())]));
        for (const std::string& name : names)
            ASSERT_EQ(rules.classify(name), model.classify(name)) << "round " << round << ": " << name;
        EXPECT_EQ(unusedOf(rules), model.unused()) << "round " << round;
    }
}

}  // namespace

TEST(HiddenNames, PlainNamesAndPatternsInEitherCase) {
    zedo::HiddenNames hidden;
    EXPECT_TRUE(hidden.empty());
    EXPECT_FALSE(hidden.hides("Anyone"));
    hidden.add("Mephisto");
    hidden.add("[cz]*");
    hidden.add("");  // nothing
    EXPECT_FALSE(hidden.empty());
    for (const char* name : {"Mephisto", "MEPHISTO", "[CZ]Meph", "[cz]", "[Cz]Other"})
        EXPECT_TRUE(hidden.hides(name)) << name;
    for (const char* name : {"Mephisto2", "Meph", "x[CZ]Meph", ""}) EXPECT_FALSE(hidden.hides(name)) << name;

    // the settings that hid nobody, for the admin's warning
    zedo::HiddenNames some;
    some.add("Tom", 3);
    some.add("Nobody", 4);
    some.add("T*", 5);
    some.add("tom", 6);  // the same name again: the first line decides
    EXPECT_TRUE(some.hides("TOM"));
    const std::vector<zedo::HiddenNames::Entry> unused = some.unused();
    ASSERT_EQ(unused.size(), 3u);
    EXPECT_EQ(unused[0].pattern, "Nobody");
    EXPECT_EQ(unused[1].line, 5);
    EXPECT_EQ(unused[2].line, 6);
}
