#ifndef PATHTEST_PICTURE_GALLERY_H
#define PATHTEST_PICTURE_GALLERY_H

// Every effect, and the identity effect, on the same text, each in its own
// labelled cell of one page. The cells are alike and large enough for the
// largest drawing among them: the plain effect keeps the text's own size,
// which a long text or a large font takes past the others' box.

#include <string>
#include <vector>

#include "picture/picture.h"
#include "plugin/exports.h"

// The parameter strings of the cells, in page order.
const std::vector<std::string>& GalleryParameters();

// The gallery of the job's text (its string, page and current point are
// the gallery's own), as MakePicture makes every picture: the cells' page,
// the warnings in the order a text's come in, each cell's result.
CPicture GalleryPicture(const CPictureJob& job, PLUGINENTRY entry);

#endif
