/*
 * Works out every state a power cut could leave a folder in during a recorded run of file
 * operations, and checks each one. RecordRun snapshots the folder, records the file-layer calls
 * the operation makes, and snapshots it again. ForEachCrashState steps a Replay through those
 * calls; at each prefix, Replay::States enumerates which unflushed names may be lost and which
 * unflushed bytes may have reached each file. CheckPowerCuts requires every target to hold its
 * fresh or old content in every such state. It then writes each state back, runs the following
 * run, and requires the uncut result, counting each failure as a fault.
 */
#include "power_cut.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/crc32.h"

namespace test_support {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kBlock = 4096;
// With more boundaries than this, CutPoints keeps the edge boundaries plus those around each write
// instead of all of them.
constexpr std::size_t kEveryCutUpTo = 32;  // more block boundaries than this are sampled
constexpr std::size_t kEdgeCuts = 4;       // boundaries kept at each end of the unflushed range
// Each loseable operation doubles the subsets States tries, so this caps one crash point at 4096
// name layouts.
constexpr std::size_t kMostLoseable = 12;  // metadata operations that may be lost at one crash point

// bytes points into a recorded operation, so the run's operation list must stay alive and unmoved
// while a Replay holds it.
struct PendingWrite {
    std::uint64_t offset;
    const Bytes* bytes;
};

// A file as the disk knows it, apart from its names.
struct Node {
    // What survives any cut: the content before the run, plus every write up to the last flush.
    Bytes durable;
    std::vector<PendingWrite> pending;  // in the order they were made
};

enum class MetaKind { Bind, Move, Unbind };

struct MetaOp {
    MetaKind kind;
    std::string name;
    std::string to;  // Move
    std::size_t node;
    // Move records are marked true and so are always applied; Bind and Unbind are false and may
    // each be lost.
    bool durable;
};

// `base` with the first `count` writes laid over it, each cut off at offset `below`.
Bytes Apply(const Bytes& base, const std::vector<PendingWrite>& writes, std::size_t count,
            std::uint64_t below = UINT64_MAX) {
    Bytes b = base;
    for (std::size_t i = 0; i < count; ++i) {
        const PendingWrite& w = writes[i];
        // Example: a 6-byte write at 8 with below 12 gives stop 12, so 4 bytes land; with below at
        // or under 8 the write is skipped whole.
        const std::uint64_t stop = std::min<std::uint64_t>(w.offset + w.bytes->size(), below);
        if (stop <= w.offset) continue;
        // Growing first means a write past the end leaves zeros in the gap, as a sparse extension
        // would.
        if (b.size() < stop) b.resize(stop);
        std::copy_n(w.bytes->begin(), stop - w.offset, b.begin() + static_cast<std::ptrdiff_t>(w.offset));
    }
    return b;
}

std::string KeyOf(const Bytes& bytes) {
    // Size plus CRC-32 serves as the identity used to drop repeated contents; two contents alike
    // in both would count once.
    return std::to_string(bytes.size()) + ":" + std::to_string(Crc32(bytes.data(), bytes.size()));
}

// The block boundaries where the unflushed bytes of `node` are cut.
std::set<std::uint64_t> CutPoints(const Node& node, std::uint64_t finalSize) {
    // Called only with pending writes; low is the lowest offset any of them touches.
    std::uint64_t low = UINT64_MAX;
    for (const PendingWrite& w : node.pending) low = std::min(low, w.offset);
    std::vector<std::uint64_t> all;
    // Boundaries strictly above low and below the final size. Example: low 5000 and final size
    // 13000 give 8192 and 12288.
    for (std::uint64_t b = (low / kBlock + 1) * kBlock; b < finalSize; b += kBlock) all.push_back(b);
    // Cutting at low keeps no byte of any pending write, whatever size the file was given.
    std::set<std::uint64_t> cuts{low};  // nothing of it written, whatever size the file was given
    if (all.size() <= kEveryCutUpTo) {
        cuts.insert(all.begin(), all.end());
        return cuts;
    }
    for (std::size_t i = 0; i < kEdgeCuts; ++i) {
        cuts.insert(all[i]);
        cuts.insert(all[all.size() - 1 - i]);
    }
    for (const PendingWrite& w : node.pending) {
        const std::uint64_t size = w.bytes->size();
        for (std::uint64_t at : {w.offset, w.offset + size / 2, w.offset + size}) {
            // Example: a 3000-byte write at 10000 probes 10000, 11500 and 13000, giving 8192 and
            // 12288 plus the boundary above each, filtered to lie above low and below the final
            // size.
            const std::uint64_t below = at / kBlock * kBlock;
            for (std::uint64_t b : {below, below + kBlock})
                if (b > low && b < finalSize) cuts.insert(b);
        }
    }
    return cuts;
}

// Every content the model allows `node` after a cut, distinct ones once.
std::vector<Bytes> Contents(const Node& node) {
    std::vector<Bytes> contents;
    std::set<std::string> seen;
    auto add = [&](Bytes b) {
        if (seen.insert(KeyOf(b)).second) contents.push_back(std::move(b));
    };
    // Every prefix of the pending writes, from none to all, as if they reached the disk in the
    // order made.
    for (std::size_t count = 0; count <= node.pending.size(); ++count)
        add(Apply(node.durable, node.pending, count));
    if (node.pending.empty()) return contents;
    const std::uint64_t finalSize = Apply(node.durable, node.pending, node.pending.size()).size();
    for (std::uint64_t cut : CutPoints(node, finalSize)) {
        Bytes stopped = Apply(node.durable, node.pending, node.pending.size(), cut);
        // Each cut is tried twice: with the file ending where the cut bytes stop, and with its
        // size already at the final size but zero-filled past the cut.
        Bytes sized = stopped;
        sized.resize(finalSize);
        add(std::move(stopped));
        add(std::move(sized));
    }
    return contents;
}

// The run replayed operation by operation, as the program saw it.
class Replay {
public:
    Replay(const std::string& dir, const Disk& before) : dir_(dir) {
        // Each file present before the run becomes its own node, wholly durable and with nothing
        // pending.
        for (const auto& [name, bytes] : before) {
            names_[name] = nodes_.size();
            nodes_.push_back(Node{bytes, {}});
        }
        // States rebuilds the names from this snapshot on every pass, so later changes to names_
        // must not touch it.
        initial_ = names_;
    }

