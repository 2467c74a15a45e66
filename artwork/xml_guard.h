#ifndef PATHTEST_ARTWORK_XML_GUARD_H
#define PATHTEST_ARTWORK_XML_GUARD_H

// A look over a document's markup before any parser reads it, for what a
// parser would follow too far: a document type that declares entities of its
// own (whose expansion can grow without bound), references to entities no
// document without one can define, NUL bytes, and nesting or element counts
// past the reader's limits. It does not check that the XML is well formed;
// the parser does that.

#include <cstddef>
#include <string>

// "line L, column C" of the byte at offset in text, counting from 1 (a
// column counts bytes).
std::string TextPosition(const std::string& text, std::size_t offset);

// False with a one-line reason that names the place.
bool GuardMarkup(const std::string& text, std::size_t maxElements, int maxDepth, std::string& error);

#endif
