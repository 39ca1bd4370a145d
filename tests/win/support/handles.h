#pragma once
// Owned Win32 handles for the Windows tests: a file (or other kernel object) handle and a loaded module.
#include <windows.h>

#include <memory>
#include <type_traits>

namespace test_support {

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct ModuleFreer {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

}  // namespace test_support
