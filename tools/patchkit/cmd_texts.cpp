// patchkit texts: regenerates the text table's data file and the header naming its ids (beside it)
// from their UTF-8 source.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/patchkit/commands.h"
#include "tools/patchkit/text_table_generator.h"

namespace patchkit {

namespace {

// Written beside the target and renamed over it, so a failed write leaves the old file whole.
bool WriteWhole(const std::string& path, const std::string& content) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out) {
            std::fprintf(stderr, "patchkit: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "patchkit: cannot replace %s: %s\n", path.c_str(), ec.message().c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int Texts(const Args& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: patchkit texts SOURCE OUTPUT\n");
        return kUsageError;
    }
    std::ifstream in(args[0], std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "patchkit: cannot read %s\n", args[0].c_str());
        return 1;
    }
    const GeneratedTextTable table =
        GenerateTextTable(source, std::filesystem::path(args[0]).filename().string());
    if (!table.error.empty()) {
        std::fprintf(stderr, "patchkit: %s: %s\n", args[0].c_str(), table.error.c_str());
        return 1;
    }
    const std::string idsPath = (std::filesystem::path(args[1]).parent_path() / kTextIdsFileName).string();
    return WriteWhole(args[1], table.output) && WriteWhole(idsPath, table.ids) ? 0 : 1;
}

}  // namespace patchkit