    void Step(const files::RecordedOp& op) {
        // A failed operation is taken to have changed nothing.
        if (!op.ok) return;
        switch (op.kind) {
            case files::RecordedKind::Create: {
                std::optional<std::string> name = NameIn(op.path);
                if (!name) return;
                // op.file identifies the open file, so later writes and flushes find this node
                // even after its name moves.
                fileNode_[op.file] = nodes_.size();
                names_[*name] = nodes_.size();
                // Marked not durable: the new name may vanish in a cut.
                meta_.push_back({MetaKind::Bind, *name, {}, nodes_.size(), false});
                nodes_.emplace_back();
                return;
            }
            case files::RecordedKind::Write:
                if (Node* n = NodeOf(op)) n->pending.push_back({op.offset, &op.bytes});
                return;
            case files::RecordedKind::Flush:
                if (Node* n = NodeOf(op)) {
                    // A flush makes every pending write durable, so later cuts can only lose
                    // writes made after it.
                    n->durable = Apply(n->durable, n->pending, n->pending.size());
                    n->pending.clear();
                }
                return;
            case files::RecordedKind::Replace: {
                std::optional<std::string> from = NameIn(op.path), to = NameIn(op.to);
                if (!from || !to) return;
                auto it = names_.find(*from);
                // A replace by a file the replay does not know is recorded as a problem, and no
                // name changes.
                if (it == names_.end()) {
                    Problem("a replacement by a file the folder did not hold: " + op.path);
                    return;
                }
                const std::size_t node = it->second;
                names_.erase(it);
                names_[*to] = node;
                // Marked durable, so every state of every later crash point sees the move done.
                meta_.push_back({MetaKind::Move, *from, *to, node, true});
                return;
            }
            case files::RecordedKind::Remove: {
                std::optional<std::string> name = NameIn(op.path);
                if (!name) return;
                auto it = names_.find(*name);
                if (it == names_.end()) return;
                // Marked not durable: in some states the removed name survives.
                meta_.push_back({MetaKind::Unbind, *name, {}, it->second, false});
                names_.erase(it);
                return;
            }
            // Reading back, and giving the new file the target's rights, attributes and creation time,
            // change no content and no name: nothing a power cut could lose.
            case files::RecordedKind::Close:
            case files::RecordedKind::List:
            case files::RecordedKind::Read:
            // These return with no change to nodes or names.
            case files::RecordedKind::KeepRights: return;
        }
    }

