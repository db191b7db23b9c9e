#include "platform/accessibility.h"

#include "platform/classic_label.h"
#include "platform/control_table.h"
#include "platform/controls.h"
#include "platform/strings.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>
#include <vector>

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

// A label reads as its caption, and as text laid out in the lines it draws,
// each where it stands on screen, so that a screen reader's review goes
// through it one visible line at a time; as one name alone, Orca's flat
// review made two "lines" of nine each of the instructions' two labels.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(ClassicLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return readableText(label()->caption());
        return QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return read().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(read().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // A line is the letters drawn on it, without the break after it: Orca
    // speaks a line as its text, and a line feed in it cut the utterance
    // short in its log and read it as two.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        const std::vector<int> starts = lineStarts();
        const QString text = read();
        const int line = lineAt(starts, std::clamp(offset, 0, int(text.size())));
        *startOffset = starts[std::size_t(line)];
        *endOffset = line + 1 < int(starts.size()) ? starts[std::size_t(line) + 1] : int(text.size());
        if (*endOffset > *startOffset && (text.at(*endOffset - 1) == u'\n' || text.at(*endOffset - 1) == u' ')
            && line + 1 < int(starts.size()))
            --*endOffset;
        return text.mid(*startOffset, *endOffset - *startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        const std::vector<int> starts = lineStarts();
        const int line = lineAt(starts, std::clamp(offset, 0, characterCount()));
        if (line == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        return textAtOffset(starts[std::size_t(line) - 1], type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        const std::vector<int> starts = lineStarts();
        const int line = lineAt(starts, std::clamp(offset, 0, characterCount()));
        if (line + 1 >= int(starts.size())) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        return textAtOffset(starts[std::size_t(line) + 1], type, startOffset, endOffset);
    }

    // Where the label draws the letter: its drawn line, one line height
    // each from the top of the text area, and its advance along it.
    QRect characterRect(int offset) const override
    {
        const std::vector<int> starts = lineStarts();
        if (offset < 0 || offset >= characterCount())
            return {};
        const int line = lineAt(starts, offset);
        const QStringList lines = label()->lines();
        if (line >= lines.size())
            return {};
        const QString& drawn = lines.at(line);
        const int column = offset - starts[std::size_t(line)];
        const QFontMetrics metrics = label()->fontMetrics();
        const QRect area = label()->textRect();
        const int width = column < drawn.size() ? metrics.horizontalAdvance(drawn.at(column)) : 1;
        const QRect letter(area.left() + metrics.horizontalAdvance(drawn.left(column)), area.top() + line * metrics.height(),
                           width, metrics.height());
        return QRect(label()->mapToGlobal(letter.topLeft()), letter.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = label()->mapFromGlobal(point) - label()->textRect().topLeft();
        const QFontMetrics metrics = label()->fontMetrics();
        const std::vector<int> starts = lineStarts();
        const QStringList lines = label()->lines();
        const int line = at.y() / std::max(1, metrics.height());
        if (at.y() < 0 || line >= int(starts.size()) || line >= lines.size())
            return -1;
        const QString& drawn = lines.at(line);
        int column = 0;
        while (column < drawn.size() && metrics.horizontalAdvance(drawn.left(column + 1)) <= at.x())
            ++column;
        return starts[std::size_t(line)] + column;
    }

private:
    ClassicLabel* label() const { return static_cast<ClassicLabel*>(widget()); }
    // What a screen reader reads: the name, the Polish with its letters.
    QString read() const { return text(QAccessible::Name); }

    // Where each drawn line starts in the caption as read, line for line:
    // the caption's lines follow one another there, each hard break one
    // line feed and each wrap at a space one space. The name has the
    // caption's letters one for one, only some of them with their marks.
    std::vector<int> lineStarts() const
    {
        const QString plain = readableText(label()->caption());
        std::vector<int> starts;
        int position = 0;
        for (const QString& line : label()->lines()) {
            if (position > plain.size())
                break;
            starts.push_back(position);
            position += int(line.size());
            if (position < plain.size() && (plain.at(position) == u'\n' || plain.at(position) == u' '))
                ++position;
        }
        if (starts.empty())
            starts.push_back(0);
        return starts;
    }
    static int lineAt(const std::vector<int>& starts, int offset)
    {
        int line = 0;
        while (line + 1 < int(starts.size()) && starts[std::size_t(line) + 1] <= offset)
            ++line;
        return line;
    }
};

// Qt gives a QFrame the role Border, which AT-SPI calls a frame: the role of
// a top-level window. Orca then took each caption frame for the window of
// the controls inside, found that "window" never active, and dropped every
// focus event in it, so the controls in a frame would be silent. A frame
// with an empty caption only groups its controls.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QWidget* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}
};

// A text box read through its readable letters, which match the shown text
// one for one, so every offset, the caret, the selection and the word and
// letter boundaries hold for both. Its text carries the language of the
// box's locale, where one was set, as the "language" text attribute.
class TextBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextBoxAccessible(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !box()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->readableText();
        // A description that repeats the text is for a reader that looks at
        // the box from elsewhere; with the focus in the box, its text says
        // it, and Orca would read the sentence a second time.
        if (t == QAccessible::Description && box()->hasFocus())
            return {};
        return QAccessibleWidget::text(t);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && box()->hasSelectedText()) {
            *startOffset = box()->selectionStart();
            *endOffset = *startOffset + box()->selectionLength();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return box()->readableText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(box()->readableText().size()); }

    // The letters stand where the box draws its text: the caret's place,
    // less the advance of the text before it, is where the text begins.
    QRect characterRect(int offset) const override
    {
        const QString shown = box()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(box()->font());
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int start = caret.left() - metrics.horizontalAdvance(shown.left(box()->cursorPosition()));
        const QRect letter(start + metrics.horizontalAdvance(shown.left(offset)), caret.top(),
                           metrics.horizontalAdvance(shown.at(offset)), caret.height());
        return QRect(box()->mapToGlobal(letter.topLeft()), letter.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    // A word runs, as AT-SPI's word-start boundary has it, from its first
    // letter to the next word's first: Orca 43 reads the word passed by
    // Ctrl+Right as what lies between the two, and with Qt's own words,
    // which leave the space out, it read nothing.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (type != QAccessible::WordBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        const QString text = box()->readableText();
        *startOffset = wordStartAtOrBefore(text, std::clamp(offset, 0, int(text.size())));
        *endOffset = wordStartAfter(text, *startOffset);
        return text.mid(*startOffset, *endOffset - *startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (type != QAccessible::WordBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        const QString text = box()->readableText();
        const int current = wordStartAtOrBefore(text, std::clamp(offset, 0, int(text.size())));
        if (current == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        return textAtOffset(current - 1, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const override
    {
        if (type != QAccessible::WordBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        const QString text = box()->readableText();
        const int next = wordStartAfter(text, wordStartAtOrBefore(text, std::clamp(offset, 0, int(text.size()))));
        if (next >= text.size()) {
            *startOffset = *endOffset = int(text.size());
            return {};
        }
        return textAtOffset(next, type, startOffset, endOffset);
    }
    void scrollToSubstring(int startIndex, int) override { box()->setCursorPosition(startIndex); }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        if (!box()->testAttribute(Qt::WA_SetLocale))
            return {};
        return QStringLiteral("language:%1;").arg(box()->locale().bcp47Name());
    }

private:
    TextBox* box() const { return static_cast<TextBox*>(widget()); }

    static bool startsWord(const QString& text, int i)
    {
        return i == 0 || (i < text.size() && text.at(i).isLetterOrNumber() && !text.at(i - 1).isLetterOrNumber());
    }
    static int wordStartAtOrBefore(const QString& text, int offset)
    {
        while (offset > 0 && !startsWord(text, offset))
            --offset;
        return offset;
    }
    static int wordStartAfter(const QString& text, int offset)
    {
        do
            ++offset;
        while (offset < text.size() && !startsWord(text, offset));
        return std::min(offset, int(text.size()));
    }
};

const char* const kWindowRoleProperty = "quorvelWindowRole";
const char* const kWindowBusyProperty = "quorvelWindowBusy";

// A top-level window, of the role its property gives, busy while the
// program says it is.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = widget()->property(kWindowBusyProperty).toBool();
        return s;
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (auto* picture = qobject_cast<PictureBox*>(object))
        return new PictureAccessible(picture);
    if (auto* label = qobject_cast<ClassicLabel*>(object))
        return new LabelAccessible(label);
    if (auto* frame = qobject_cast<CaptionFrame*>(object))
        return new FrameAccessible(frame);
    if (auto* box = qobject_cast<TextBox*>(object))
        return new TextBoxAccessible(box);
    if (auto* window = qobject_cast<QWidget*>(object); window && window->isWindow()) {
        const QVariant role = window->property(kWindowRoleProperty);
        if (role.isValid())
            return new WindowAccessible(window, role.toInt() == int(WindowRole::Dialog) ? QAccessible::Dialog
                                                                                       : QAccessible::Window);
    }
    return nullptr;
}

// An AT-SPI event of the control, sent on Qt's own connection to the
// accessibility bus ("a11y"): from the program, as all its events are, for
// the object path Qt gives the control. With no screen reader about, Qt's
// accessibility is not active and nothing is sent: merely asking for the
// connection would start Qt's D-Bus thread.
void sendObjectEvent(QWidget* control, const QString& member, const QString& kind, int detail,
                     const QVariant& data)
{
    if (!QAccessible::isActive())
        return;
    QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (!bus.isConnected() || !iface)
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage change = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
    change << kind << detail << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap();
    bus.send(change);
}

// Qt 6.4 sends a change of name with the changed object where AT-SPI wants
// the new name, and Orca 43 fails on it ("bad content sent to speak()"), so
// the name is sent again, as text. A Qt that sends the name right would do
// no harm: Orca passes over a change to the name it already has.
void sendNameAsText(QWidget* control)
{
    if (QAccessibleInterface* iface = QAccessible::isActive() ? QAccessible::queryAccessibleInterface(control) : nullptr)
        sendObjectEvent(control, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"), 0,
                        iface->text(QAccessible::Name));
}

// Gives the control back its own accessible name once it loses the focus;
// spoken is the name a screen reader heard before the first announcement.
class NameRestorer : public QObject {
public:
    NameRestorer(QWidget* control, QString spoken)
        : QObject(control), name_(control->accessibleName()), spoken_(std::move(spoken))
    {
        control->installEventFilter(this);
    }

    const QString& spoken() const { return spoken_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            // Only Qt's own event: sent as text, Orca, whose focus is still
            // on the control, would say the restored name.
            static_cast<QWidget*>(watched)->setAccessibleName(name_);
            deleteLater();
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    QString name_;
    QString spoken_;
};

// The update handler that takeFocusQuietly stands in for: none, where Qt
// hands its updates to the platform's bridge (AT-SPI).
QAccessible::UpdateHandler qtUpdate = nullptr;

void withholdTextSelection(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::TextSelectionChanged || event->type() == QAccessible::TextCaretMoved)
        return;
    if (qtUpdate) {
        qtUpdate(event);
        return;
    }
    // Qt hands an update to its platform bridge only while no handler is
    // installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&withholdTextSelection);
}

} // namespace

void takeFocusQuietly(const std::function<void()>& takeFocus)
{
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&withholdTextSelection);
    // Within another control's quiet focus, whose end puts Qt's back.
    if (previous == &withholdTextSelection) {
        takeFocus();
        return;
    }
    qtUpdate = previous;
    takeFocus();
    QAccessible::installUpdateHandler(qtUpdate);
    qtUpdate = nullptr;
}

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void setWindowRole(QWidget* window, WindowRole role)
{
    window->setProperty(kWindowRoleProperty, int(role));
}

// Qt 6.4 tells AT-SPI of no change of the busy state, so the program sends
// it, as it sends a name (sendNameAsText).
void setWindowBusy(QWidget* window, bool busy)
{
    if (window->property(kWindowBusyProperty).toBool() == busy)
        return;
    window->setProperty(kWindowBusyProperty, busy);
    sendObjectEvent(window, QStringLiteral("StateChanged"), QStringLiteral("busy"), busy ? 1 : 0, 0);
}

void announceThroughFocus(QWidget* control, const QString& message)
{
    if (!control->hasFocus())
        return;
    // By its C++ type: NameRestorer has no meta-object of its own, so
    // findChild would take any child for one (a line edit's has several).
    NameRestorer* restorer = nullptr;
    for (QObject* child : control->children())
        if ((restorer = dynamic_cast<NameRestorer*>(child)))
            break;
    if (!restorer) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        restorer = new NameRestorer(control, iface ? iface->text(QAccessible::Name) : control->accessibleName());
    }
    // Orca passes over a name the control already has, so a message said
    // again right after itself ends in a space, which is not heard.
    QString name = restorer->spoken() + QStringLiteral(": ") + message;
    if (name == control->accessibleName())
        name += u' ';
    control->setAccessibleName(name);
    sendNameAsText(control);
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
