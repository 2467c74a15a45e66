#ifndef PATHTEST_PICTURE_JOB_H
#define PATHTEST_PICTURE_JOB_H

// One picture, made as every tool makes it: what to draw and how goes in;
// the picture's bytes with what is to be said of it, or the reason there is
// none, come out. The preview and the studio differ only in how they read a
// job from their users and how they say what came out.

#include "picture/picture.h"
#include "plugin/exports.h"

CPicture MakePicture(const CPictureJob& job, PLUGINENTRY entry);


#endif