    // Every state the model allows now, each distinct one once.
    void States(const std::function<void(const Disk&)>& visit) {
        std::vector<std::size_t> loseable;
        for (std::size_t i = 0; i < meta_.size(); ++i)
            if (!meta_[i].durable) loseable.push_back(i);
        // Past the cap nothing is visited at this crash point, and the problem text reports it.
        if (loseable.size() > kMostLoseable) {
            Problem("too many metadata operations that may be lost to try every choice");
            return;
        }
        std::set<std::string> seen;
        // Bit j of kept says whether loseable[j] happened. Example: with two loseable operations,
        // kept 2 applies only the second.
        for (std::uint32_t kept = 0; kept < (1u << loseable.size()); ++kept) {
            std::vector<bool> applies(meta_.size(), true);
            for (std::size_t j = 0; j < loseable.size(); ++j) applies[loseable[j]] = (kept >> j & 1) != 0;
            std::map<std::string, std::size_t> names = initial_;
            for (std::size_t i = 0; i < meta_.size(); ++i)
                if (applies[i]) ApplyMeta(meta_[i], names);
            ForEachContent(names, [&](const Disk& disk) {
                std::string key;
                // Names come in map order, so equal states build equal keys and are visited once
                // across all subsets.
                for (const auto& [name, bytes] : disk) key += name + "=" + KeyOf(bytes) + ";";
                if (seen.insert(key).second) visit(disk);
            });
        }
    }

    const std::string& problem() const { return problem_; }

private:
    static void ApplyMeta(const MetaOp& m, std::map<std::string, std::size_t>& names) {
        switch (m.kind) {
            // A lost earlier Bind can leave a name absent or bound elsewhere, so Move and Unbind
            // drop a name only while it still names their node.
            case MetaKind::Bind: names[m.name] = m.node; return;
            case MetaKind::Move: {
                auto it = names.find(m.name);
                if (it != names.end() && it->second == m.node) names.erase(it);
                names[m.to] = m.node;
                return;
            }
            case MetaKind::Unbind: {
                auto it = names.find(m.name);
                if (it != names.end() && it->second == m.node) names.erase(it);
                return;
            }
        }
    }

    // Every combination of the contents the files named in `names` may hold.
    void ForEachContent(const std::map<std::string, std::size_t>& names,
                        const std::function<void(const Disk&)>& visit) {
        std::vector<std::size_t> unsettled;
        // A node reached by two names is listed once, so both names get the same chosen content in
        // one state.
        for (const auto& [name, node] : names)
            if (!nodes_[node].pending.empty() &&
                std::find(unsettled.begin(), unsettled.end(), node) == unsettled.end())
                unsettled.push_back(node);
        std::map<std::size_t, std::vector<Bytes>> choices;
        for (std::size_t node : unsettled) choices[node] = Contents(nodes_[node]);
        std::vector<std::size_t> pick(unsettled.size(), 0);
        // pick is a mixed-radix counter over the choice lists; each pass visits one combination,
        // so the visits equal the product of the list sizes, and one when no node is unsettled.
        for (;;) {
            Disk disk;
            for (const auto& [name, node] : names) {
                auto it = std::find(unsettled.begin(), unsettled.end(), node);
                disk[name] = it == unsettled.end()
                                 ? nodes_[node].durable
                                 : choices[node][pick[static_cast<std::size_t>(it - unsettled.begin())]];
            }
            visit(disk);
            std::size_t i = 0;
            while (i < pick.size() && ++pick[i] == choices[unsettled[i]].size()) pick[i++] = 0;
            if (i == pick.size()) return;
        }
    }

