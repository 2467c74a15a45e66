#ifndef PATHTEST_ARTWORK_XML_GUARD_H
#define PATHTEST_ARTWORK_XML_GUARD_H

// A look over a document's markup before any parser reads it, for what a
// parser would follow too far: a document type that declares entities of its
// own (whose expansion can grow without bound), references to entities no
// document without one can define, NUL bytes, and nesting or element counts
// past the reader's limits. It does not check that the XML is well formed;
// the parser does that.
//
// The parser (rapidxml) recurses once per level of nesting, so the count is
// only as good as the guard's agreement with it on where each piece of
// markup ends. The guard ends every one where the parser does: a comment at
// the first "-->", a processing instruction or XML declaration at the first
// "?>", a CDATA section at the first "]]>", a tag at its '>' outside quoted
// values, and any other "<!" markup, the document type included, at its
// first '>'. A document type that XML would read to a later '>' (one inside
// a quoted literal) is refused, since the two readings differ.

#include <cstddef>
#include <string>

// "line L, column C" of the byte at offset in text, counting from 1 (a
// column counts bytes).
std::string TextPosition(const std::string& text, std::size_t offset);

// False with a one-line reason that names the place.
bool GuardMarkup(const std::string& text, std::size_t maxElements, int maxDepth, std::string& error);

#endif
