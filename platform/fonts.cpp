#include "platform/fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace quorvel::platform {

namespace {

bool g_facesLoaded = false;

QFont pixelFont(bool bold)
{
    QFont font(g_facesLoaded ? QString::fromLatin1(kFontFamily) : QStringLiteral("Sans Serif"));
    // Always a pixel size: point sizes would be rounded to 11 or 12 px on
    // some screens and every advance would be off.
    font.setPixelSize(13);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (g_facesLoaded)
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    return font;
}

} // namespace

bool loadApplicationFonts(const QString& directory)
{
    const QDir dir(directory);
    const int regular = QFontDatabase::addApplicationFont(dir.filePath(QString::fromLatin1(kRegularFontFile)));
    const int bold = QFontDatabase::addApplicationFont(dir.filePath(QString::fromLatin1(kBoldFontFile)));
    g_facesLoaded = regular >= 0 && bold >= 0;
    return g_facesLoaded;
}

QFont windowFont() { return pixelFont(false); }
QFont boldWindowFont() { return pixelFont(true); }

} // namespace quorvel::platform
