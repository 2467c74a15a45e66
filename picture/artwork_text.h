#ifndef PATHTEST_PICTURE_ARTWORK_TEXT_H
#define PATHTEST_PICTURE_ARTWORK_TEXT_H

// The artwork's texts laid out with Pango as the preview lays out its own
// text, each chunk as one line from its position and anchor, and turned
// into outline shapes in the document's user space, where they stand in
// the painting order: bent afterwards with the rest, as outlines.

#include <string>

#include "artwork/artwork.h"
#include "hosts/run_deadline.h"

// Every text of the artwork replaced by one shape for each of its runs
// that has outlines and paint; what the layout could not draw is named in
// the artwork's warnings. False past the deadline (error empty) or when
// the outlines pass the reader's limit on path elements (error says so).
bool LayOutArtworkText(CArtwork& artwork, const CRunDeadline* deadline, std::string& error);

#endif
