#ifndef PATHTEST_BASE_NUMBERS_H
#define PATHTEST_BASE_NUMBERS_H

// Number reading for the parameter readers, in the "C" locale whatever the
// host's: text with no number reads as +infinity, so a reader reads all its
// numbers first and tests them afterwards. Every number that is not infinite
// (NaN included) is valid; the readers take only usable ones.

// Reads a number at *cursor and moves *cursor past it; +infinity, with the
// cursor left in place, when there is none.
double StrToD(char** cursor);
bool IsValid(double value);
// Valid and a number: neither missing, too large, nor NaN. Only usable
// numbers reach the host, so every reader tests its numbers with this.
bool IsUsable(double value);

// Reads a number that must be followed by the end of the text, white space or
// a control character; value is untouched on failure.
bool GetDouble(const char*& cursor, double& value);
// Reads a number as a count of millionths, truncated toward zero; magnitudes
// beyond 2147483646 millionths fail.
bool GetDoubleToLong(const char*& cursor, long& value);

// The number in "%f" form, in a buffer of the thread's own that the thread's
// next call overwrites.
char* dtostr(double value);

#endif
