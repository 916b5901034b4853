// The log generator (zedo_genlog): writes a realistic, deterministic Unreal server log with
// OrvanDMmod frag lines to standard output.
//
//   zedo_genlog [--players N] [--maps M] [--frags F | --bytes B] [--seed S] [--days D]
//               [--names plain|end|middle] [--fresh-names] [--fresh-maps]
//
// The same options always give the same bytes. Besides the frag lines the log
// holds ordinary server lines, a few suicides, weapon "None", alternate fire,
// some names the statistics do not recognise, a few malformed frag lines,
// player names in varying letter case, maps in rotation and time over days.
//
// For the benchmarks: --names end gives 24-byte names that differ only in
// their last bytes, --names middle 24-byte names that share their first and
// last 8 bytes and differ only in between; --fresh-names puts two players
// not seen before on every frag line (no suicides; after N players the names
// come round again), --fresh-maps a map not seen before.
//
// The bundled example/example.log is
//   zedo_genlog --players 36 --maps 7 --frags 3000 --days 4 --seed 1998
//
#include "genlog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace genlog {

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    // Seeding costs no draw and any value works, 0 included, because next() adds its constant
    // before it mixes.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Steps the state by a fixed odd constant and scrambles a copy of it; the mixed result is not
    // fed back. The unsigned arithmetic wraps modulo 2^64, which the sequence relies on.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in 0..n-1 (n > 0).
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32); }
    // True in perMille of 1000 cases, so chance(15) is 1.5 percent. One number is drawn whatever
    // the argument, and adding or removing a call shifts every later draw of the run.
    bool chance(std::uint32_t perMille) { return below(1000) < perMille; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(static_cast<std::uint32_t>(v.size()))];
    }

private:
    std::uint64_t state_;
};

// Buffered output: large blocks to the stream.
class Out {
public:
    // The spare 4096 bytes let the append that crosses the block limit fit without a reallocation,
    // as long as that piece is short.
    explicit Out(std::FILE* f) : file_(f) { buf_.reserve(kBlock + 4096); }
    // A failure in this last flush reaches nobody, so Generator::run() flushes itself before it
    // asks failed(). The stream is left open for its owner.
    ~Out() { flush(); }
    // A copy would hold the same pending bytes and write them a second time.
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    // Copies the text into the buffer, so a view of a temporary is fine. The size is checked after
    // the append, so a written block can be a little larger than kBlock.
    Out& s(std::string_view text) {
        buf_.append(text);
        if (buf_.size() >= kBlock) flush();
        return *this;
    }
    // A 64-bit value needs at most 20 characters with its sign, so to_chars cannot run out of room
    // here.
    Out& n(std::int64_t value) {
        char tmp[24];
        const auto r = std::to_chars(tmp, tmp + sizeof tmp, value);
        return s(std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
    }
    // Expects a value of 0 or more and keeps its last two digits: 7 gives "07", 123 gives "23".
    Out& n2(int value) {  // two digits with a leading zero
        const char tmp[2] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
        return s(std::string_view(tmp, 2));
    }
    // Counts the bytes before trying to write them, so written() advances even when the write
    // fails. The failure flag stays set once raised, and a failed block is dropped, not retried.
    void flush() {
        if (!buf_.empty()) {
            written_ += buf_.size();
            if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) failed_ = true;
            buf_.clear();
        }
    }
    // Includes what is still buffered, so the byte limit in done() does not depend on when a flush
    // happens.
    std::uint64_t written() const { return written_ + buf_.size(); }
    bool failed() const { return failed_; }

private:
    static constexpr size_t kBlock = size_t{1} << 20;
    std::FILE* file_;
    std::string buf_;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};

// ---- vocabulary ----

struct Weapon {
    const char* klass;      // class with package prefix
    const char* damage;     // the damage type it usually deals
    const char* altDamage;  // with alternate fire
};

