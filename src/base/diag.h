// Diagnostics: the lines on standard error that tell an admin what went wrong
// and why, and the console echo of text that comes from the log.
//
// Every line on standard error has one of these forms:
//   zedostats: FILE: WHAT: REASON   an error about a file (REASON: strerror)
//   zedostats: FILE: WHAT           the same without an errno
//   zedostats: WHAT                 anything else
//   zedostats: zo.cfg:LINE: WHAT: TEXT   a line of zo.cfg
//   zedostats: TEMPLATE:LINE: WHAT       a line of a template
// A file's line warnings (zo.cfg, each template) are shown up to
// kShownWarnings a run; the rest are only counted, and reportHiddenWarnings
// says how many:
//   zedostats: FILE: N more warnings not shown
// Standard output is flushed before each line, so `2>&1` keeps the order.
#pragma once

#include <string>
#include <string_view>

namespace zedo {

// "zedostats: WHAT".
void diagnose(std::string_view what);
// "zedostats: FILE: WHAT: strerror(err)"; without ": REASON" when err is 0.
void diagnoseFile(std::string_view file, std::string_view what, int err = 0);
// "zedostats: FILE: WHAT: REASON" with a reason given as text.
void diagnoseFileReason(std::string_view file, std::string_view what, std::string_view reason);
// The hint for a run that stops for want of a file of its site (the
// templates, the player folder). When the working folder holds no zo.cfg (a
// run from cron without cd), "zedostats: no zo.cfg in FOLDER" (the absolute
// folder) goes out first and the hint is to cd to the site, or to lay out a
// new one there; otherwise the hint is `inSite`, for a site that lacks the file.
std::string siteHint(std::string_view inSite);
// How many warnings about the lines of one file are shown in a run.
constexpr long kShownWarnings = 20;

// "zedostats: CFG:LINE: WHAT: TEXT" for line `line` (counted from 1) of the
// configuration file `cfg`.
void diagnoseCfgLine(std::string_view cfg, long line, std::string_view what, std::string_view text);
// "zedostats: TEMPLATE:LINE: WHAT".
void diagnoseTemplateLine(std::string_view templateName, long line, std::string_view what);
// For each file whose line warnings went over the cap since the last call,
// in the order they did: "zedostats: FILE: N more warnings not shown" (or
// "1 more warning"). Later warnings of those files stay hidden.
void reportHiddenWarnings();
// Forgets every file's count, the hidden ones unreported (for tests).
void forgetWarnings();
// Forgets the count of `file`: its next warnings are shown again.
void forgetWarnings(std::string_view file);
// "zedostats: out of memory after N frag lines", or "zedostats: out of
// memory" when `fragLines` is negative (not known); written without taking
// memory.
void diagnoseOutOfMemory(long long fragLines);

// Writes text that came from the log (or another outside source) to standard
// output. On a terminal, control bytes (0x00-0x1f but tab, carriage return and
// line end; 0x7f; 0x80-0x9f) are shown as \xNN so that they cannot drive the
// terminal; to a file or a pipe every byte is written as it is.
void echoText(std::string_view text);
// The text as echoText would show it on a terminal.
std::string terminalSafe(std::string_view text);
// Whether echoText escapes: standard output was a terminal when first asked.
bool consoleEscapes();

}  // namespace zedo
