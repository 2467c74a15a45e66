#ifndef PATHTEST_BASE_C_LOCALE_H
#define PATHTEST_BASE_C_LOCALE_H

// The system reads its text in the "C" locale whatever locale the host has
// set, and never touches the host's: every reading function is given this
// locale explicitly.

#include <locale.h>

// Made once, by whichever thread reads first; safe on any thread.
locale_t CLocale();

// White space of the "C" classification, the character taken as an unsigned
// byte, so that no byte above 127 counts as white space.
bool IsWhite(char ch);

#endif
