#ifndef PATHTEST_EXPLAIN_UTF8_TEXT_H
#define PATHTEST_EXPLAIN_UTF8_TEXT_H

// Text from the user quoted in a message: whole UTF-8 characters, and any
// byte that begins none shown as \xHH, so that a message is always valid
// UTF-8 and shows what was there; and text quoted in XML.

#include <cstddef>
#include <string>

// The bytes of the well-formed character that starts at offset at (1 to
// 4); 0 when the byte there begins none, or at the end.
std::size_t CharacterBytes(const std::string& text, std::size_t at);

// One character's text as shown: itself, a blank for a control character,
// \xHH for a byte that begins no character. Adds to shown and returns the
// bytes of text it took.
std::size_t ShowCharacter(const std::string& text, std::size_t at, std::string& shown);

// The whole text as shown.
std::string Printable(const std::string& text);

// The text with &, <, > and " written as XML's entities, for an attribute
// value or an element's content.
std::string XmlEscaped(const std::string& text);

#endif
