// Start-up turns on redirection trust where the system offers it. What the mitigation then refuses
// (a link made by a non-administrator) only Windows 10 and later can show; Wine has no such policy. So
// this shows what can be shown anywhere: the call made, with the policy and its flag, where the system
// has SetProcessMitigationPolicy; start-up going on where it has not or refuses the policy; and the
// lookup on this system.
#include <gtest/gtest.h>

#include "app/startup_win32.h"

namespace {

struct Seen {
    int calls = 0;
    PROCESS_MITIGATION_POLICY policy = ProcessDEPPolicy;
    SIZE_T size = 0;
    DWORD flags = 0;
};
Seen g_seen;
BOOL g_answer = TRUE;

BOOL WINAPI RecordingSetPolicy(PROCESS_MITIGATION_POLICY policy, PVOID buffer, SIZE_T size) {
    ++g_seen.calls;
    g_seen.policy = policy;
    g_seen.size = size;
    g_seen.flags = static_cast<PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY*>(buffer)->Flags;
    return g_answer;
}

TEST(RedirectionTrust, IsEnforcedWhereTheSystemOffersIt) {
    struct Case {
        const char* what;
        SetProcessMitigationPolicyFn set;
        BOOL answer;
        RedirectionTrust expected;
        int calls;
    } cases[] = {
        {"a system without the call (before Windows 8, Wine's older builds)", nullptr, TRUE,
         RedirectionTrust::NotOffered, 0},
        {"Windows 10 and later", &RecordingSetPolicy, TRUE, RedirectionTrust::Enforced, 1},
        {"a system with the call but not this policy", &RecordingSetPolicy, FALSE, RedirectionTrust::Refused,
         1},
    };
    for (const Case& c : cases) {
        g_seen = {};
        g_answer = c.answer;
        EXPECT_EQ(EnforceRedirectionTrust(c.set), c.expected) << c.what;
        EXPECT_EQ(g_seen.calls, c.calls) << c.what;
        if (c.calls == 0) continue;
        EXPECT_EQ(g_seen.policy, ProcessRedirectionTrustPolicy) << c.what;
        EXPECT_EQ(g_seen.size, sizeof(PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY)) << c.what;
        EXPECT_EQ(g_seen.flags, 1u) << c.what << ": EnforceRedirectionTrust alone, not the audit mode";
    }
}

TEST(RedirectionTrust, TheLookupOnThisSystemNeverStopsStartUp) {
    const SetProcessMitigationPolicyFn set = FindSetProcessMitigationPolicy();
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    EXPECT_EQ(set != nullptr, GetProcAddress(kernel, "SetProcessMitigationPolicy") != nullptr);
    const RedirectionTrust result = EnforceRedirectionTrust(set);
    EXPECT_EQ(result == RedirectionTrust::NotOffered, set == nullptr);
}

}  // namespace
