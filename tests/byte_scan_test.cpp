// The fast log scan against a plain one written here: pieces read with the
// line reader, each piece inspected on its own, every field converted with
// the plain helpers and every name compared in upper case. Random logs of a
// few megabytes (so that lines fall across the scan's blocks) full of awkward
// lines must give the same console output and the same records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/strings.h"
#include "base/threads.h"
#include "input/piece_reader.h"
#include "model/line_dates.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "reader/frag_line.h"
#include "reader/log_reader.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

namespace {

// What one scan leaves behind, so that the fast and the plain scan can be compared after the
// event: the records it filled, the console text it printed and how it ended.
struct Result {
    glblInfo g;
    std::string out;
    // Stays -1 when the scan returns; a thrown Fatal puts its own status here, and expectSame then
    // leaves the records uncompared.
    int status = -1;
};

// ---- the plain scan ----

struct PlainPiece {
    std::string text;  // up to the first NUL
    bool tagged = false;
    // Counted only for a tagged piece and left at 0 otherwise.
    int slashes = 0;
};

// Cuts the piece at its first NUL before looking at it, so a tag or a slash behind the NUL does
// not count.
PlainPiece inspect(std::string_view piece) {
    PlainPiece p;
    p.text = std::string(asCString(piece));
    p.tagged = p.text.find(loglist[0]) != std::string::npos;
    if (p.tagged) {
        // Slashes are counted over the whole text, also before the tag, and not from the tag
        // onwards.
        for (const char c : p.text) p.slashes += c == '/';
    }
    return p;
}

// Splits a line that must hold 14 slashes, as plainScan checks first: with fewer, field would
// index past the end of slash. Field k is the text between slash k and slash k + 1. In ScriptLog:
// F/19981005120000/M/A/B/Shot/ and so on, field 0 is the stamp, 1 the map M, 2 the victim A, 3 the
// killer B and 4 the damage. The names go back as text, since numbering them needs the lists in g.
void plainRip(const std::string& line, fragLine& fl, std::string names[3], int n) {
    std::vector<size_t> slash;
    for (size_t i = 0; i < line.size() && slash.size() < 14; ++i) {
        if (line[i] == '/') slash.push_back(i);
    }
    auto field = [&](size_t k) { return line.substr(slash[k] + 1, slash[k + 1] - slash[k] - 1); };
    const std::string stamp = field(0);
    // The first 8 characters are the date and the rest the time: 19981005120000 gives 19981005 and
    // 120000. The start is held to the stamp's size because substr throws when it begins past the
    // end, as it would for the 7 characters of 1998100.
    fl.time = textToInt(std::string_view(stamp).substr(stamp.size() < 8 ? stamp.size() : 8));
    fl.date = textToInt(std::string_view(stamp).substr(0, 8));
    for (size_t k = 0; k < 3; ++k) names[k] = field(k + 1);
    const char* errs[3] = {"Rip-Enviro-Err", "Rip-Weapon-Err", "Rip-Item-Err"};
    // The table number picks both the vocabulary and the message. An unknown name is reported and
    // its negative number is still returned and stored.
    auto look = [&](int table, size_t k) {
        const int v = lookupName(table, field(k));
        if (v < 0) std::printf("%s: Line: %d Unrecognised <%s>\n", errs[table], n, upperCopy(field(k)).c_str());
        return v;
    };
    // The order of these calls is the order of the messages for a line, and the console text is
    // compared as a whole.
    fl.dmgType = look(0, 4);
    fl.victimWeap = look(1, 5);
    fl.killerWeap = look(1, 6);
    fl.victimAlt = textToInt(field(7)) != 0;
    fl.killerAlt = textToInt(field(8)) != 0;
    look(2, 11);  // the items only for their messages
    look(2, 12);
}

// Gives a name its number by first appearance and appends it if new. With upper set, Bob and then
// BOB both get number 0 and the list keeps the first spelling, Bob.
int numberOf(std::vector<std::string>& list, const std::string& name, bool upper) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (upper ? upperCopy(list[i]) == upperCopy(name) : list[i] == name) return static_cast<int>(i);
    }
    list.push_back(name);
    return static_cast<int>(list.size()) - 1;
}

