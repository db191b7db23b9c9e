#include "platform/accessibility.h"

#include "platform/classic_label.h"
#include "platform/control_table.h"
#include "platform/controls.h"
#include "platform/strings.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quorvel::platform {

namespace {

// A picture box shows a bitmap, so it is an image. Qt already skips a hidden
// one when Tab walks, so it is not offered as focusable either: a screen
// reader's review must not find the mark pictures that are not shown.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->isHidden())
            s.focusable = false;
        return s;
    }
};

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(ClassicLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return readableText(static_cast<ClassicLabel*>(widget())->caption());
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (auto* picture = qobject_cast<PictureBox*>(object))
        return new PictureAccessible(picture);
    if (auto* label = qobject_cast<ClassicLabel*>(object))
        return new LabelAccessible(label);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void nameControls(const Controls& controls, std::span<const AccessibleText> names)
{
    for (const AccessibleText& n : names)
        controls.widget(n.control)->setAccessibleName(toQString(n.name));
}

QString readableText(const QString& caption)
{
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace quorvel::platform
