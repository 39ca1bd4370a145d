#include "tools/patchkit/atomic_write.h"

#include <cerrno>
#include <cstring>

#include "engine/file_layer.h"
#include "engine/temporary_file.h"

namespace patchkit {

namespace {

std::string Reason() {
    // The file layer reports failures as false; the system's last error says why, where it set one.
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    errno = 0;
    std::optional<TemporaryFile> temporary = CreateTemporaryBeside(path);
    if (!temporary) {
        error = "cannot write " + path + Reason();
        return false;
    }
    bool ok = files::WriteAll(temporary->file, bytes.data(), bytes.size()) && files::Flush(temporary->file);
    std::string reason = ok ? "" : Reason();
    ok = files::Close(temporary->file) && ok;
    if (ok) {
        ok = files::ReplaceWith(temporary->path, path);
        if (!ok) reason = Reason();
    }
    if (!ok) {
        files::Remove(temporary->path);
        error = "cannot write " + path + reason;
    }
    return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        error);
}

}  // namespace patchkit
