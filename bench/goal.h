#pragma once
// The word that ends a line stating a figure beside its goal. A missed goal is reported, not failed:
// the figures depend on the machine and on what else runs on it.
inline const char* Verdict(bool met) { return met ? "met" : "MISSED"; }
