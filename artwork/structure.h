#ifndef PATHTEST_ARTWORK_STRUCTURE_H
#define PATHTEST_ARTWORK_STRUCTURE_H

// What SVG decides from a document's markup alone, settled on the parsed
// document before it is read, so that the reader sees what SVG draws:
//  - conditional processing: an element whose requiredExtensions or
//    systemLanguage fail is not drawn, and of a <switch>'s children only the
//    first whose conditions pass is, the switch then drawing as a group.
//    The reader knows no extensions, so a requiredExtensions fails; a
//    systemLanguage passes when one of its tags and one of the user's
//    languages are equal, or one is the other followed by "-" and more
//    (case aside); and requiredFeatures, which SVG 2 drops, always passes.
//  - a rect's rx or ry that is negative, or auto, is left out, as SVG 2
//    reads such a value: auto, the other radius or none.

#include <rapidxml_ns/rapidxml_ns.hpp>

#include <string>
#include <vector>

// The user's languages as tags ("en-GB"), from the environment as the C
// library's messages take them: the first set of LANGUAGE (a list split by
// ':'), LC_ALL, LC_MESSAGES and LANG; the C and POSIX locales name none.
std::vector<std::string> UserLanguages();

void SettleStructure(rapidxml_ns::xml_node<char>* root, const std::vector<std::string>& languages);

#endif
