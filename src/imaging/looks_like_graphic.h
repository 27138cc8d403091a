#pragma once
// A quick guess whether an image is a flat-colour graphic (a screenshot, a drawing) rather than
// a photograph; Save As proposes PNG for the one and JPEG for the other.

#include "imaging/image.h"

namespace vexlor {

// Yes for any image of at most 48 x 48 pixels. Otherwise 20 points on an ellipse whose radii
// are 40 % of the width and height (clockwise from the top centre, coordinates rounded half to
// even) are each compared with the pixel 5 to their right; yes when at least 7 have the same
// colour (alpha not compared). A neighbour outside the image never counts as the same.
bool LooksLikeGraphic(const Image& image);

}  // namespace vexlor
