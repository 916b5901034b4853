// The new bytes of a run's logs.
#include "archive/new_bytes.h"

#include <cstdio>

#include "model/records.h"

namespace zedo {

NewBytes findNewBytes(const std::vector<std::string>& files, std::vector<KnownSource> sources, int threads) {
    NewBytes out;
    out.sources = SourceTable(std::move(sources));
    // Every file is checked first, as the reader does, so a missing file
    // stops the run before anything is read.
    { LogSource check(files, 1); }
    std::string buffer(size_t{1} << 20, '\0');
    for (const std::string& file : files) {
        LogSource source({file}, threads);
        ContentMatcher matcher(out.sources.sources());
        try {
            while (const size_t n = source.read(buffer.data(), buffer.size())) {
                matcher.feed(std::string_view(buffer.data(), n));
            }
        } catch (const LogReadError&) {
            std::printf("Error during log read...\n");
            throw Fatal{1};
        }
        const ContentVerdict v = out.sources.take(matcher);
        if (!v.addsBytes()) continue;
        out.files.push_back(file);
        out.ranges.push_back({v.newFrom, v.takeUpTo});
    }
    return out;
}

}  // namespace zedo
