#pragma once

#include <QPointer>

#include <functional>
#include <QWidget>

namespace quorvel::platform {

enum class BorderStyle { Sizable, FixedSingle };

// A top-level window as the classic system makes one: caption, icon,
// minimize and close boxes but never a maximize box; a fixed single border
// cannot be resized. The size is the client area in twips.
void setUpTopLevel(QWidget* window, BorderStyle border, int clientWidthTwips, int clientHeightTwips);

// Centres the window on the screen it will appear on.
void centreOnScreen(QWidget* window);

// Runs the function once, right after the window's first paint: for work
// the user should not have to wait for before seeing the window.
void afterFirstPaint(QWidget* window, std::function<void()> function);

// A window that is loaded at most once at a time: load() builds it and runs
// its load step, which shows it, when it is not loaded, and otherwise does
// nothing at all (it neither shows, restores nor raises it). Closing the
// window unloads it.
template <class Window> class LoadOnceWindow {
public:
    Window* load()
    {
        // Closing unloads a window at once, though Qt deletes it only when
        // the event loop next comes round; a load before then must not find
        // it still there. Nothing but closing hides these windows.
        if (window_ && window_->isHidden())
            delete window_.data();
        if (!window_) {
            window_ = new Window();
            window_->setAttribute(Qt::WA_DeleteOnClose);
            window_->load();
        }
        return window_;
    }

private:
    QPointer<Window> window_;
};

} // namespace quorvel::platform
