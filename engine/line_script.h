#pragma once
// The line-edit script of a dictionary patch and its application through the line pass.
//
// Script: 8-bit text, one entry per line (CR LF, or a lone CR or LF, ends a line); the text ends at
// the end of the data or at a zero byte. Groups, from the first line on:
//   "DOD",  n, text   after the output holds n lines, write text as the next output line
//   "USUN", n         after the output holds n lines, drop the next line of the old file
//   other,  n         after the output holds n lines, do nothing further
// n is a decimal 32-bit integer counting lines of the output; old lines are copied unchanged up to
// it (the count advances also past the end of the old file, writing nothing).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_io.h"
#include "engine/resources.h"

// Lets the caller's window process pending messages; called after each script group, once the
// progress percentage has been updated. May be empty.
using PumpMessages = std::function<void()>;

// The script's lines as the resource holds them.
std::vector<std::string> SplitScriptLines(Blob text);

// The decimal line number of a script entry: optional sign, digits, nothing else, within 32 bits.
bool ParseLineNumber(std::string_view text, std::int32_t& value);

// The integer nearest to done * 100 / total, halves to even; 0 when total is 0.
std::int32_t ScriptProgress(std::size_t done, std::size_t total);

// Rewrites `oldPath` into the new file `outPath` through the script. `progress` goes from 0 up in
// steps of whole groups. True when the whole script was applied and both files were written and
// closed. On any failure (unreadable old file, a line number that is not a number, a missing text
// line, a write error) it returns false, no file stays open, and the output file, if this call
// created it, is removed.
bool ApplyLineScript(const std::string& oldPath, const std::string& outPath,
                     const std::vector<std::string>& script, std::int32_t& progress, const PumpMessages& pump,
                     SyncOnClose sync = SyncOnClose::No);

// The same into `out`, a new file the caller created and opened for writing: it is written from where
// it stands, forced to the disk, and stays open and the caller's, whatever the outcome (to check it,
// put it in place or remove it through its handle).
bool ApplyLineScriptInto(const std::string& oldPath, files::File& out, const std::vector<std::string>& script,
                         std::int32_t& progress, const PumpMessages& pump);
