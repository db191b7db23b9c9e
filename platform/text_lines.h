#pragma once

#include <QFontMetrics>
#include <QStringList>

namespace quorvel::platform {

// Breaks a caption the way the classic system's word-breaking text output
// does: a new line at every CR LF, and where a line is wider than the
// width, at the last space that still lets it fit. A single word wider
// than the width stays whole on its own line.
QStringList breakLines(const QString& text, const QFontMetrics& metrics, int width);

} // namespace quorvel::platform
