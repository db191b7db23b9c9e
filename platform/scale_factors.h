#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::platform {

// The faces are drawn in whole pixels, and a pixel of the face must be a
// whole number of pixels of the screen: at 1.25 or 1.5 a face pixel spans
// 1 or 2 screen pixels by where it falls, stems double, dots split and the
// bevels' sides differ. So the scale a desktop asks for is taken to the
// nearest whole ratio, ties going up and never below 1, as Qt's Round
// policy takes the ratio of the screen's dpi.

// QT_SCALE_FACTOR's value taken whole ("1.5" gives "2"); nullopt where it
// is no number above 0 (which Qt ignores as well) or above 1024, which is
// left as it stands.
std::optional<std::string> wholeScaleFactor(std::string_view value);

// QT_SCREEN_SCALE_FACTORS's value ("1.25;DP-1=1.75") with each factor taken
// whole ("1;DP-1=2"); an entry that is no factor stays as it is.
std::string wholeScreenScaleFactors(std::string_view value);

// Rewrites both variables, if set, before the application object reads
// them.
void takeScaleFactorsWhole();

} // namespace quorvel::platform
