#ifndef PATHTEST_PICTURE_ARTWORK_BEND_H
#define PATHTEST_PICTURE_ARTWORK_BEND_H

// Artwork bent and drawn on cairo, for the preview's --svg-in and the
// studio alike (picture/artwork_decision.h decides the picture).

#include "picture/picture.h"
#include "plugin/exports.h"

// The job's SVG document read and bent on the cairo host.
CPicture BendArtwork(const CPictureJob& job, PLUGINENTRY entry);

#endif
