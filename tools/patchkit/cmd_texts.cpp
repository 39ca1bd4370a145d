// patchkit texts: regenerates the text table's data file from its UTF-8 source.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/patchkit/commands.h"
#include "tools/patchkit/text_table_generator.h"

namespace patchkit {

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
    // Written beside the target and renamed over it, so a failed write leaves the old table whole.
    const std::string temporary = args[1] + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << table.output;
        out.close();
        if (!out) {
            std::fprintf(stderr, "patchkit: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, args[1], ec);
    if (ec) {
        std::fprintf(stderr, "patchkit: cannot replace %s: %s\n", args[1].c_str(), ec.message().c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}

}  // namespace patchkit
