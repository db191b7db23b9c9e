/*
 * Turns portable key names into shortcuts that belong to the window and are destroyed with it.
 * Both end in ordinary close requests, which a window's close event can still refuse.
 */
#include "platform/key_bindings.h"

#include "platform/strings.h"
#include "platform/window_keys.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace quorvel::platform {

QKeySequence keySequence(std::string_view key)
{
    return QKeySequence(toQString(key), QKeySequence::PortableText);
}

void bindWindowKeys(QWidget* window)
{
    auto* close = new QShortcut(keySequence(keys::kCloseWindow), window);
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
    auto* quit = new QShortcut(keySequence(keys::kQuit), window);
    QObject::connect(quit, &QShortcut::activated, window, [] { QApplication::closeAllWindows(); });
}

} // namespace quorvel::platform
