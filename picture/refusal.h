#ifndef PATHTEST_PICTURE_REFUSAL_H
#define PATHTEST_PICTURE_REFUSAL_H

// Why a picture was not made, by what it was asked of: each tool says it in
// its own way (the preview in its exit status, the studio in its HTTP
// status), from this one reason.
enum class ERefusal {
  none,
  request,  // what was asked cannot be drawn: too large, or options that do not go together
  input,    // the artwork given cannot be bent so
  output,   // the picture could not be made
};

#endif