    // The path relative to the folder, as ReadDisk names it; nullopt for one outside it.
    std::optional<std::string> NameIn(const std::string& path) {
        // dir_ is matched as a plain prefix, so it should end with a separator; otherwise the
        // remainder starts with one and is rejected as absolute.
        if (path.size() > dir_.size() && path.compare(0, dir_.size(), dir_) == 0) {
            const fs::path relative = fs::path(path.substr(dir_.size())).lexically_normal();
            const std::string name = relative.generic_string();
            // Absolute results and those starting with ".." or equal to "." fall through to the
            // problem below.
            if (!relative.is_absolute() && name.compare(0, 2, "..") != 0 && name != ".") return name;
        }
        Problem("an operation outside the folder: " + path);
        return std::nullopt;
    }

    // Only files created during the run have nodes, so a write or flush to a file that existed
    // before becomes a problem and is ignored.
    Node* NodeOf(const files::RecordedOp& op) {
        auto it = fileNode_.find(op.file);
        if (it != fileNode_.end()) return &nodes_[it->second];
        Problem("a write or flush of a file not created in the folder: " + op.path);
        return nullptr;
    }

    void Problem(const std::string& what) {
        // Only the first problem is kept; later ones are dropped.
        if (problem_.empty()) problem_ = what;
    }

    std::string dir_;
    std::vector<Node> nodes_;
    std::map<std::string, std::size_t> names_;  // as the program saw them
    std::map<std::string, std::size_t> initial_;
    std::map<std::uint64_t, std::size_t> fileNode_;
    std::vector<MetaOp> meta_;
    std::string problem_;
};

// The destructor stops recording even if the operation throws.
struct RecordingGuard {
    RecordingGuard() { files::StartRecording(); }
    ~RecordingGuard() { files::StopRecording(); }
    std::vector<files::RecordedOp> Stop() { return files::StopRecording(); }
};

// Returns an empty string when got matches want; otherwise a space-separated list of extra,
// changed and missing names.
std::string Differences(const Disk& got, const Disk& want,
                        const std::function<bool(const std::string&)>& mayRemain) {
    std::string text;
    for (const auto& [name, bytes] : got) {
        auto it = want.find(name);
        if (it == want.end()) {
            if (!mayRemain || !mayRemain(name)) text += " " + name + " (left over)";
        } else if (it->second != bytes) {
            text += " " + name + " (" + std::to_string(bytes.size()) + " bytes, other content)";
        }
    }
    for (const auto& [name, bytes] : want)
        if (got.count(name) == 0) text += " " + name + " (missing)";
    return text;
}

}  // namespace

Disk ReadDisk(const std::string& dir) {
    Disk disk;
    // Only regular files are kept, keyed by their path relative to dir with forward slashes; empty
    // directories are not kept.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        disk[fs::relative(e.path(), dir).generic_string()] =
            Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return disk;
}

