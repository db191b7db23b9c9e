#pragma once

#include <QFont>
#include <QString>

namespace quorvel::platform {

// File names of the two faces that lie beside the executable.
inline constexpr const char* kRegularFontFile = "QuorvelSans-Regular.ttf";
inline constexpr const char* kBoldFontFile = "QuorvelSans-Bold.ttf";
inline constexpr const char* kFontFamily = "Quorvel Sans";

// Registers the faces found in the directory. Returns false when either is
// missing or unreadable; the program then draws with a fallback face and
// the diacritic marks may not meet their letters.
bool loadApplicationFonts(const QString& directory);

// Whether both of the program's faces are in the font database.
bool applicationFontsLoaded();

// The window font: the classic 8.25 pt sans serif at 96 dpi, i.e. 13 pixels,
// drawn unsmoothed so every glyph is the bitmap strike, pixel for pixel.
// The program's own face once loadApplicationFonts has registered it, the
// fallback face before and without it: nothing but the font database
// decides.
QFont windowFont();
QFont boldWindowFont();

} // namespace quorvel::platform
