/*
 * Builds a fixed-size tool window whose layout follows its font. The constructor sets the font and
 * measures its line height once; Scaled() multiplies designed values by that height over 13. A
 * later font change leaves the scale as it was.
 */
#include "ui/platform/form.h"

#include <QFontMetrics>
#include <QPalette>

#include <cmath>

namespace platform {

namespace {
constexpr int kDesignDotsPerInch = 96;
constexpr int kDesignPixelSize = 11;
constexpr char kDesignFamily[] = "MS Sans Serif";
}  // namespace

QFont TForm::DesignFont(int dotsPerInch, bool bold) {
    // Repeated calls are harmless: Qt skips substitutes already listed.
    QFont::insertSubstitutions(kDesignFamily,
                               {"Microsoft Sans Serif", "DejaVu Sans Condensed", "DejaVu Sans"});
    QFont font(kDesignFamily);
    font.setStyleHint(QFont::SansSerif);
    // At 120 dots per inch, 11 * 120 / 96 = 13.75 gives 14 pixels.
    font.setPixelSize(static_cast<int>(
        std::lround(static_cast<double>(kDesignPixelSize) * dotsPerInch / kDesignDotsPerInch)));
    font.setBold(bold);
    return font;
}

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    // A tool window does not end the program when closed unless told to.
    setAttribute(Qt::WA_QuitOnClose, true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(DesignFont(logicalDpiY()));
    lineHeight_ = QFontMetrics(font()).height();
}

int TForm::Scaled(int designed) const {
    // Rounded to nearest, halves away from zero.
    return static_cast<int>(
        std::lround(static_cast<double>(designed) * lineHeight_ / kDesignLineHeight));
}

QRect TForm::Scaled(const QRect& designed) const {
    // Size is rounded apart from position, so edges can shift by a pixel: with a 16 pixel line,
    // left 3 and width 3 each become 4.
    return {Scaled(designed.left()), Scaled(designed.top()), Scaled(designed.width()),
            Scaled(designed.height())};
}

void TForm::SetDesignedBounds(const QPoint& outerTopLeft, const QSize& client) {
    setFixedSize(Scaled(client.width()), Scaled(client.height()));
    move(outerTopLeft);
}

}  // namespace platform
