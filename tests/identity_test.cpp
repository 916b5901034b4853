/*
 * Pins down how a player's name is compared with a pattern and how a set of ignore and alias lines
 * sorts names. nameMatches takes one pattern and one name; NameRules collects lines in file order
 * and then answers classify with a group number from 0 up, kIgnored or kOwn. Fixed tables cover
 * single rules, their order and refused lines. The last test feeds random lines to NameRules and
 * to PlainRules, a linear model built on nameMatches, and compares the two, so a fault in
 * nameMatches itself could go unnoticed there and has to show in the tables.
 */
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
// name that matches an earlier line's name adds to that player.
class PlainRules {
public:
    void addIgnore(const std::string& p) { ignores_.push_back(p); }
    void addAlias(const std::vector<std::string>& names) {
        // Looked up before any name of this line is stored, so a line can join only earlier lines.
        // Ignore patterns play no part: an ignored first name can still open or join a group.
        int k = group(names[0]);
        if (k == NameRules::kOwn) k = groups_++;
        // The names go to the end of the list even when the line joins an old group, which keeps
        // file order. After Anna/A*, Berta/B* and Anna/Bz the list is Anna 0, A* 0, Berta 1, B* 1,
        // Anna 0, Bz 0, and a lookup of Bz stops at B* with 1.
        for (const std::string& n : names) names_.push_back({n, k});
    }
    int classify(const std::string& name) const {
        for (const std::string& p : ignores_)
            if (nameMatches(p, name)) return NameRules::kIgnored;
        return group(name);
    }
    int groups() const { return groups_; }

private:
    int group(const std::string& name) const {
        for (const auto& [p, k] : names_)
            if (nameMatches(p, name)) return k;
        return NameRules::kOwn;
    }
    std::vector<std::string> ignores_;
    std::vector<std::pair<std::string, int>> names_;
    int groups_ = 0;
};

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

}  // namespace
