#pragma once
// What a power cut can leave on disk. An operation is run once over a folder with the file layer
// recording; then, for every prefix of the recorded operations, every state of the folder that a power
// failure right after that prefix could leave is rebuilt and checked.
//
// The model of what Windows (NTFS) promises, kept conservative: whatever it does not promise is assumed
// lost, wholly or in part.
// - The folder as it was before the run is durable, names and contents.
// - Bytes written to a file are durable only once that file has been flushed (FlushFileBuffers). Until
//   then any of them may be lost: all of them, none of them, the later of several writes, or everything
//   from a block boundary (4096 bytes) on. A file cut at a block may stop there, or keep the size it was
//   given and read as zeros from there (the size is metadata and may reach the disk before the data).
//   Closing a file promises nothing.
// - Creating a file, and removing one, may be lost; each independently of the others, flushes
//   included (a flush makes a file's bytes durable, not its name).
// - A replacement with write-through (MoveFileEx with MOVEFILE_WRITE_THROUGH, the file layer's
//   ReplaceWith; or a rename by handle followed by a flush of the file, its RenameInto) is durable once
//   it returns, and atomic: the name holds the old file or the new one, never neither. It makes nothing
//   durable but itself.
// - A directory listing, reading a file back, and giving a file another's rights, attributes and
//   creation time change nothing that a power cut could lose.
// - Folders are implied by the files under them: a folder made during the run is there exactly when a
//   file under it is (a write-through replacement into it cannot outlast the folder), and an empty one
//   is taken as absent, which nothing that reads the folder tells apart.
//
// Equal states are visited once per crash point. Where unflushed data spans many blocks, cuts are made
// at the first and last few block boundaries and at those next to each write's start, middle and end: a
// cut elsewhere leaves a file that differs from these only in where it stops, which no check tells apart.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_layer.h"

namespace test_support {

using Bytes = std::vector<std::uint8_t>;
// The files under one folder by path relative to it, with '/' between folder names ("a/b/C.TXT").
using Disk = std::map<std::string, Bytes>;

// What the folder `dir` (ending with a separator) holds, subfolders included.
Disk ReadDisk(const std::string& dir);
// Makes the folder hold exactly `disk` (and the subfolders its paths need).
void WriteDisk(const std::string& dir, const Disk& disk);

struct Run {
    Disk before;
    std::vector<files::RecordedOp> ops;
    Disk after;
};

// Runs `operation` over the folder with the file layer recording.
Run RecordRun(const std::string& dir, const std::function<void()>& operation);

struct Totals {
    std::size_t crashPoints = 0;  // prefixes of the run, the empty one and the whole one included
    std::size_t states = 0;       // distinct states visited, summed over the crash points
};

// Visits every state the model allows after each prefix of the run's operations (prefix = the number
// of operations that had returned). `problem` receives what the run holds that the model cannot place
// (an operation outside the folder, a write to a file not created in it).
Totals ForEachCrashState(const std::string& dir, const Run& run,
                         const std::function<void(std::size_t prefix, const Disk& state)>& visit,
                         std::string* problem = nullptr);

// A file the operation brings to a new release.
struct Target {
    std::string name;
    std::optional<Bytes> old;  // nullopt: the file is new, absent before the run
    Bytes fresh;
};

struct Verdict {
    Totals totals;
    std::size_t faults = 0;
    std::vector<std::string> examples;  // the first few faults, each saying where and what
};

// What a case asks beyond its targets.
struct Extra {
    // What else every state must hold: a description of the fault, or empty.
    std::function<std::string(const Disk& state)> alsoHolds;
    // Names the following run may leave that the uncut run did not (a tool's own temporaries).
    std::function<bool(const std::string& name)> mayRemain;
};

// Puts `before` in the folder, runs `operation` recording, and checks every state a power cut could
// leave: each target holds its old release or its new one (absent only where it was absent), and after
// `followingRun` over that state the folder holds exactly what the uncut run left. The recorded
// operations, none of them lost, must make what the run left: a change made past the file layer would
// otherwise go unchecked.
Verdict CheckPowerCuts(const std::string& dir, const Disk& before, const std::function<void()>& operation,
                       const std::function<void()>& followingRun, const std::vector<Target>& targets,
                       const Extra& extra = {});

// A short description of an operation, for messages.
std::string Describe(const files::RecordedOp& op, const std::string& dir);

}  // namespace test_support
