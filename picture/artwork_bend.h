#ifndef PATHTEST_PICTURE_ARTWORK_BEND_H
#define PATHTEST_PICTURE_ARTWORK_BEND_H

// Artwork bent in one run of the command and drawn as a picture, for the
// preview's --svg-in and the studio alike: the shapes as one host path,
// the box as given, kept to the artwork's proportions or its own bounds,
// and each shape in its own paint when the string has no fill colours.

#include <string>
#include <vector>

#include "pathtest/host.h"
#include "artwork/artwork.h"
#include "picture/picture.h"
#include "plugin/exports.h"

// The artwork's shapes bent as the job asks, in one run of the command; the
// warnings are the run's own, those of reading the artwork come before them.
CPicture BendArtwork(const CArtwork& artwork, const CPictureJob& job, PLUGINENTRY entry);

#endif
