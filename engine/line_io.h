#pragma once
// One buffered pass that reads text lines from an input file and writes lines to an output file,
// for rewriting dictionaries of tens of megabytes with few system calls and no heap allocation for
// the data. There is one pass per process, held in module-level state; opening a pass closes the
// previous one. User-interface thread only; not reentrant.
//
// Line ends on input: LF; CR; CR followed by any number of LF, which count as one terminator (so
// CR LF LF ends one line, LF LF gives an empty line, CR CR gives an empty line). A last line without
// a terminator is returned whole. Lines are never cut at a buffer refill, however long they are.
// Every written line ends with CR LF.
//
// Errors are sticky: after a failed read or write the pass reports the end of input, drops further
// output, and LineIoClose returns false. Every file of the pass is closed by LineIoClose whatever
// happened before.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/file_layer.h"

// Whether LineIoClose forces the output's data to the disk before closing it.
enum class SyncOnClose : bool { No = false, Yes = true };

// Opens a pass (closing an open one first). Either path may be empty for "none". The output is
// created new and must not exist yet. False when a file cannot be opened; no file is then left open
// and no output file was created.
bool LineIoOpen(const std::string& input, const std::string& output, SyncOnClose sync = SyncOnClose::No);

// The same with an output file the caller created and opened for writing: the pass takes it over and
// writes it from where it stands, and LineIoCloseInto hands it back open. When the input cannot be
// opened, the file stays the caller's, untouched.
bool LineIoOpenInto(const std::string& input, files::File& output, SyncOnClose sync = SyncOnClose::No);

// True when no further line can be read: no pass is open, the input is exhausted, or reading failed.
bool LineIoEof();

// The next line without its terminator (empty at the end of the input). The view stays valid until
// the next call of any LineIo function.
std::string_view LineIoRead();

// Appends the line and CR LF to the output. Lines of any length are written whole.
void LineIoWrite(std::string_view line);

// Copies up to `count` lines from the input to the output, exactly as LineIoRead and LineIoWrite
// in a loop would, and returns how many were copied (fewer at the end of the input). Runs of lines
// that already end with a single CR LF are copied as blocks.
std::int64_t LineIoCopyLines(std::int64_t count);

// True when a read or write of the open pass has failed.
bool LineIoFailed();

// Flushes the output and closes both files (always, also after errors). True when the pass was
// open and every read, write, flush and close of it succeeded.
bool LineIoClose();

// As LineIoClose for a pass opened by LineIoOpenInto, but the output, its data written (and forced to
// the disk as asked), is handed back open in `output` instead of closed, whatever happened.
bool LineIoCloseInto(files::File& output);
