#ifndef PATHTEST_PICTURE_DESIGN_RECORD_H
#define PATHTEST_PICTURE_DESIGN_RECORD_H

// What an SVG picture says of itself, so that a reader knows what it shows
// and a studio can open it back into its design. docs/svg-output.md gives
// the convention for readers.

#include <string>

#include "picture/picture.h"

// The namespace of the design record, and of the Inkscape extension's own
// attributes on the objects it bends.
constexpr const char* szDesignNamespace = "urn:pathtest:design";

// The picture's SVG document, as one of the tools' writers made it (an XML
// declaration at most before the root <svg>, whose attributes are quoted),
// made to say what it is: its root sized as its page, in points, over a
// viewBox of as many units (unless the job bends in place, whose document
// keeps the user space it was written in), named by role="img" and an
// aria-label, and given a <title> with the text (or the artwork file's
// name), a <desc> with the parameter string as the command ran it (its box
// set by --keep-aspect or --in-place) and a <metadata> record of the job:
// <pathtest:design text font align params page at background flatness
// subdivide merge-outlines artwork keep-aspect in-place/> (artwork: the
// file's name, without its folders; flatness for the split that follows
// the bend, subdivide for a uniform one or "0" for none), each attribute
// present only where the job sets it
// (the text's only for text, the artwork's only for artwork). Characters
// XML cannot hold (controls other than tab, line feed and carriage return,
// bytes that begin no UTF-8 character) become U+FFFD; everything else, line
// breaks too, comes back as it was from an XML reader. Without a root <svg>
// the document is returned as it came. The gallery, of many strings, is
// named "The effects on" its text, its <desc> the cells' strings one a
// line, and its record that of no one string, gallery="true", which no
// studio opens as a design.
std::string DescribedSvg(const CPicture& picture, const CPictureJob& job);

#endif