// Reads the file twice: the first pass counts pieces and frag lines, the second rips the lines and
// numbers the names. Both passes use the same test, a tag and exactly 14 slashes, so the second
// adds as many records as the first counted.
void plainScan(const std::string& file, glblInfo& g) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) throw Fatal{1};
    int total = 0, frags = 0;
    PieceReader one(f);
    std::string_view piece;
    while (one.next(piece)) {
        ++total;
        const PlainPiece p = inspect(piece);
        if (!p.tagged) continue;
        if (p.slashes == 14) {
            ++frags;
        } else {
            std::printf("Slash-Err: %s\n", p.text.c_str());
        }
    }
    // Taken once the first pass has run to its end, as the second reader is given this byte count.
    const std::uint64_t bytes = one.consumed();
    g.totalLines = total;
    g.fragLineCount = frags;
    std::printf("Parse1: Frag Lines %d  Total lines: %d\n", frags, total);
    // Stops before anything indexes the frag lines: with a count of 0 the last index below would
    // be -1.
    if (frags == 0) {
        std::printf("No valid frag lines in your log file...\n  <%s>\n", file.c_str());
        // Closed by hand, as the throw would leave the plain FILE pointer open.
        std::fclose(f);
        throw Fatal{1};
    }
    std::printf("Parse2: Ripping Frag Lines appart\n");
    std::rewind(f);
    PieceReader two(f, bytes);
    // Raised only for accepted lines, so n equals the index of the record in g.fragLines and the
    // messages count from 0.
    int n = -1;
    while (two.next(piece)) {
        const PlainPiece p = inspect(piece);
        if (!p.tagged) continue;
        if (p.slashes != 14) {
            // A bad line is reported once in each pass; this text lacks the hyphen of the first
            // pass.
            std::printf("SlashErr: %s\n", p.text.c_str());
            continue;
        }
        ++n;
        fragLine& fl = g.fragLines.emplace_back();
        std::string names[3];
        plainRip(p.text, fl, names, n);
        // The victim is numbered before the killer: on a first line with two new names the victim
        // gets 0 and the killer 1. Swapping the calls would change the order of plNames.
        fl.victim = numberOf(g.plNames, names[1], true);
        fl.killer = numberOf(g.plNames, names[2], true);
        // Maps are compared byte for byte, so DM-Deck16 and dm-deck16 are two maps, while players
        // are matched without regard to case.
        fl.map = numberOf(g.mapNames, names[0], false);
    }
    std::fclose(f);
    std::printf("Step 3: Find unique player & map names.\n");
    g.plCount = static_cast<int>(g.plNames.size());
    g.mapCount = static_cast<int>(g.mapNames.size());
    std::printf("        Number of unique Player Names %d\n", g.plCount);
    std::printf("        Number of unique Map Names %d\n", g.mapCount);
    std::printf("        Copying Player and Map names Into Global Struct\n");
    const int last = g.fragLineCount - 1;
    chardate(g, 0, 1, g.firstFrag);
    std::printf("        First Frag at  %s\n", g.firstFrag.c_str());
    chardate(g, last, 1, g.lastFrag);
    std::printf("        Last  Frag at  %s\n", g.lastFrag.c_str());
    timediff(g, 0, last, g.upTime);
    std::printf("        Uptime  %s\n", g.upTime.c_str());
    std::printf("        Freeing tmp Player Array Mem\n");
}

// Runs one scan on the log written as game.log. The directory object is made before the file and
// lives until the scan is over.
template <class Scan>
Result run(const std::string& log, Scan scan) {
    TempDir dir;
    writeFile("game.log", log);
    Result r;
    r.out = captureStdout([&] {
        // Caught inside the capture, so what the scan printed before giving up is still compared.
        try {
            scan(r.g);
        } catch (const Fatal& f) {
            r.status = f.status;
        }
    });
    return r;
}

// ---- random logs ----

