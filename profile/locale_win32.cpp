/*
 * Maps the calling thread's locale to an interface language through LanguageForLocale.
 */
#include <windows.h>

#include "profile/product_profile.h"

Language GetLocaleLanguage() { return LanguageForLocale(GetThreadLocale()); }
