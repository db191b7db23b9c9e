/*
 * Sets the application's style, palette and font in one call. Each palette role is looked up as a
 * scheme entry through classicColour, so the colours come from its fixed table and not from the
 * desktop.
 */
#include "platform/classic_look.h"

#include "platform/classic_style.h"
#include "platform/colours.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QPalette>

namespace quorvel::platform {

void applyClassicLook(QApplication& app)
{
    // The application takes ownership of the style, so nothing here deletes it.
    app.setStyle(new ClassicStyle());

    // For example, ButtonFace is 0x8000000F, which classicColour reads as entry 15, 0xC0C0C0.
    const auto c = [](std::uint32_t schemeEntry) { return classicColour(schemeEntry); };
    QPalette palette;
    // Inactive gets the same colours as Active, so a window, its selection included, keeps its
    // colours when it loses activation.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, c(scheme::ButtonFace));
        palette.setColor(group, QPalette::WindowText, c(scheme::WindowText));
        palette.setColor(group, QPalette::Base, c(scheme::Window));
        palette.setColor(group, QPalette::AlternateBase, c(scheme::Window));
        palette.setColor(group, QPalette::Text, c(scheme::WindowText));
        palette.setColor(group, QPalette::Button, c(scheme::ButtonFace));
        palette.setColor(group, QPalette::ButtonText, c(scheme::ButtonText));
        palette.setColor(group, QPalette::Light, c(scheme::ButtonHighlight));
        palette.setColor(group, QPalette::Midlight, c(scheme::Light3D));
        palette.setColor(group, QPalette::Mid, c(scheme::ButtonShadow));
        palette.setColor(group, QPalette::Dark, c(scheme::ButtonShadow));
        palette.setColor(group, QPalette::Shadow, c(scheme::DarkShadow3D));
        palette.setColor(group, QPalette::Highlight, c(scheme::Highlight));
        palette.setColor(group, QPalette::HighlightedText, c(scheme::HighlightText));
        palette.setColor(group, QPalette::ToolTipBase, c(scheme::TooltipBackground));
        palette.setColor(group, QPalette::ToolTipText, c(scheme::TooltipText));
        palette.setColor(group, QPalette::BrightText, c(scheme::Window));
        palette.setColor(group, QPalette::PlaceholderText, c(scheme::GreyText));
    }
    // These must follow the loop, which gives Disabled the ordinary black text too; run earlier,
    // the grey would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c(scheme::GreyText));
    palette.setColor(QPalette::Disabled, QPalette::Text, c(scheme::GreyText));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c(scheme::GreyText));
    // The application keeps a copy, so later changes to the local palette would have no effect.
    app.setPalette(palette);
    app.setFont(windowFont());
}

} // namespace quorvel::platform
