#include "tools/patchkit/commands.h"

namespace patchkit {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"crc", "crc FILE...                 size and CRC-32 of each file", Crc},
        {"identify", "identify ENTRY FILE         which release of catalogue entry ENTRY the file is",
         Identify},
        {"dictgen",
         "dictgen OLD NEW [--seed S] [--lines N | --size BYTES] [--groups G]\n"
         "                              the sample dictionary's old and new release",
         DictGen},
        {"dictdiff", "dictdiff OLD NEW -o SCRIPT   minimal DOD/USUN script that turns OLD into NEW",
         DictDiff},
        {"dictapply", "dictapply OLD SCRIPT OUT    applies a DOD/USUN script with the installer's code",
         DictApply},
        {"dictrecord",
         "dictrecord OLD NEW --name NAME --resource RES --products IDS -o FILE\n"
         "                              the dictionary patch record of two releases",
         DictRecord},
    };
    return commands;
}

}  // namespace patchkit