class LogMaker {
public:
    explicit LogMaker(std::uint32_t seed) : rng_(seed) {
        // Names that share long beginnings and ends and differ in one
        // place: at the start, in the middle, at the end; some past 32 bytes.
        const std::string clan[] = {"", "[HoF]", "VeryLongClanTag|", "<-=Sk\xe9lla=->"};
        // Four groups of 12 names, with the number at the end, at the start, in the middle, or
        // after a run of x. For number 5 the tag is [HoF]: i = 5 gives [HoF]Player5, i = 17 gives
        // 5[HoF]Player and i = 29 gives [HoF]Pla5yer[HoF].
        for (int i = 0; i < 48; ++i) {
            const std::string& tag = clan[i % 4];
            const std::string num = std::to_string(i % 12);
            switch (i / 12) {
                case 0: players_.push_back(tag + "Player" + num); break;
                case 1: players_.push_back(num + tag + "Player"); break;
                case 2: players_.push_back(tag + "Pla" + num + "yer" + tag); break;
                default: players_.push_back(tag + std::string(static_cast<size_t>(i % 5) * 7, 'x') + num); break;
            }
        }
        // Names of one length that differ in a single byte, anywhere.
        for (const size_t len : {9u, 16u, 20u, 31u, 32u, 33u}) {
            const std::string base = std::string("abcdefghijklmnopqrstuvwxyzABCDEFGH").substr(0, len);
            players_.push_back(base);
            // The base holds no 0, so each changed name differs from it in one byte and from the
            // others of its length in two.
            for (size_t at = 0; at < len; ++at) {
                std::string name = base;
                name[at] = '0';
                players_.push_back(name);
            }
        }
    }

    // About `bytes` of log; `longLines` puts in a few lines longer than the
    // scan's blocks.
    std::string make(size_t bytes, bool longLines) {
        std::string log;
        while (log.size() < bytes) {
            log += line();
            if (longLines && pick(5000) == 0) {
                log += std::string(300000 + pick(1000), 'L');
                if (pick(2)) log += "ScriptLog: F/" + std::string(13, '/');
                log += "\n";
            }
        }
        // Needs a log that is not empty, which any size above 0 gives.
        if (pick(3) == 0) log.pop_back();  // no end to the last line
        return log;
    }

private:
    // A number from 0 to n - 1; n must not be 0.
    size_t pick(size_t n) { return static_cast<size_t>(rng_() % n); }