// Rows are chosen by a random index, so adding, removing or reordering them changes the log a
// given seed produces.
const Weapon kWeapons[] = {
    {"UnrealI.Minigun", "shot", "shot"},
    {"UnrealShare.DispersionPistol", "exploded", "exploded"},
    {"UnrealShare.AutoMag", "shot", "shot"},
    {"UnrealShare.Stinger", "shredded", "shredded"},
    {"UnrealShare.ASMD", "jolted", "jolted"},
    {"UnrealShare.Eightball", "exploded", "detonated"},
    {"UnrealI.FlakCannon", "shredded", "exploded"},
    {"UnrealI.Razorjack", "diced", "decapitated"},
    {"UnrealI.GESBioRifle", "corroded", "corroded"},
    {"UnrealI.Rifle", "shot", "decapitated"},
};
constexpr int kWeaponCount = sizeof kWeapons / sizeof kWeapons[0];
// Weapons the statistics know nothing about.
const char* const kOddWeapons[] = {"Botpack.ImpactHammer", "UnrealI.QuadShot", "Botpack.Translocator"};
const char* const kOddDamage[] = {"Telefragged", "Gibbed", ""};
// "None" must stay first: callers take index 0 for no item and 1 + below(4) for a real one, so the
// count of four real items is fixed there too.
const char* const kItems[] = {"None", "UnrealShare.JumpBoots", "UnrealShare.VoiceBox", "UnrealI.Amplifier",
                              "UnrealI.Dampener"};
const char* const kOddItems[] = {"UnrealShare.Flashlight", "UnrealI.PowerShield", "UnrealShare.Translator"};
// Ways to die alone, with their damage type.
struct SelfDeath {
    // With withWeapon set, frag() writes one random weapon in both weapon fields; otherwise both
    // say "None".
    const char* damage;
    bool withWeapon;
};
const SelfDeath kSelfDeaths[] = {{"Fell", false},    {"Drowned", false}, {"Burned", false},   {"Crushed", false},
                                 {"exploded", true}, {"corroded", true}, {"Executed", false}, {"jolted", true}};

const char* const kMapNames[] = {"DM-Deck16", "DM-Fractal", "DM-Morpheus", "DM-Tundra",  "DM-Codex",   "DM-Curse",
                                 "DM-Gothic", "DM-Stomp",   "DM-Elsinore", "DM-Ariza",   "DM-Radikus", "DM-Shrapnel",
                                 "DM-Peak",   "DM-HealPod", "DM-Cybrosis", "DM-Conveyor"};
// None of these holds a slash, which would split a frag field, or an underscore, which makeName()
// uses to keep built names apart. The \xe9 is a single byte, so the log is not pure ASCII or valid
// UTF-8.
const char* const kFixedNames[] = {"Zedo",   "[HoF]Orvan", "Mr.Bean",   "Kane",       "<-=Ghost=->",
                                   "Player", "Sk\xe9lla",  "Tom&Jerry", "xXSniperXx", "DarkAngel",
                                   "Bob",    "Lord Vader", "Quake",     "Mephisto",   "\"Hot\" Shot"};
// makeName() draws below(20), so the table must keep twenty entries, each starting with a
// lower-case ASCII letter.
const char* const kSyllables[] = {"ra",  "zor", "ki", "tan", "mor", "vel", "dra", "ko",  "li", "nex",
                                  "gar", "tho", "un", "sha", "bri", "ul",  "fen", "mak", "do", "rix"};
// The chat lines draw below(10); keep that number and this table in step.
const char* const kChat[] = {"gg",  "lag!!",    "nice shot",      "camper...", "who is on the rifle?",
                             "brb", "rematch?", "this map rocks", "lol",       "next map pls"};

// 24 bytes: eight fixed ones, the number in eight digits, eight fixed ones.
std::string wideName(int i, bool middle) {
    std::string digits = std::to_string(i);
    // Pads to eight digits: 42 becomes "00000042". The min keeps the unsigned subtraction from
    // wrapping should the number be longer than eight digits.
    digits.insert(0, 8 - std::min<size_t>(8, digits.size()), '0');
    return middle ? "[Clan]__" + digits + "__Player" : "[Clan]__Player__" + digits;
}

// The first 15 indexes take the fixed names and draw nothing. Later ones join two or three
// syllables, so index 20 may give "Zorki_20" or "Zorki57_20". Syllables can repeat between
// players; the index at the end keeps names distinct, even when letter case is ignored.
std::string makeName(int i, Random& rng) {
    constexpr int fixedCount = sizeof kFixedNames / sizeof kFixedNames[0];
    if (i < fixedCount) return kFixedNames[i];
    std::string name;
    const int parts = 2 + static_cast<int>(rng.below(2));
    for (int p = 0; p < parts; ++p) name += kSyllables[rng.below(20)];
    // Subtracting 32 turns an ASCII lower-case letter into its capital.
    name[0] = static_cast<char>(name[0] - 32);
    if (rng.chance(300)) name += std::to_string(rng.below(100));
    return name + "_" + std::to_string(i);
}

