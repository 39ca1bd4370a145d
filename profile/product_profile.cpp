/*
 * Holds the process-wide product profile, which SetProductProfile fills from the AppId alone, and
 * maps Windows locale identifiers to interface languages.
 */
#include "profile/product_profile.h"

namespace {
ProductProfile g_profile;
}  // namespace

const ProductProfile& CurrentProductProfile() { return g_profile; }

void SetProductProfile(std::int32_t appId, UnknownAppIdNotice notice) {
    // Every field from this AppId alone: an unknown one gets the start-up values, whatever was set
    // before.
    g_profile = ProductProfile{};
    g_profile.appId = appId;
    // Any AppId outside 1..14, negative ones included, reaches the default case and keeps the
    // Polish product language from the reset above.
    switch (static_cast<std::uint32_t>(appId)) {
        case 1:
        case 11: g_profile.productLanguage = kFrench; break;
        case 2:
        case 3:
        case 6:
        case 7:
        case 13: g_profile.productLanguage = kEnglish; break;
        case 4:
        case 5:
        case 12: g_profile.productLanguage = kGerman; break;
        case 8: g_profile.productLanguage = kItalian; break;
        case 9: g_profile.productLanguage = kSpanish; break;
        case 10:
        case 14: g_profile.productLanguage = kRussian; break;
        default:
            if (notice) notice(kApplicationTitle, kUnknownAppIdText);
            break;
    }
    // Set for every AppId, unknown ones included; only 13 gets Hungarian.
    g_profile.defaultInterfaceLanguage = appId == 13 ? kHungarian : kPolish;
}

// Compares the whole locale identifier, sublanguage included, so any identifier not listed here
// falls back to Polish; English locales do too.
Language LanguageForLocale(std::uint32_t localeId) {
    switch (localeId) {
        case 1031:
        case 2055:
        case 3079:
        case 4103:
        case 5127: return kGerman;
        case 1034:
        case 2058:
        case 3082: return kSpanish;
        case 1036:
        case 2060:
        case 3084: return kFrench;
        case 1040:
        case 2064: return kItalian;
        case 1049: return kRussian;
        default: return kPolish;
    }
}
