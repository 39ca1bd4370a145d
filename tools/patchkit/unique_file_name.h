#pragma once
#include <string>

// A path in `dir` (which ends with a path separator) naming no existing file at the moment of the
// call: dir + base + "." + ext, then dir + base + "1." + ext, "2", and so on (no dot when ext is
// empty). A candidate longer than 255 characters shortens the base by the excess, for that and
// every later attempt.
std::string MakeUniqueFileName(const std::string& dir, const std::string& base, const std::string& ext);
