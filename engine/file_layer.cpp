/*
 * Holds the process-wide fault-injection counter and the folder-check hook, plus File's move
 * assignment and destructor, which close the owned handle.
 */
#include "engine/file_layer.h"

#include <utility>

namespace files {

namespace {
std::uint64_t g_calls = 0;
// 0 means injection is off; FaultNow still counts calls.
std::uint64_t g_failAt = 0;
bool g_persistent = false;
}  // namespace

void InjectFault(std::uint64_t nth, bool persistent) {
    g_calls = 0;
    g_failAt = nth;
    g_persistent = persistent;
}

std::uint64_t CallsSinceInjection() { return g_calls; }

namespace {
// A function-local static, so the hook exists whenever it is first set or run.
std::function<void()>& FolderCheckHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetFolderCheckHook(std::function<void()> hook) { FolderCheckHook() = std::move(hook); }

void detail::AtFolderCheck() {
    if (FolderCheckHook()) FolderCheckHook()();
}

bool detail::FaultNow() {
    ++g_calls;
    if (g_failAt == 0) return false;
    // For example, with nth 3, only the third call fails; with persistent also set, the third call
    // and every later call fail.
    return g_calls == g_failAt || (g_persistent && g_calls > g_failAt);
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // Closes the handle this File already owns before it takes the other one, so the old
        // handle is not leaked.
        if (IsOpen()) Close(*this);
        native_ = other.release();
    }
    return *this;
}

File::~File() {
    if (IsOpen()) Close(*this);
}

}  // namespace files
