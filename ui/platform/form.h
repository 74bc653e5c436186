// A top-level window with a tool-window frame (a small caption bar with a
// close box only), a fixed client size and no taskbar entry of its own.
// Closing it ends the program when it is the application's main form.
// Positions and sizes are given for a 13 pixel text line and scale with
// the line height of the form's font; they are screen pixels, as the
// application keeps Qt's own scaling off.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

namespace platform {

class TForm : public QWidget {
public:
    // Text line height that designed positions and sizes are meant for.
    static constexpr int kDesignLineHeight = 13;

    explicit TForm(QWidget* parent = nullptr);

    // "MS Sans Serif" with an 11 pixel character height at 96 pixels per
    // inch (scaled with the screen's resolution), or a sans serif face of
    // that height where it is missing.
    static QFont DesignFont(int dotsPerInch, bool bold = false);

    // A designed rectangle in the form's current scale.
    QRect Scaled(const QRect& designed) const;
    int Scaled(int designed) const;

    // Outer top-left corner on the screen (not scaled) and client size
    // (scaled); the user cannot resize the window.
    void SetDesignedBounds(const QPoint& outerTopLeft, const QSize& client);

private:
    int lineHeight_ = kDesignLineHeight;
};

}  // namespace platform
