#pragma once
// The product profile: what the AppId of this build says about the product it serves.
#include <cstdint>

#include "texts/language.h"

struct ProductProfile {
    std::int32_t appId = 0;
    Language productLanguage = kPolish;           // the foreign language the product translates
    Language defaultInterfaceLanguage = kPolish;  // when neither locale nor options decide
};

const ProductProfile& CurrentProductProfile();

// The application title until the main window sets its own: the taskbar's text, and the caption of
// the one message start-up shows.
inline constexpr const char* kApplicationTitle = "Uaktualnienie - Update";

// Shown, once, when the AppId is not a product of the family, with the application title as caption.
inline constexpr const char* kUnknownAppIdText = "Unknown AppId !";
using UnknownAppIdNotice = void (*)(const char* caption, const char* text);

// Fills the product profile from `appId` alone; called once at start-up, before any window exists.
// An unknown AppId gives the product language Polish and calls `notice` (the installer shows a
// message box).
void SetProductProfile(std::int32_t appId, UnknownAppIdNotice notice);

// The interface language a thread locale suggests; there is no mapping to English or Hungarian.
Language LanguageForLocale(std::uint32_t localeId);
// The thread locale's interface language (GetThreadLocale; Windows only).
Language GetLocaleLanguage();