    // Turns about a quarter of the ASCII letters to the other case and leaves other bytes alone.
    // All spellings must still end up as one player.
    std::string spelled(const std::string& name) {
        std::string s = name;
        for (char& c : s) {
            if (pick(4) == 0 && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            else if (pick(4) == 0 && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        }
        return s;
    }

    // Half of the stamps are odd: too short, with a blank, sign or letter inside, empty, or too
    // long for an int. The minus sign takes one of the 8 date characters, so the date text is
    // -1998100 and the time text 512000.
    std::string stamp() {
        switch (pick(12)) {
            case 0: return "1998100";
            case 1: return "19981005 12000";
            case 2: return "-1998100512000";
            case 3: return "1998x005120000";
            case 4: return "";
            case 5: return "99999999999999999999";
            default: {
                char buf[32];
                std::snprintf(buf, sizeof buf, "1998%02d%02d%02d%02d%02d", static_cast<int>(1 + pick(12)),
                              static_cast<int>(1 + pick(28)), static_cast<int>(pick(24)), static_cast<int>(pick(60)),
                              static_cast<int>(pick(60)));
                return buf;
            }
        }
    }

    std::string number() {
        // 4294967296 is 2 to the power of 32, so its low 32 bits are all 0: a conversion that
        // merely dropped the high bits would turn the flag off.
        const char* odd[] = {"", "-3", " 7", "+12", "abc", "4294967296", "-99999999999", "12x", "0"};
        if (pick(5) == 0) return odd[pick(9)];
        return std::to_string(pick(300));
    }

    std::string choose(const std::vector<std::string>& pool) { return pool[pick(pool.size())]; }

    // Builds a line with exactly 14 slashes, one in the tag and one after each of the 13 fields.
    // No pool holds a slash, and line() counts on this when it breaks the number on purpose.
    std::string fragLineText() {
        const std::vector<std::string> maps = {"DM-Deck16", "dm-deck16",  "DM-Fractal",
                                               "DM-A",      "DM-Curse][", std::string(40, 'M')};
        const std::vector<std::string> dmg = {"shot",        "Shredded",    "exploded", "Fell",
                                              "decapitated", "Telefragged", "",         "SHOTFELL"};
        const std::vector<std::string> weap = {
            "UnrealI.Minigun",     "UnrealShare.DispersionPistol", "None",    "UnrealI.Rifle",
            "UnrealI.GESBioRifle", "Botpack.ImpactHammer",         "minigun", "",
            "x.FlakCannon.y",      std::string(50, 'w') + "Rifle"};
        const std::vector<std::string> items = {
            "None", "None", "UnrealShare.JumpBoots", "UnrealI.Dampener", "", "UnrealShare.Translator"};
        const std::string victim = spelled(choose(players_));
        // One killer in eight is the victim in a new spelling, which must get the victim's number.
        const std::string killer = pick(8) == 0 ? spelled(victim) : spelled(choose(players_));
        std::string s = "ScriptLog: F/" + stamp() + "/" + choose(maps) + "/" + victim + "/" + killer + "/" +
                        choose(dmg) + "/" + choose(weap) + "/" + choose(weap) + "/" + number() + "/" + number() + "/" +
                        number() + "/" + number() + "/" + choose(items) + "/" + choose(items) + "/";
        return s;
    }

    std::string line() {
        const size_t kind = pick(40);
        std::string s;
        if (kind < 22) {
            s = fragLineText();
            if (pick(10) == 0) s = "[12:00:00] " + s;
            if (pick(20) == 0) s += "rest";
            if (pick(20) == 0) s += "\r";
        } else if (kind < 26) {
            s = "Log: some server line " + std::to_string(pick(100000));
        } else if (kind < 28) {
            s = "Init: Base directory: /usr/local/games/unreal/System/";
        } else if (kind < 30) {
            // a frag line with a slash too many or too few
            s = fragLineText();
            // Adding x/ makes 15 slashes. Otherwise the search starts before the closing slash,
            // finds the 13th and cuts off what follows it, leaving 13.
            if (pick(2))
                s += "x/";
            else
                s.erase(s.rfind('/', s.size() - 2) + 1);
        } else if (kind < 31) {
            // the tag hidden behind a NUL, or a NUL inside the fields
            s = fragLineText();
            // At 3 the NUL hides the tag and the line is passed over; near the end it hides at
            // least the last slash, so the line is reported.
            s.insert(pick(2) ? 3 : s.size() - 5, 1, '\0');
        } else if (kind < 33) {
            // pushed past a piece: the tag lands anywhere in the line
            s = std::string(200 + pick(120), ' ') + fragLineText();
        } else if (kind < 34) {
            s = std::string(250 + pick(8), 'z');  // around one piece
        } else if (kind < 35) {
            const char* misses[] = {"ScriptLog: G/a/b ScriptLog:F/ F/ ScriptLog: F",
                                    "ScriptLog:_F/a/b/c",
                                    "ScriptLog: E/a",
                                    "SScriptLog: f/",
                                    "criptLog: F/",
                                    "ScriptLog  F/",
                                    "ScriptLog; F/",
                                    "Scriptlog: F/"};
            s = misses[pick(8)];  // near misses
        } else if (kind < 36) {
            // Accepted as a frag line: the stamp is then the text between the first two slashes,
            // ScriptLog: F, which is no number.
            s = "x ScriptLog: F/ScriptLog: F/" + std::string(12, '/');  // two tags, 14 slashes
        } else if (kind < 38) {
            s = "";
        } else {
            s = spelled("scriptlog: f/") + std::string(13, '/');  // the tag's case matters
        }
        return s + "\n";
    }

    std::mt19937 rng_;
    std::vector<std::string> players_;
};

// Compares status and console text first and the records only when both scans returned. Sizes are
// asserted before the loop, since it indexes both lists.
void expectSame(const Result& fast, const Result& plain, const std::string& what) {
    ASSERT_EQ(fast.status, plain.status) << what;
    ASSERT_EQ(fast.out, plain.out) << what;
    if (fast.status != -1) return;
    EXPECT_EQ(fast.g.totalLines, plain.g.totalLines) << what;
    ASSERT_EQ(fast.g.fragLineCount, plain.g.fragLineCount) << what;
    EXPECT_EQ(fast.g.plNames, plain.g.plNames) << what;
    EXPECT_EQ(fast.g.mapNames, plain.g.mapNames) << what;
    ASSERT_EQ(fast.g.fragLines.size(), plain.g.fragLines.size()) << what;
    for (size_t i = 0; i < fast.g.fragLines.size(); ++i) {
        const fragLine& a = fast.g.fragLines[i];
        const fragLine& b = plain.g.fragLines[i];
        // Laid out in arrays so that a failure can name the member by its place, from 0 for the
        // date to 9 for the time.
        const int32_t av[10] = {a.date,       a.map,        a.victim,    a.killer,    a.dmgType,
                                a.victimWeap, a.killerWeap, a.victimAlt, a.killerAlt, a.time};
        const int32_t bv[10] = {b.date,       b.map,        b.victim,    b.killer,    b.dmgType,
                                b.victimWeap, b.killerWeap, b.victimAlt, b.killerAlt, b.time};
        for (int k = 0; k < 10; ++k) ASSERT_EQ(av[k], bv[k]) << what << ": frag line " << i << " member " << k;
    }
}

Result fastRun(const std::string& log) {
    return run(log, [](glblInfo& g) {
        pathSet paths;
        // The same name as in plainRun, because the message about a log without frag lines prints
        // it.
        paths.logFile = "game.log";
        LogReadOptions options;
        options.threads = workerThreads();  // as a run reads
        readLOGparse(paths, g, options);
    });
}

Result plainRun(const std::string& log) {
    return run(log, [](glblInfo& g) { plainScan("game.log", g); });
}

TEST(LogReaderEquivalence, RandomLogsScanLikeThePlainReader) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        LogMaker maker(seed);
        // Odd seeds make 3 MiB and even ones 700 KiB; seeds 3 and 6 add the very long lines, so
        // both sizes are tried with them.
        const std::string log = maker.make(seed % 2 ? 3u << 20 : 700u << 10, seed % 3 == 0);
        expectSame(fastRun(log), plainRun(log), "seed " + std::to_string(seed));
    }
}

