// The check of stats.json against docs/stats-json.schema.json, with Python's
// jsonschema under the interpreter that tools/setup.sh checks and installs it
// for (ZEDO_PYTHON, Debian's /usr/bin/python3 unless the build says another).
#pragma once

#include <filesystem>
#include <string>

#include "fixtures.h"
#include "test_util.h"

namespace zedo::test {

// The errors of `json` against the schema: empty when it is valid. Where the
// interpreter or its jsonschema is missing that is an error too, so that a
// machine set up without it fails the check instead of skipping it.
inline std::string schemaErrors(const std::string& json) {
    TempDir dir;
    writeFile("data.json", json);
    const std::string schema = (std::filesystem::path(ZEDO_SOURCE_DIR) / "docs" / "stats-json.schema.json").string();
    writeFile("check.py",
              "import json,sys\n"
              "try:\n"
              "    import jsonschema\n"
              "except ImportError:\n"
              "    sys.exit(sys.executable + ': no jsonschema (tools/setup.sh tests installs it)')\n"
              "schema=json.load(open(sys.argv[1]))\n"
              "jsonschema.Draft202012Validator.check_schema(schema)\n"
              "data=json.loads(open('data.json','rb').read().decode('utf-8','strict'))\n"
              "jsonschema.Draft202012Validator(schema).validate(data)\n");
    if (!std::filesystem::exists(ZEDO_PYTHON)) return std::string(ZEDO_PYTHON) + ": no such interpreter";
    const ChildRun run = runChild({ZEDO_PYTHON, "check.py", schema}, std::filesystem::current_path());
    return run.status == 0 ? "" : run.err + run.out;
}

}  // namespace zedo::test
