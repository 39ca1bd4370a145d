#pragma once
// What the catalogue tests share: the sample family that the native build generated, its
// description and the catalogue scanned from it, scratch files, and fixture catalogues in place of the
// built-in one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/data_folder.h"
#include "tools/patchkit/family_description.h"

namespace test_support {

inline std::string DescriptionPath() {
    return std::string(PATCHER_SOURCE_DIR) + "/tools/patchkit/sample_family.txt";
}
inline std::string FamilyDir() { return std::string(PATCHER_BINARY_DIR) + "/sample-family"; }
// The sample family's data folder: its description and the catalogue the build scanned from it.
inline std::string SampleDataDir() { return std::string(PATCHER_BINARY_DIR) + "/sample-data"; }
// The repository's data folder, which the installer is built with.
inline std::string DataDir() { return std::string(PATCHER_SOURCE_DIR) + "/data"; }

// The parsed sample description; a test fails at once if it does not parse.
inline const patchkit::FamilyDescription& Family() {
    static const patchkit::FamilyDescription family = [] {
        std::string error;
        std::optional<patchkit::FamilyDescription> f =
            patchkit::LoadFamilyDescription(DescriptionPath(), error);
        if (!f) {
            ADD_FAILURE() << error;
            return patchkit::FamilyDescription{};
        }
        return *f;
    }();
    return family;
}

// The generated file of release r of entry e, as the build left it.
inline std::string ReleaseFile(int entry, int release) {
    return patchkit::ArchivePath(FamilyDir(), entry, release, Family().entries.at(entry - 1).fileName);
}

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path << " (does the native build's family/ exist?)";
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A path in the scratch folder that no other test uses, also when CTest runs tests side by side.
inline std::string ScratchPath(const std::string& name) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path = ::testing::TempDir() + "catalogue_";
    for (char c : std::string(test->test_suite_name()) + "." + test->name() + "." + name)
        path += (std::isalnum(static_cast<unsigned char>(c)) || c == '.') ? c : '_';
    return path;
}

// A file in the test's scratch folder, removed when the test ends.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes = {})
        : path_(ScratchPath(name)) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << path_;
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The engine's lookups read the sample family's catalogue while it lives.
class SampleCatalogue {
public:
    SampleCatalogue() : inUse_(Load()) {}

private:
    static patchkit::CatalogueData Load() {
        std::string error;
        std::optional<patchkit::CatalogueData> data = patchkit::LoadCatalogue(SampleDataDir(), error);
        if (!data) ADD_FAILURE() << error << " (does the native build's sample-data/ exist?)";
        return data.value_or(patchkit::CatalogueData{});
    }
    patchkit::CatalogueInUse inUse_;
};

// Makes the catalogue lookups read a fixture while it lives.
class ScopedCatalogue {
public:
    explicit ScopedCatalogue(const CatalogueTables& tables) { UseCatalogueTables(&tables); }
    ~ScopedCatalogue() { UseCatalogueTables(nullptr); }
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;
};

}  // namespace test_support