TEST(LogReaderEquivalence, LinesAroundBlockEnds) {
    // Lines of every length from 1 to 300 bytes, in turn, so that line ends,
    // tags and slashes meet the scan's block and word boundaries everywhere.
    const std::string frag = "ScriptLog: F/19981005120000/M/A/B/Shot/None/None/0/0/0/0/None/None/";
    std::string log;
    for (size_t round = 0; log.size() < (3u << 20); ++round) {
        for (size_t len = 1; len <= 300; ++len) {
            // The frag text is 67 bytes: from length 67 on it is padded with blanks in front, and
            // shorter lines are filled with q. The test keeps len - frag.size() from going below
            // 0.
            std::string s = len + 1 > frag.size() ? std::string(len - frag.size(), ' ') + frag : std::string(len, 'q');
            // In a frag line this turns the last None into No/e, which makes 15 slashes and so an
            // error message. Adding round shifts the choice, so a length is spoilt in one round
            // and whole in the next.
            if ((len + round) % 3 == 0 && s.size() >= 5) s[s.size() - 3] = '/';
            log += s + "\n";
        }
    }
    expectSame(fastRun(log), plainRun(log), "lengths");
    // The same log without its last line end, and with NUL bytes between.
    std::string cut = log.substr(0, log.size() - 1);
    expectSame(fastRun(cut), plainRun(cut), "no last line end");
    std::string nuls = log;
    // The step also lets a NUL fall on a line end, which joins two lines.
    for (size_t at = 1000; at < nuls.size(); at += 7919) nuls[at] = '\0';
    expectSame(fastRun(nuls), plainRun(nuls), "NUL bytes");
}

TEST(LogReaderEquivalence, LogsWithoutFragLines) {
    // An empty log, bare line ends, one long line without an end, and a tagged line with 2
    // slashes. The last also prints its slash message, once, as the second pass is not reached.
    for (const std::string& log :
         {std::string(), std::string("\n\n\n"), std::string(400000, 'n'), std::string("ScriptLog: F/a/b\n")}) {
        expectSame(fastRun(log), plainRun(log), "no frag lines, " + std::to_string(log.size()) + " bytes");
    }
}

}  // namespace