// Needs no random numbers: 0 to 15 come from the table, and 16 gives "DM-Custom16".
std::string mapName(int i) {
    constexpr int count = sizeof kMapNames / sizeof kMapNames[0];
    if (i < count) return kMapNames[i];
    return std::string("DM-Custom") + std::to_string(i);
}

// A name as written on one line: now and then in another letter case.
std::string spelled(const std::string& name, Random& rng) {
    if (!rng.chance(15)) return name;
    std::string out = name;
    // An even choice between all capitals and all small letters. Only A to Z change, so other
    // bytes, such as \xe9, pass through untouched.
    const bool upper = rng.chance(500);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

// ---- calendar ----

struct Civil {
    int year, month, day;
};

// Turns days since 1 January 1970 into a Gregorian date by counting years from 1 March, which puts
// the leap day last. Day 10504: z = 729972, era 4, doe 145584, yoe 398, doy 218, mp 7, which is 5
// October 1998.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down to the
    // right 400-year era of 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February, which belong to the next
    // calendar year; the return line adds that 1.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// Seconds since 1970 -> the 14 digits YYYYMMDDHHMMSS.
void writeStamp(Out& out, std::int64_t t) {
    const std::int64_t days = t / 86400;
    const int secs = static_cast<int>(t - days * 86400);
    const Civil c = civilFromDays(days);
    // The year is written unpadded, so the stamp has 14 digits for four-digit years. The start
    // time of the log gives 19981005190000.
    out.n(c.year).n2(c.month).n2(c.day).n2(secs / 3600).n2(secs / 60 % 60).n2(secs % 60);
}

void writeClock(Out& out, std::int64_t t) {
    const int secs = static_cast<int>(t % 86400);
    out.s("[").n2(secs / 3600).s(":").n2(secs / 60 % 60).s(":").n2(secs % 60).s("] ");
}

// ---- the log ----

class Generator {
public:
    // Works on its own copy of the options, so the limits below do not reach the caller. Plain
    // names are drawn from the same generator as the play that follows, so changing the number of
    // players changes the rest of the log as well.
    Generator(const Options& o, std::FILE* f) : opt_(o), rng_(o.seed), out_(f) {
        // A frag needs two different players; frag() draws below(count - 1), which must not be
        // below(0).
        if (opt_.players < 2) opt_.players = 2;
        if (opt_.maps < 1) opt_.maps = 1;
        if (opt_.days < 1) opt_.days = 1;
        for (int i = 0; i < opt_.players; ++i) {
            names_.push_back(opt_.names == 0 ? makeName(i, rng_) : wideName(i, opt_.names == 2));
        }
        for (int i = 0; i < opt_.maps; ++i) rotation_.push_back(mapName(i));
        // Roughly 190 bytes of log per frag line, server lines included.
        target_ = opt_.bytes > 0 ? opt_.bytes / 190 + 1 : (opt_.frags > 0 ? opt_.frags : 0);
        // Play happens in evening sessions of four hours, one per day.
        const std::int64_t playSeconds = static_cast<std::int64_t>(opt_.days) * 4 * 3600;
        // Average seconds between frags: 3 days give 43200 seconds, and 3000 frags make that 14. A
        // target of zero takes 10 to avoid dividing by zero.
        gap_ = target_ > 0 ? playSeconds / target_ : 10;
        // frag() draws below(2 * gap_), so a very dense log still needs a gap of at least 1.
        if (gap_ < 1) gap_ = 1;
        now_ = 907545600 + 19 * 3600;  // 5 October 1998, 19:00
        sessionEnd_ = now_ + 4 * 3600;
    }

    // The limit is tested before each frag, so the last map can be cut short but still gets its
    // ending lines. With a target of zero only the header and the shutdown lines are written.
    bool run() {
        header();
        while (!done()) {
            startMap();
            const int mapFrags = 40 + static_cast<int>(rng_.below(120));
            for (int i = 0; i < mapFrags && !done(); ++i) {
                serverNoise();
                frag();
            }
            endMap();
        }
        out_.s("Log: Exiting.\nExit: Preparing to exit.\nExit: Game engine shut down\nLog: Exit.\n");
        // Must come before failed(), or an error in the last block would go unnoticed.
        out_.flush();
        return !out_.failed();
    }

private:
    // A byte limit takes precedence over the frag count. It is compared with everything written,
    // header included, and the closing lines come on top, so the log ends somewhat above it.
    bool done() const {
        if (opt_.bytes > 0) return static_cast<std::int64_t>(out_.written()) >= opt_.bytes;
        return fragsWritten_ >= target_;
    }

    // Fixed text without random draws. The opening time spells out the start that the constructor
    // puts in now_, so change the two together.
    void header() {
        out_.s("Log: Log file open, 10/05/98 19:00:00\n");
        out_.s("Init: Name subsystem initialized\nInit: Detected: Linux 2.0.35\n");
        out_.s("Init: Version 219 (28-Sep-98)\nInit: Compiled: Sep 28 1998 14:25:10\n");
        out_.s("Init: Command line: -server -log=server.log\nInit: Base directory: /usr/local/games/unreal/System/\n");
        out_.s("Init: Computer: frag1\nInit: Object subsystem initialized\n");
        out_.s("Log: Loading: Package UnrealShare\nLog: Loading: Package UnrealI\n");
        out_.s("Log: Server Package: SoundPacks\nLog: UdpServerQuery(crt): UdpServerQuery initialized\n");
        out_.s("ScriptLog: OrvanDMmod v1.4 active\n");
    }

    // Moves the clock, and once the session is over jumps to the next day between 19:00:00 and
    // 19:29:59. The extra random draw happens only on such a jump.
    void advance(std::int64_t seconds) {
        now_ += seconds;
        if (now_ >= sessionEnd_) {
            // The next evening.
            const std::int64_t day = now_ / 86400 + 1;
            now_ = day * 86400 + 19 * 3600 + rng_.below(1800);
            sessionEnd_ = now_ + 4 * 3600;
        }
    }

    void startMap() {
        const std::string& map = rotation_[static_cast<size_t>(mapIndex_)];
        mapIndex_ = (mapIndex_ + 1) % static_cast<int>(rotation_.size());
        // A copy, because frag() overwrites current_ when fresh maps are on and the rotation must
        // stay intact.
        current_ = map;
        out_.s("Log: Browse: ").s(map).s("?Name=Player?Class=UnrealShare.MaleOne?game=UnrealShare.DeathMatchGame\n");
        out_.s("Log: LoadMap: ").s(map).s("\nLog: Game class is 'DeathMatchGame'\n");
        out_.s("Log: Bound to UnrealShare.so\nLog: Level ").s(map).s(".MyLevel\n");
        out_.s("Log: Collecting garbage\nLog: Purging garbage\nLog: Garbage: objects: 8917->8839; refs: 112543\n");
        // Who plays this map: a changing crowd, some regulars stay.
        active_.clear();
        // Picks 2 up to all players in a small pool, and 2 to 12 in a larger one: 5 players draw
        // below(4) and give 2 to 5.
        const int want =
            2 + static_cast<int>(rng_.below(static_cast<std::uint32_t>(opt_.players < 12 ? opt_.players - 1 : 11)));
        // Makes at most as many attempts as there are players. Repeated picks are dropped, so the
        // crowd may end up smaller than wanted, but the loop cannot run on.
        for (int i = 0; i < opt_.players && static_cast<int>(active_.size()) < want; ++i) {
            const int p = static_cast<int>(rng_.below(static_cast<std::uint32_t>(opt_.players)));
            bool seen = false;
            for (int a : active_) seen = seen || a == p;
            if (!seen) active_.push_back(p);
        }
        if (active_.empty()) active_.push_back(0);
        // Repeated picks can leave one player alone; a neighbour joins, wrapping at the end. With
        // two players and only 1 picked, this adds 0.
        if (active_.size() < 2) active_.push_back((active_[0] + 1) % opt_.players);
        for (int p : active_) {
            out_.s("Log: Login: ").s(names_[static_cast<size_t>(p)]).s("?Class=UnrealShare.FemaleOne?Team=255\n");
            out_.s("ScriptLog: ").s(names_[static_cast<size_t>(p)]).s(" entered the game\n");
        }
        advance(30 + rng_.below(60));
    }

    void endMap() {
        out_.s("ScriptLog: Game ended on ").s(current_).s("\nLog: Server switch level\n");
        advance(20 + rng_.below(40));
    }

    // One draw out of 1000 selects the line: 120 chat, 80 pickup, 30 timeout, 2 long chat, 1
    // malformed, and 767 write nothing. None of them counts as a frag or moves the clock.
    void serverNoise() {
        const std::uint32_t r = rng_.below(1000);
        if (r < 120) {
            writeClock(out_, now_);
            out_.s("Log: ")
                .s(names_[static_cast<size_t>(active_[rng_.below(static_cast<std::uint32_t>(active_.size()))])])
                .s(": ")
                .s(kChat[rng_.below(10)])
                .s("\n");
        } else if (r < 200) {
            out_.s("ScriptLog: Pickup ").s(kItems[1 + rng_.below(4)]).s(" respawned\n");
        } else if (r < 230) {
            // The address comes from a block reserved for documentation, so it belongs to no real
            // host.
            out_.s("Log: Connection timed out for 192.0.2.").n(rng_.below(250)).s(":7778\n");
        } else if (r < 232) {
            // A long chat line: wider than one read piece.
            out_.s("Log: Say: ");
            for (int i = 0; i < 24; ++i) out_.s(kChat[rng_.below(10)]).s(" ");
            out_.s("\n");
        } else if (r < 233) {
            out_.s("ScriptLog: F/malformed line from an old mod version\n");
        }
    }

    // The reference stays valid because names_ is filled in the constructor and not changed
    // afterwards.
    const std::string& player(int p) const { return names_[static_cast<size_t>(p)]; }

    // Every field ends with a slash, the last one too, so a complete frag line has 14 of them.
    // Text holding a slash would add a field.
    void field(std::string_view text) { out_.s(text).s("/"); }

    // Writes time, map, victim, killer, damage, victim's weapon, killer's weapon, the two
    // alternate-fire flags in the same order, two numbers, then the victim's and the killer's
    // item. The sequence of random draws is part of the output: moving one changes the log for
    // every seed.
    void frag() {
        advance(1 + rng_.below(static_cast<std::uint32_t>(2 * gap_)));
        const std::uint32_t kind = rng_.below(1000);
        const int count = static_cast<int>(active_.size());
        const std::uint32_t vi = rng_.below(static_cast<std::uint32_t>(count));
        // Steps 1 to count - 1 places on from the victim, modulo count, so the killer is someone
        // else. With count 5, vi 3 and a draw of 2, (3 + 1 + 2) % 5 gives 1.
        const std::uint32_t ki =
            (vi + 1 + rng_.below(static_cast<std::uint32_t>(count - 1))) % static_cast<std::uint32_t>(count);
        int victim = active_[vi];
        int killer = active_[ki];
        if (opt_.freshNames) {
            // Ignores the crowd of the map and takes two successive numbers, which differ because
            // there are at least two players. Three players give the pairs 0 1, 2 0, 1 2.
            victim = static_cast<int>(fresh_++ % opt_.players);
            killer = static_cast<int>(fresh_++ % opt_.players);
        }
        if (opt_.freshMaps) current_ = "DM-Fresh" + std::to_string(fragsWritten_);

        const bool suicide = kind < 40 && !opt_.freshNames;
        // The values that alter the line are 996, which drops the last field, and 999, which puts
        // an extra slash in the killer's name.
        const bool malformed = kind >= 995;
        const int kw = static_cast<int>(rng_.below(kWeaponCount));
        const int vw = static_cast<int>(rng_.below(kWeaponCount));
        const bool killerAlt = rng_.chance(250);
        const bool victimAlt = rng_.chance(150);

        out_.s("ScriptLog: F/");
        writeStamp(out_, now_);
        out_.s("/");
        field(current_);
        const std::string victimName = spelled(player(victim), rng_);
        field(victimName);
        std::string killerName;
        if (suicide) {
            const SelfDeath& how = kSelfDeaths[rng_.below(sizeof kSelfDeaths / sizeof kSelfDeaths[0])];
            // Spelled anew, so one suicide line may hold "Zedo" and "ZEDO"; the two match only
            // when letter case is ignored.
            killerName = spelled(player(victim), rng_);
            field(killerName);
            field(how.damage);
            field(how.withWeapon ? kWeapons[vw].klass : "None");
            field(how.withWeapon ? kWeapons[vw].klass : "None");
        } else {
            // With 999 the name gains "/AC" and the line has 15 slashes; spelled() is then skipped
            // along with its draws.
            killerName = malformed && kind == 999 ? player(killer) + "/AC" : spelled(player(killer), rng_);
            field(killerName);
            const bool odd = rng_.chance(8);
            // In 0.8 percent of frags the damage type comes from the odd list; otherwise it fits
            // the killer's weapon and fire mode.
            field(odd ? kOddDamage[rng_.below(3)] : (killerAlt ? kWeapons[kw].altDamage : kWeapons[kw].damage));
            field(rng_.chance(30) ? "None" : kWeapons[vw].klass);
            // An odd weapon replaces only the class name here; the damage field was already chosen
            // from row kw.
            field(rng_.chance(6) ? kOddWeapons[rng_.below(3)] : kWeapons[kw].klass);
        }
        out_.n(victimAlt ? 1 : 0).s("/").n(killerAlt ? 1 : 0).s("/");
        // Both draws sit in one chain of calls. C++17 finishes the left call before it evaluates
        // the argument of the right one, so their order is fixed.
        out_.n(rng_.below(200)).s("/").n(rng_.below(100)).s("/");
        field(rng_.chance(5) ? kOddItems[rng_.below(3)] : kItems[rng_.chance(850) ? 0 : 1 + rng_.below(4)]);
        if (malformed && kind == 996) {
            out_.s("\n");  // the killer's item is missing: 13 slashes
        } else {
            field(kItems[rng_.chance(850) ? 0 : 1 + rng_.below(4)]);
            out_.s("\n");
        }
        // Malformed frag lines count as well, so --frags gives the total of lines written here.
        ++fragsWritten_;
    }

    Options opt_;
    Random rng_;
    Out out_;
    std::vector<std::string> names_;
    std::vector<std::string> rotation_;
    // Indexes into names_ for the current map, without repeats and at least two once startMap()
    // has run.
    std::vector<int> active_;
    std::string current_;
    int mapIndex_ = 0;
    // With a byte limit this is only an estimate that sets gap_; done() then looks at the bytes
    // instead.
    std::int64_t target_ = 0;
    std::int64_t gap_ = 10;
    std::int64_t now_ = 0;
    std::int64_t sessionEnd_ = 0;
    std::int64_t fragsWritten_ = 0;
    std::int64_t fresh_ = 0;  // the next fresh player
};

}  // namespace

