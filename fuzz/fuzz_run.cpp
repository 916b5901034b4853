// A whole run on an arbitrary log: log reader, statistics, every page with
// the default templates, the ranking. The pages go to a scratch folder.
// A fatal error is a normal outcome; a memory error, a crash or a page that
// shows a name raw is not.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "main/driver.h"
#include "model/records.h"

using zedo::fuzz::check;
namespace fs = std::filesystem;

namespace {

// The repo's default templates: next to the fuzz sources, or named by
// ZEDO_HEADERS.
fs::path headersSource() {
    if (const char* env = std::getenv("ZEDO_HEADERS")) return env;
    return fs::path(ZEDO_SOURCE_DIR) / "headers";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zedo::fuzz::quietConsole();
    const fs::path site = zedo::fuzz::scratch() / "site";
    fs::create_directories(site / "players");
    std::error_code ec;
    fs::copy(headersSource(), site / "headers", fs::copy_options::recursive, ec);
    if (ec) zedo::fuzz::fail("cannot copy the default templates");
    fs::current_path(site);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zedo::fuzz::writeBytes("fuzz.log", zedo::fuzz::asView(data, size));
    try {
        zedo::zedostats({"zedostats", "fuzz.log"});
    } catch (const zedo::Fatal& f) {
        check(f.status == 1, "fatal status");
    }
    // No temporary page is left behind (the site's lock file stays). The
    // folders of the matches, maps and weapons are the pages' own.
    for (const char* dir : {".", "players"})
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (e.is_directory() || name == "fuzz.log" || name == ".zedostats.lock") continue;
            // the site's list of its own files, the search's index and the history page
            if (name == "stats.js" || name == ".zedostats.files" || name == "search-index.js" || name == "history.html")
                continue;
            if (name == "stats.json" || name == "rating-history.json") {  // the data: JSON, whatever the log
                std::FILE* f = std::fopen(e.path().c_str(), "rb");
                check(f != nullptr, "a data file cannot be read");
                const std::string text = zedo::fuzz::readBytes(f);
                std::fclose(f);
                check(nlohmann::json::accept(text), "a data file is no JSON");
                continue;
            }
            const bool page = name.rfind("ZedoStats", 0) == 0 && name.find('.') == name.size() - 5 &&
                              name.compare(name.size() - 5, 5, ".html") == 0;
            check(page, "a stray file was left");
        }
    return 0;
}
