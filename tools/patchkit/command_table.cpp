#include "tools/patchkit/commands.h"

namespace patchkit {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"crc", "crc FILE...                 size and CRC-32 of each file", Crc},
        {"identify", "identify ENTRY FILE         which release of catalogue entry ENTRY the file is",
         Identify},
        {"family", "family DESC -o DIR          generate every release of a family description", Family},
        {"scan", "scan DESC FAMILYDIR -o OUT  derive the catalogue source from the release files", Scan},
        {"texts", "texts SOURCE OUTPUT         the text table's data file from its UTF-8 source", Texts},
    };
    return commands;
}

}  // namespace patchkit