void WriteDisk(const std::string& dir, const Disk& disk) {
    std::vector<fs::path> there;
    for (const auto& e : fs::directory_iterator(dir)) there.push_back(e.path());
    // Everything in dir is removed first, so the folder holds exactly the files of disk
    // afterwards.
    for (const fs::path& p : there) fs::remove_all(p);
    for (const auto& [name, bytes] : disk) {
        const fs::path path = fs::path(dir) / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

Run RecordRun(const std::string& dir, const std::function<void()>& operation) {
    Run run;
    run.before = ReadDisk(dir);
    {
        // Recording ends with this scope, before the after snapshot is read.
        RecordingGuard recording;
        operation();
        run.ops = recording.Stop();
    }
    run.after = ReadDisk(dir);
    return run;
}

Totals ForEachCrashState(const std::string& dir, const Run& run,
                         const std::function<void(std::size_t prefix, const Disk& state)>& visit,
                         std::string* problem) {
    Totals totals;
    Replay replay(dir, run.before);
    // Crash points run from 0 through ops.size(), so three operations give four; the states at a
    // prefix come before that operation is stepped.
    for (std::size_t prefix = 0;; ++prefix) {
        ++totals.crashPoints;
        replay.States([&](const Disk& state) {
            ++totals.states;
            visit(prefix, state);
        });
        // The break comes before stepping, so ops[ops.size()] is never read.
        if (prefix == run.ops.size()) break;
        replay.Step(run.ops[prefix]);
    }
    if (problem) *problem = replay.problem();
    return totals;
}

std::string Describe(const files::RecordedOp& op, const std::string& dir) {
    auto name = [&](const std::string& path) {
        // Strips dir only where the path starts with it; other paths stay whole.
        return path.compare(0, dir.size(), dir) == 0 ? path.substr(dir.size()) : path;
    };
    std::string text;
    switch (op.kind) {
        case files::RecordedKind::Create: text = "create " + name(op.path); break;
        case files::RecordedKind::Write:
            text = "write of " + std::to_string(op.bytes.size()) + " bytes at " + std::to_string(op.offset) +
                   " to " + name(op.path);
            break;
        case files::RecordedKind::Flush: text = "flush " + name(op.path); break;
        case files::RecordedKind::Close: text = "close " + name(op.path); break;
        case files::RecordedKind::Replace: text = "replace " + name(op.to) + " with " + name(op.path); break;
        case files::RecordedKind::Remove: text = "remove " + name(op.path); break;
        case files::RecordedKind::List: text = "list " + name(op.path) + op.to; break;
        case files::RecordedKind::Read: text = "read back " + name(op.path); break;
        case files::RecordedKind::KeepRights:
            text = "give " + name(op.path) + " the rights of " + name(op.to);
            break;
    }
    return op.ok ? text : text + " (failed)";
}

Verdict CheckPowerCuts(const std::string& dir, const Disk& before, const std::function<void()>& operation,
                       const std::function<void()>& followingRun, const std::vector<Target>& targets,
                       const Extra& extra) {
    Verdict verdict;
    auto fault = [&](const std::string& what) {
        ++verdict.faults;
        // Every fault is counted, but only the first six texts are kept.
        if (verdict.examples.size() < 6) verdict.examples.push_back(what);
    };
    // The folder is reset first, so the recorded run starts from before however earlier checks
    // left it.
    WriteDisk(dir, before);
    const Run run = RecordRun(dir, operation);
    for (const Target& t : targets) {
        auto it = run.after.find(t.name);
        // The uncut run must leave each target with its fresh content before any cut is judged.
        if (it == run.after.end() || it->second != t.fresh)
            fault("the uncut run leaves " + t.name + " stale");
    }
    std::string problem;
    bool explained = false;
    verdict.totals = ForEachCrashState(
        dir, run,
        [&](std::size_t prefix, const Disk& state) {
            // The state that loses nothing after the last operation should equal what the run
            // left; explained records that it was seen.
            if (prefix == run.ops.size() && state == run.after) explained = true;
            const std::string where =
                prefix == 0 ? "before the first operation"
                            : "after #" + std::to_string(prefix) + " " + Describe(run.ops[prefix - 1], dir);
            for (const Target& t : targets) {
                auto it = state.find(t.name);
                // A target with no old content may be absent, since a new file can be lost; one
                // with old content must survive.
                if (it == state.end()) {
                    if (t.old) fault(where + ": " + t.name + " is gone");
                } else if (it->second != t.fresh && !(t.old && it->second == *t.old)) {
                    fault(where + ": " + t.name + " holds " + std::to_string(it->second.size()) +
                          " bytes, neither release");
                }
            }
            if (extra.alsoHolds)
                if (std::string broken = extra.alsoHolds(state); !broken.empty())
                    fault(where + ": " + broken);
            // Each state is written out and the following run recovers from it; the result must
            // match the uncut run, apart from leftovers mayRemain accepts.
            WriteDisk(dir, state);
            followingRun();
            const std::string left = Differences(ReadDisk(dir), run.after, extra.mayRemain);
            if (!left.empty()) fault(where + ": after the following run:" + left);
        },
        &problem);
    if (!problem.empty()) fault(problem);
    // The replay with nothing lost must be what the run left: a change made past the file layer (a
    // rename of the standard library, say) is not recorded, and the model would never see it fail.
    if (!explained) fault("the recorded operations do not make what the run left");
    return verdict;
}

}  // namespace test_support
