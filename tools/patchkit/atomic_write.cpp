/*
 * Writes files through a temporary beside the target. WriteTemporaryBeside creates, writes,
 * flushes and closes it, WriteFileAtomically then puts it in the target's place with
 * files::ReplaceWith, and the WriteWholeFile forms print the error on stderr. Each failure path
 * removes the temporary and takes its reason from errno, which is cleared before creating and
 * before replacing so that an older value is not reported.
 */
#include "tools/patchkit/atomic_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/file_layer.h"
#include "engine/temporary_file.h"

namespace patchkit {

namespace {

std::string Reason() {
    // The file layer reports failures as false; the system's last error says why, where it set one.
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<std::string> WriteTemporaryBeside(const std::string& path, std::span<const std::uint8_t> bytes,
                                                std::string& error) {
    errno = 0;
    std::optional<TemporaryFile> temporary = CreateTemporaryBeside(path);
    if (!temporary) {
        error = "cannot write " + path + Reason();
        return std::nullopt;
    }
    bool ok = files::WriteAll(temporary->file, bytes.data(), bytes.size()) && files::Flush(temporary->file);
    // The reason is taken before Close, because closing can set errno again; when only Close
    // fails, the reason comes from errno after Close.
    const std::string reason = ok ? "" : Reason();
    // Close runs even after a failed write so that the handle is released, and `&& ok` keeps the
    // earlier failure.
    ok = files::Close(temporary->file) && ok;
    if (ok) return temporary->path;
    files::Remove(temporary->path);
    error = "cannot write " + path + (reason.empty() ? Reason() : reason);
    return std::nullopt;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    std::optional<std::string> temporary = WriteTemporaryBeside(path, bytes, error);
    if (!temporary) return false;
    errno = 0;
    if (files::ReplaceWith(*temporary, path)) return true;
    error = "cannot write " + path + Reason();
    files::Remove(*temporary);
    return false;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error) {
    return WriteFileAtomically(path, BytesOf(text), error);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string error;
    if (WriteFileAtomically(path, bytes, error)) return true;
    std::fprintf(stderr, "patchkit: %s\n", error.c_str());
    return false;
}

bool WriteWholeFile(const std::string& path, std::string_view text) {
    return WriteWholeFile(path, BytesOf(text));
}

}  // namespace patchkit
