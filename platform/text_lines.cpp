#include "platform/text_lines.h"

namespace quorvel::platform {

QStringList breakLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    // Most captions are one line that fits: no need to weigh word by word.
    if (!text.contains(QLatin1Char('\r')) && metrics.horizontalAdvance(text) <= width)
        return {text};
    const QStringList paragraphs = text.split(QStringLiteral("\r\n"));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        // The CR LF that ends a text starts no further line.
        if (p == paragraphs.size() - 1 && paragraph.isEmpty() && p > 0)
            break;
        QString line;
        qsizetype start = 0;
        while (start <= paragraph.size()) {
            qsizetype space = paragraph.indexOf(QLatin1Char(' '), start);
            if (space < 0)
                space = paragraph.size();
            const QString word = paragraph.mid(start, space - start);
            const QString candidate = line.isEmpty() && start == 0 ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
            start = space + 1;
        }
        lines << line;
    }
    return lines;
}

} // namespace quorvel::platform
