// Template expansion (and through it every table writer) on arbitrary
// templates, with a small hand-made run. The first input byte picks the
// player whose page is written and whether the ranking exists yet; the rest
// is the template.
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_util.h"
#include "sample_records.h"
#include "site/template.h"

using namespace zedo;
using zedo::fuzz::check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zedo::fuzz::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view tmpl = zedo::fuzz::asView(data + 1, size - 1);
    const auto tmplFile = zedo::fuzz::scratch() / "fuzzHead.html";
    zedo::fuzz::writeBytes(tmplFile, tmpl);

    zedo::fuzz::SampleRun run;
    zedo::fuzz::makeSampleRun(run, (data[0] & 4) != 0);
    zedo::PageCursor cursor;
    cursor.curPlayer = data[0] % 3;

    std::FILE* out = std::tmpfile();
    check(out != nullptr, "tmpfile");
    try {
        ReadHeaderInsertData(tmplFile.string(), out, run.paths, zedo::Settings{}, run.g, run.table.players, cursor);
    } catch (const Fatal& f) {
        check(f.status == 1, "fatal status");
    }
    const std::string page = zedo::fuzz::readBytes(out);
    std::fclose(out);

    // Without a marker anywhere the page is the template, byte for byte.
    if (tmpl.find("<!--Zedo ") == std::string_view::npos && tmpl.find('\0') == std::string_view::npos)
        check(page == tmpl, "a template without markers is copied unchanged");
    // No name reaches the page unescaped.
    check(page.find("<script>") == std::string::npos || tmpl.find("<script>") != std::string_view::npos,
          "a name was written raw");
    check(page.find("<b>Bob") == std::string::npos || tmpl.find("<b>Bob") != std::string_view::npos,
          "a name was written raw");
    check(page.find("<i>Morph") == std::string::npos || tmpl.find("<i>Morph") != std::string_view::npos,
          "a map name was written raw");
    return 0;
}
