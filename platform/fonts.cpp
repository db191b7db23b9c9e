/*
 * Registers the two faces with Qt's font database and builds the regular and bold window fonts
 * from whatever that database holds. No flag links the two steps: each request for a font asks the
 * database again, so a font made before the faces are registered keeps the fallback family.
 */
#include "platform/fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace quorvel::platform {

namespace {

QFont pixelFont(bool bold, bool ownFaces)
{
    QFont font(ownFaces ? QString::fromLatin1(kFontFamily) : QStringLiteral("Sans Serif"));
    // Always a pixel size: point sizes would be rounded to 11 or 12 px on
    // some screens and every advance would be off.
    font.setPixelSize(13);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (ownFaces)
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    return font;
}

} // namespace

bool loadApplicationFonts(const QString& directory)
{
    const QDir dir(directory);
    const int regular = QFontDatabase::addApplicationFont(dir.filePath(QString::fromLatin1(kRegularFontFile)));
    const int bold = QFontDatabase::addApplicationFont(dir.filePath(QString::fromLatin1(kBoldFontFile)));
    // addApplicationFont gives -1 on failure; the second face is tried even when the first fails.
    return regular >= 0 && bold >= 0;
}

bool applicationFontsLoaded()
{
    const QString family = QString::fromLatin1(kFontFamily);
    if (!QFontDatabase::families().contains(family))
        return false;
    // With only one style registered both fonts fall back, so regular and bold text never mix
    // families.
    const QStringList styles = QFontDatabase::styles(family);
    return styles.contains(QStringLiteral("Regular")) && styles.contains(QStringLiteral("Bold"));
}

QFont windowFont() { return pixelFont(false, applicationFontsLoaded()); }
QFont boldWindowFont() { return pixelFont(true, applicationFontsLoaded()); }

} // namespace quorvel::platform
