// The whole log reader on arbitrary log files: both passes, the splitter and
// the name numbering. A fatal error (a log without frag lines) is a normal
// outcome; a memory error or a broken record is not.
#include <string>

#include "fuzz_util.h"
#include "zedo/parse.h"
#include "zedo/subs.h"

using namespace zedo;
using zedo::fuzz::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zedo::fuzz::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto logFile = zedo::fuzz::scratch() / "fuzz.log";
    zedo::fuzz::writeBytes(logFile, zedo::fuzz::asView(data, size));

    pathSet paths;
    paths.cfgFile = "zo.cfg";
    paths.logFile = logFile.string();
    glblInfo g;
    glblInfoInit(g);
    try {
        readLOGparse(paths, g);
    } catch (const Fatal& f) {
        check(f.status == 1, "fatal status");
        return 0;
    }

    check(g.fragLineCount > 0, "a finished read has frag lines");
    check(g.fragLines.size() == static_cast<size_t>(g.fragLineCount), "frag line count");
    check(g.totalLines >= g.fragLineCount, "total lines");
    check(g.plNames.size() == static_cast<size_t>(g.plCount), "player name count");
    check(g.mapNames.size() == static_cast<size_t>(g.mapCount), "map name count");
    check(g.plCount >= 1 && g.mapCount >= 1, "at least one player and map");
    for (const fragLine& fl : g.fragLines) {
        check(fl.victim >= 0 && fl.victim < g.plCount, "victim number");
        check(fl.killer >= 0 && fl.killer < g.plCount, "killer number");
        check(fl.map >= 0 && fl.map < g.mapCount, "map number");
    }
    check(g.fragLines[0].victim == 0 && g.fragLines[0].map == 0, "the first line numbers player 0 and map 0");
    // Player names are distinct ignoring case, map names exactly.
    if (g.plCount <= 300) {
        for (int a = 0; a < g.plCount; ++a)
            for (int b = a + 1; b < g.plCount; ++b)
                check(upperCopy(g.plNames[a]) != upperCopy(g.plNames[b]), "duplicate player name");
    }
    if (g.mapCount <= 300) {
        for (int a = 0; a < g.mapCount; ++a)
            for (int b = a + 1; b < g.mapCount; ++b) check(g.mapNames[a] != g.mapNames[b], "duplicate map name");
    }
    return 0;
}
