#pragma once
// Sample installations for the end-to-end tests under Wine, made the way the product's own setup makes
// them (samplesetup), and the release files to compare with afterwards.
#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

// Runs a program with arguments and waits for it; its exit code, or -1.
int RunProgram(const std::wstring& exe, const std::wstring& arguments, DWORD timeoutMs = 60000);

// samplesetup with AppId 12 (the default recipe's product) and the sample family.
int SampleSetup(const std::wstring& arguments);

// Removes the product's registry key from both hives (no installation is recorded).
void ForgetInstallation();

// The family's file of `entry` in `release` (Windows path), and the bytes of any file ("" when missing).
std::wstring FamilyFile(int entry, int release);
bool ReadBytes(const std::wstring& path, std::string& bytes);
bool SameBytes(const std::wstring& a, const std::wstring& b);
bool Exists(const std::wstring& path);
// Flips one byte in the middle of the file (same size, another content).
bool Corrupt(const std::wstring& path);
void RemoveTree(const std::wstring& dir);

std::wstring Widen(const std::string& text);

// Whether the installer carries the new contents of `entry` (until it does, nothing can be replaced).
bool CarriesPieces(const std::wstring& installer, int entry);

}  // namespace test_support
