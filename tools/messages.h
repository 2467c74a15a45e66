#ifndef PATHTEST_TOOLS_MESSAGES_H
#define PATHTEST_TOOLS_MESSAGES_H

// What the tool tells the user about the command's results.

#include <string>

// What a non-zero result of the command means.
std::string ResultMeaning(int result);

// The grammar of the parameter string in one short paragraph.
std::string GrammarText();

#endif
