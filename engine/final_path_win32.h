#pragma once
// Where an open file or folder HANDLE really is (Windows only). A name may be a link: a symbolic link,
// a junction, or under Wine a Unix symbolic link, which opens as a plain file even with
// FILE_FLAG_OPEN_REPARSE_POINT but whose handle's final path names the link's target. So the final
// path, and not the attributes alone, tells where a handle is. The handles themselves are owned by
// files::File (file_layer.h).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace files {

// `path` (UTF-8) made absolute by GetFullPathNameW ("C:\..." or "\\server\share\..."); nullopt when it
// is no UTF-8, empty, or cannot be made absolute.
std::optional<std::wstring> FullWidePath(const std::string& path);

// Where the system says an open handle leads, as it says it ("\\?\C:\folder\NAME", in the file
// system's own letter case); nullopt when it cannot say.
std::optional<std::wstring> FinalPath(HANDLE h);

// File names compare as the file system compares them: letter case aside.
bool SameName(std::wstring_view a, std::wstring_view b);

// Whether the handle is at `fullPath` (as FullWidePath gives it) itself: its final path, without the
// "\\?\" prefix, is that path apart from letter case.
bool HandleIsAt(HANDLE h, const std::wstring& fullPath);

}  // namespace files
