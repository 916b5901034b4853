// The configuration reader and the derivation of every file name, on
// arbitrary zo.cfg files.
#include <string>
#include <string_view>

#include "config/config.h"
#include "fuzz_util.h"
#include "model/records.h"
#include "model/vocabulary.h"

using namespace zedo;
using zedo::fuzz::check;

namespace {

// Accepts an empty value, which must be tested before front() and back() are called. Only spaces
// count at the ends, while a line feed is refused anywhere.
bool trimmedValue(const std::string& v) {
    if (v.find('\n') != std::string::npos) return false;
    return v.empty() || (v.front() != ' ' && v.back() != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zedo::fuzz::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a file name, so each input replaces the same scratch file.
    const auto cfgFile = zedo::fuzz::scratch() / "zo.cfg";
    zedo::fuzz::writeBytes(cfgFile, zedo::fuzz::asView(data, size));

    pathSet paths;
    paths.cfgFile = cfgFile.string();
    paths.logFile = "u.tst";
    // Settings, paths and g are new for every input, so nothing carries over from the previous
    // one.
    zedo::Settings settings;
    glblInfo g;
    glblInfoInit(g);
    try {
        readCFGfile(paths, settings);
        setHTMLpaths(paths, settings, g);
    } catch (const Fatal& f) {
        // A configuration may be refused, but only with status 1; the names are then left
        // unchecked.
        check(f.status == 1, "fatal status");
        return 0;
    }

    for (const std::string* v : {&paths.path, &paths.core, &paths.head, &paths.dir, &paths.plDir})
        check(trimmedValue(*v), "a configured value keeps a line end or outer spaces");
    for (size_t p = 0; p < pagelist.size(); ++p) {
        // With path "w/", core "Z" and a page "A", the link is "ZA.html" and the file "w/ZA.html":
        // links leave out the output path.
        check(paths.pageLink[p] == paths.core + pagelist[p] + ".html", "page link");
        check(paths.pageFile[p] == paths.path + paths.core + pagelist[p] + ".html", "page file");
        check(paths.pageHead[p] == paths.path + paths.dir + paths.head + pagelist[p] + "Head.html", "template");
    }
    check(paths.plLinkBase == paths.plDir + paths.core + "Player", "player link base");
    check(paths.plFileBase == paths.path + paths.plDir + paths.core + "Player", "player file base");
    check(!g.sysDateShort.empty() && !g.sysDateLong.empty(), "dates of the run");
    return 0;
}
