/*
 * Checks files with POSIX stat and access and reports each problem as a message. ReadFileBytes
 * calls InputFault first, so a missing, folder, unreadable or oversized regular file is refused
 * before it is opened. It then holds pipes and growing files to the same limit while reading.
 * SameFile compares device and inode, OutputOverwritesInput applies it to each input, and
 * OutputPlaceFault checks the folder an output would go into.
 */
#include "tools/patchkit/file_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace patchkit {

namespace {

std::string Cannot(const std::string& path, const std::string& reason) {
    return "cannot read " + path + ": " + reason;
}

}  // namespace

std::string InputFault(const std::string& path, std::uint64_t limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Cannot(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return Cannot(path, std::strerror(EISDIR));
    // Only a regular file's st_size gives its length beforehand; a pipe or device passes here and
    // meets the limit in ReadFileBytes's read loop.
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit)
        return Cannot(path, "too large (" + std::to_string(st.st_size) + " bytes; at most " +
                                std::to_string(limit) + ")");
    if (::access(path.c_str(), R_OK) != 0) return Cannot(path, std::strerror(errno));
    return "";
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::uint64_t limit,
                                                       std::string& error) {
    error = InputFault(path, limit);
    if (!error.empty()) return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = Cannot(path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    const bool regular = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    std::vector<std::uint8_t> bytes;
    // fstat on the opened stream sizes the buffer once for a regular file; for anything else the
    // vector grows as blocks arrive.
    if (regular) bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t block[65536];
    std::size_t got;
    bool tooLarge = false;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
        // A file that grows while we read it, or a pipe, is held to the same limit.
        if (bytes.size() > limit) {
            tooLarge = true;
            break;
        }
    }
    // errno is taken before fclose, which could overwrite it; a limit failure is reported ahead of
    // a read error.
    const int readError = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (tooLarge) {
        error = Cannot(path, "too large (more than " + std::to_string(limit) + " bytes)");
        return std::nullopt;
    }
    if (readError != 0) {
        error = Cannot(path, std::strerror(readError));
        return std::nullopt;
    }
    // An empty file gives an empty vector, not nullopt.
    return bytes;
}

std::optional<std::string> ReadFileText(const std::string& path, std::uint64_t limit, std::string& error) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, limit, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // If either stat fails the result is false, so an output that does not exist yet never matches
    // an input.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string OutputOverwritesInput(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (SameFile(output, input))
            return "the output " + output + " is the input " + input +
                   " (the same file); refusing to replace it";
    return "";
}

std::string OutputPlaceFault(const std::string& output) {
    struct stat st {};
    if (::stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "cannot write " + output + ": " + std::strerror(EISDIR);
    const std::size_t slash = output.find_last_of('/');
    // "out.bin" gives ".", "/out.bin" gives "/", and "a/b/out.bin" gives "a/b".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0)
        return "cannot write " + output + ": folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "cannot write " + output + ": " + folder + " is not a folder";
    // Creating a file needs write permission to add the name and search permission to reach the
    // folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write " + output + ": folder " + folder + ": " + std::strerror(errno);
    return "";
}

}  // namespace patchkit
