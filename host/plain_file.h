#pragma once
// Putting a newly written file in place in a folder that others may write into, without following
// what they plant there (Windows only; removing such a file is the file layer's RemovePlainFile). A
// name there may be a link (a symbolic link, a junction, or under Wine a Unix symbolic link, which
// every Win32 call takes for a plain file): an operation that went by the name alone would write
// whatever the link leads to. So the new file is opened without following links, its handle is asked
// where it really is, and it is renamed through that handle.
#include <string>

// Puts the file `from` (a plain file that the caller has just written) in the place of `to`, in the
// same folder, in one rename through a handle of `from` that replaces whatever name `to` is (a link
// there is replaced itself, its target stays). False when `from` is not where its name says (it is
// then left alone) or the rename fails (it is then removed).
bool RenameOverWithoutFollowing(const std::string& from, const std::string& to);