// The generator hands its bytes to the stream but does not flush the stream itself, so the caller
// must do that to see late errors.
bool generate(const Options& o, std::FILE* f) { return Generator(o, f).run(); }

namespace {

// Takes a whole decimal number of 0 or more: "12x", "-5" and an argument without digits are
// refused and leave value alone. A number too large for strtoll comes back as the largest long
// long.
bool parseInt(const char* text, std::int64_t& value) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || end == text || v < 0) return false;
    value = v;
    return true;
}

// Returns the exit status for a bad option, so callers can return the call directly.
int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--players N] [--maps M] [--frags F | --bytes B] [--seed S] [--days D]\n"
                 "       [--names plain|end|middle] [--fresh-names] [--fresh-maps]\n",
                 program);
    return 2;
}

}  // namespace

int run(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // These switches take no value and must be handled before the numeric options, which
        // consume the next argument.
        if (arg == "--fresh-names" || arg == "--fresh-maps") {
            (arg == "--fresh-names" ? o.freshNames : o.freshMaps) = true;
            continue;
        }
        // As the last argument, --names fails this test and falls through to the number check,
        // which prints the usage.
        if (arg == "--names" && i + 1 < argc) {
            const std::string_view style = argv[++i];
            if (style == "plain")
                o.names = 0;
            else if (style == "end")
                o.names = 1;
            else if (style == "middle")
                o.names = 2;
            else
                return usage(argv[0]);
            continue;
        }
        std::int64_t v = 0;
        // The value is checked before the option name, so an unknown option with a number gets the
        // message below, and one without a number gets the usage.
        if (i + 1 >= argc || !parseInt(argv[i + 1], v)) return usage(argv[0]);
        ++i;
        if (arg == "--players")
            o.players = static_cast<int>(v > 10000000 ? 10000000 : v);
        else if (arg == "--maps")
            o.maps = static_cast<int>(v > 10000 ? 10000 : v);
        else if (arg == "--frags")
            o.frags = v;
        else if (arg == "--bytes")
            o.bytes = v;
        else if (arg == "--seed")
            o.seed = static_cast<std::uint64_t>(v);
        else if (arg == "--days")
            o.days = static_cast<int>(v > 100000 ? 100000 : v);
        else {
            // i has already moved on to the value, so the option itself is at i - 1.
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i - 1]);
            return 2;
        }
    }
    // generate() reports failed writes to the stream; the flush catches errors that show only when
    // stdio passes on its own buffer, such as a full disk.
    if (!generate(o, stdout) || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: write error\n", argv[0]);
        return 1;
    }
    return 0;
}

}  // namespace genlog
