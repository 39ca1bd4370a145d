#include "tools/patchkit/release_plan.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "engine/crc32.h"
#include "engine/file_layer.h"
#include "engine/release_content.h"
#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/family_edit.h"
#include "tools/patchkit/file_checks.h"
#include "tools/patchkit/piece_files.h"
#include "texts/codepage.h"

namespace patchkit {

namespace {

// Longer than any entry's file name may be, so it never stands for a release file.
constexpr const char* kReleaseNameFile = "patchkit-release-name";

std::string Hex8(std::uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "%08" PRIX32, v);
    return text;
}

using ArchivedReleases = std::array<std::optional<Bytes>, kReleaseCount>;

std::optional<Bytes> ArchivedRelease(const std::string& dir, const FamilyEntry& e, int release) {
    std::string ignored;
    return ReadFileBytes(ArchivePath(dir, e.index, release, e.fileName), kMaxInputBytes, ignored);
}

std::optional<std::string> ArchivedName(const std::string& dir, int entry, int release) {
    std::string ignored;
    std::optional<std::string> name = ReadFileText(ArchiveNamePath(dir, entry, release), 64, ignored);
    while (name && !name->empty() && (name->back() == '\n' || name->back() == '\r')) name->pop_back();
    return name;
}

// The piece names for a current release of `size` bytes: the entry's own when their count fits. Two
// become the first alone; one becomes NAME1 NAME2, or NAME1 NAME2 again where the one is NAME1, so that
// a release removed after it was added leaves the names as they were.
std::array<std::string, kPiecesPerEntry> PieceNamesFor(const FamilyEntry& e, std::size_t size) {
    std::array<std::string, kPiecesPerEntry> names = e.pieceNames;
    const bool two = PiecesFor(size) == 2;
    if (two && names[1].empty()) {
        const bool numbered = names[0].size() > 1 && names[0].back() == '1';
        const std::string stem = numbered ? names[0].substr(0, names[0].size() - 1) : names[0];
        names = {stem + "1", stem + "2"};
    }
    if (!two) names[1].clear();
    return names;
}

std::string PieceList(const std::array<std::string, kPiecesPerEntry>& names) {
    return names[1].empty() ? "1 (" + names[0] + ")" : "2 (" + names[0] + ", " + names[1] + ")";
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Checks the planned catalogue as the installer will use it: the new file must be identified as its
// own release and not as an earlier one (the lowest matching release wins).
std::string IdentificationFault(CatalogueData planned, int entry, int release, const Bytes& file,
                                const ArchivedReleases& archived) {
    CatalogueInUse inUse(std::move(planned));
    if (!ContentIsRelease(entry, release, file))
        return "the new catalogue would not recognise the file as release " + std::to_string(release);
    for (int r = 1; r < release; ++r) {
        if (ReleaseSize(entry, r) == 0 || !ContentIsRelease(entry, r, file)) continue;
        if (entry >= kFirstCrcEntry || (archived[r - 1] && *archived[r - 1] == file))
            return "the file is identical to release " + std::to_string(r) + " of entry " +
                   std::to_string(entry);
        return "the file cannot be told apart from release " + std::to_string(r) + " of entry " +
               std::to_string(entry) +
               " by that release's samples (its file is not in the archive to "
               "choose better ones)";
    }
    return "";
}

// The data folder after one entry's edit, planned on the family and catalogue as they were parsed.
struct EditedData {
    FamilyDescription family;
    std::vector<EntryMeasures> measures;
};

EditedData WithEdit(const DataFolder& data, const FamilyEntry& edited) {
    EditedData planned{data.family, {}};
    planned.family.entries[static_cast<std::size_t>(edited.index - 1)] = edited;
    for (const CatalogueRow& row : data.catalogue.rows) planned.measures.push_back(MeasuresOf(row));
    return planned;
}

// The data folder's two files as the plan leaves them, written from the edited data once; nullopt with
// `error` set when the edited family does not hold together (a release name or piece name the
// description cannot take) or the description's text cannot take the edit.
std::optional<std::vector<FileChange>> DataFolderChanges(const DataFolder& data, const EditedData& planned,
                                                         int entry, std::string& error) {
    const FamilyEntry& edited = planned.family.entries[static_cast<std::size_t>(entry - 1)];
    error = DescriptionFault(planned.family);
    if (!error.empty()) return std::nullopt;
    std::optional<std::string> familyText = WithEntryLines(data.familyText, edited, error);
    if (!familyText) return std::nullopt;
    return std::vector<FileChange>{{data.familyPath, std::move(*familyText)},
                                   {data.cataloguePath, CatalogueText(planned.family, planned.measures)}};
}

// The refusals decided before the new file is read: a 12th release, a file named unlike the entry's.
std::string NewContentRequestFault(const ReleaseRequest& q, const FamilyEntry& old,
                                   const std::string& which) {
    if (q.action == ReleaseAction::Add && old.CurrentRelease() == kReleaseCount)
        return which + " already has release " + std::to_string(kReleaseCount) +
               ", the last the catalogue holds; replace it instead";
    if (LowerCaseText(BaseName(q.file)) != LowerCaseText(old.fileName))
        return q.file + ": entry " + std::to_string(q.entry) + "'s file is named " + old.fileName;
    return "";
}

// The entry's other known releases as the archive holds them (nullopt where it holds none).
ArchivedReleases ArchivedOthers(const std::string& archiveDir, const FamilyEntry& old, int release) {
    ArchivedReleases archived;
    for (int r = 1; r <= kReleaseCount; ++r)
        if (old.Knows(r) && r != release) archived[r - 1] = ArchivedRelease(archiveDir, old, r);
    return archived;
}

// The entry with the new file as release `release`: its size, pieces and release name (from --name,
// counted up by add, kept by replace); `nameNote` says where the name came from.
FamilyEntry WithNewRelease(const ReleaseRequest& q, const FamilyEntry& old, int release, std::size_t size,
                           std::string& nameNote) {
    FamilyEntry edited = old;
    edited.sizes[release - 1] = static_cast<std::int32_t>(size);
    edited.pieceNames = PieceNamesFor(old, size);
    nameNote.clear();
    if (q.releaseName) {
        edited.releaseName = *q.releaseName;
    } else if (q.action == ReleaseAction::Add) {
        edited.releaseName = NextReleaseName(old.releaseName);
        nameNote = " (after " + old.releaseName + "; --name gives another)";
    } else {
        nameNote = " (kept; --name gives another)";
    }
    return edited;
}

// The new release's CRC-32, or for a sampled entry sample tables for it and for the archived releases
// of its size that tell them apart, as a scan of the whole archive would choose them; a look-alike
// missing from the archive keeps its table, and the identification check sees whether that still tells
// the two apart.
void MeasureNewRelease(const FamilyEntry& edited, int release, const Bytes& file,
                       const ArchivedReleases& archived, EntryMeasures& m) {
    if (edited.index >= kFirstCrcEntry) {
        m.crcs[release - 1] = Crc32(file.data(), file.size());
        return;
    }
    std::array<const Bytes*, kReleaseCount> content{};
    for (int r = 1; r <= kReleaseCount; ++r)
        if (archived[r - 1]) content[r - 1] = &*archived[r - 1];
    content[release - 1] = &file;
    for (int r = 1; r <= kReleaseCount; ++r) {
        if (content[r - 1] == nullptr || edited.sizes[r - 1] != edited.sizes[release - 1]) continue;
        std::vector<const Bytes*> sameSize;
        for (int o = 1; o <= kReleaseCount; ++o)
            if (o != r && content[o - 1] && edited.sizes[o - 1] == edited.sizes[r - 1])
                sameSize.push_back(content[o - 1]);
        m.samples[r - 1] = ChooseSamples(edited.index, r, *content[r - 1], sameSize);
    }
}

std::optional<ReleasePlan> PlanNewContent(const ReleaseRequest& q, const DataFolder& data,
                                          std::string& error) {
    const FamilyEntry& old = data.family.entries[static_cast<std::size_t>(q.entry - 1)];
    const bool add = q.action == ReleaseAction::Add;
    const int current = old.CurrentRelease();
    const int release = add ? current + 1 : current;
    const std::string which = "entry " + std::to_string(q.entry) + " (" + old.fileName + ")";
    error = NewContentRequestFault(q, old, which);
    if (!error.empty()) return std::nullopt;
    std::optional<Bytes> file = ReadFileBytes(q.file, kMaxInputBytes, error);
    if (!file) return std::nullopt;
    if (file->empty()) {
        error = q.file + " is empty; a release is at least one byte";
        return std::nullopt;
    }
    const ArchivedReleases archived = ArchivedOthers(q.archiveDir, old, release);
    std::vector<std::pair<int, const Bytes*>> others;
    for (int r = 1; r <= kReleaseCount; ++r)
        if (archived[r - 1]) others.emplace_back(r, &*archived[r - 1]);
    error = ReleaseFault(old, release, *file, others);
    if (!error.empty()) return std::nullopt;
    const std::string archivePath = ArchivePath(q.archiveDir, q.entry, release, old.fileName);
    if (add) {
        if (std::optional<Bytes> there = ArchivedRelease(q.archiveDir, old, release);
            there && *there != *file) {
            error = "the archive already holds another file at " + archivePath + "; move it away first";
            return std::nullopt;
        }
    }

    std::string nameNote;
    EditedData planned = WithEdit(data, WithNewRelease(q, old, release, file->size(), nameNote));
    const FamilyEntry& edited = planned.family.entries[static_cast<std::size_t>(q.entry - 1)];
    MeasureNewRelease(edited, release, *file, archived,
                      planned.measures[static_cast<std::size_t>(q.entry - 1)]);
    std::optional<std::vector<FileChange>> dataChanges = DataFolderChanges(data, planned, q.entry, error);
    if (!dataChanges) return std::nullopt;
    error =
        IdentificationFault(CatalogueOf(planned.family, planned.measures), q.entry, release, *file, archived);
    if (!error.empty()) return std::nullopt;

    ReleasePlan plan;
    plan.changes.push_back({archivePath, std::string(file->begin(), file->end())});
    if (add && !ArchivedName(q.archiveDir, q.entry, current))
        plan.changes.push_back({ArchiveNamePath(q.archiveDir, q.entry, current), old.releaseName + "\n"});
    plan.changes.push_back({ArchiveNamePath(q.archiveDir, q.entry, release), edited.releaseName + "\n"});
    plan.changes.insert(plan.changes.end(), dataChanges->begin(), dataChanges->end());
    plan.report = {
        which + ": release " + std::to_string(release) + (add ? " added" : " replaced"),
        "  size " + std::to_string(file->size()) + " bytes, CRC-32 " +
            Hex8(Crc32(file->data(), file->size())),
        "  pieces " + PieceList(edited.pieceNames),
        "  release name " + edited.releaseName + nameNote,
        "  archived as " + archivePath,
    };
    return plan;
}

std::optional<ReleasePlan> PlanRemoval(const ReleaseRequest& q, const DataFolder& data, std::string& error) {
    const FamilyEntry& old = data.family.entries[static_cast<std::size_t>(q.entry - 1)];
    const int current = old.CurrentRelease();
    const std::string which = "entry " + std::to_string(q.entry) + " (" + old.fileName + ")";
    FamilyEntry edited = old;
    edited.sizes[current - 1] = 0;
    const int previous = edited.CurrentRelease();
    if (previous == 0) {
        error = which + " knows release " + std::to_string(current) + " only; an entry keeps one release";
        return std::nullopt;
    }
    edited.pieceNames = PieceNamesFor(old, static_cast<std::size_t>(edited.sizes[previous - 1]));
    std::optional<std::string> recorded = ArchivedName(q.archiveDir, q.entry, previous);
    std::string nameNote = " (as the archive recorded it)";
    edited.releaseName = recorded.value_or(old.releaseName);
    if (!recorded)
        nameNote = " (kept: the archive records no name for release " + std::to_string(previous) + ")";
    EditedData planned = WithEdit(data, edited);
    EntryMeasures& m = planned.measures[static_cast<std::size_t>(q.entry - 1)];
    m.crcs[current - 1] = 0;
    m.samples[current - 1].clear();
    std::optional<std::vector<FileChange>> dataChanges = DataFolderChanges(data, planned, q.entry, error);
    if (!dataChanges) return std::nullopt;

    ReleasePlan plan;
    const std::string archivePath = ArchivePath(q.archiveDir, q.entry, current, old.fileName);
    if (files::FileExists(archivePath)) plan.changes.push_back({archivePath, std::nullopt});
    if (files::FileExists(ArchiveNamePath(q.archiveDir, q.entry, current)))
        plan.changes.push_back({ArchiveNamePath(q.archiveDir, q.entry, current), std::nullopt});
    plan.changes.insert(plan.changes.end(), dataChanges->begin(), dataChanges->end());
    plan.report = {
        which + ": release " + std::to_string(current) + " removed; release " + std::to_string(previous) +
            " is current",
        "  pieces " + PieceList(edited.pieceNames),
        "  release name " + edited.releaseName + nameNote,
    };
    return plan;
}

}  // namespace

std::string ArchiveNamePath(const std::string& archiveDir, int entry, int release) {
    return ArchivePath(archiveDir, entry, release, kReleaseNameFile);
}

std::string NextReleaseName(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::string head = dot == std::string::npos ? "" : name.substr(0, dot + 1);
    const std::string last = name.substr(head.size());
    return head + std::to_string(std::stoull(last.empty() ? "0" : last) + 1);
}

std::optional<ReleasePlan> PlanRelease(const ReleaseRequest& request, const DataFolder& data,
                                       std::string& error) {
    if (request.entry < 1 || request.entry > kEntryCount) {
        error = "entry " + std::to_string(request.entry) + " is not 1.." + std::to_string(kEntryCount);
        return std::nullopt;
    }
    return request.action == ReleaseAction::Remove ? PlanRemoval(request, data, error)
                                                   : PlanNewContent(request, data, error);
}

}  // namespace patchkit
