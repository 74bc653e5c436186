// The window at a screen resolution given by ORDERINGS_SCREEN_DPI (set by
// the test's registration, with QT_FONT_DPI offscreen or Xft.dpi on a
// desktop): the font follows the resolution, every position and size but
// the window's position scales by the new line height over 13, one unit is
// one screen pixel, and the panes' borders stay whole.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <memory>

#include "ui/Unit1.h"
#include "ui/platform/application.h"

namespace {

// Whether every pixel of the line from `from` by `step`, `count` long, is
// darker than the window's background, as a border line is and the pane's
// white inside or the background showing through is not.
bool IsWholeLine(const QImage& image, QPoint from, QPoint step, int count,
                 const QColor& background) {
    for (int i = 0; i < count; ++i) {
        const QPoint at = from + i * step;
        if (!image.rect().contains(at)) return false;
        if (image.pixelColor(at).lightness() >= background.lightness() - 16) return false;
    }
    return true;
}

// The window in screen pixels as the user sees it: read back from the X
// server on a desktop; elsewhere drawn as the window draws itself (the
// offscreen platform hands back only a part of a scaled window).
QImage Shown(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return window.screen()->grabWindow(window.winId()).toImage();
    return window.grab().toImage();
}

}  // namespace

class ScalingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;

    int Scaled(int designed) const {
        const int lineHeight = QFontMetrics(form_->font()).height();
        return static_cast<int>(std::lround(designed * lineHeight / 13.0));
    }

private slots:
    void init() {
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void fontFollowsTheResolution() {
        const int dpi = qEnvironmentVariableIntValue("ORDERINGS_SCREEN_DPI");
        QVERIFY2(dpi > 0, "ORDERINGS_SCREEN_DPI is not set");
        QCOMPARE(form_->logicalDpiY(), dpi);
        const int lineHeight = QFontMetrics(form_->font()).height();
        if (dpi == 96) {
            QCOMPARE(lineHeight, 13);
        } else {
            QVERIFY(lineHeight > 13);
        }
    }

    void oneUnitIsOneScreenPixel() { QCOMPARE(form_->devicePixelRatioF(), 1.0); }

    void windowScalesButStaysInPlace() {
        // In screen pixels; a window manager places the frame once the
        // window is mapped.
        const qreal ratio = form_->devicePixelRatioF();
        QTRY_COMPARE(form_->pos() * ratio, QPoint(497, 149));
        QCOMPARE(form_->size() * ratio, QSize(Scaled(487), Scaled(256)));
    }

    void partsScale_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("designed");
        QTest::newRow("MemoIn") << "MemoIn" << QRect(8, 22, 185, 161);
        QTest::newRow("MemoLog") << "MemoLog" << QRect(40, 190, 433, 58);
        QTest::newRow("BtnSave") << "BtnSave" << QRect(200, 134, 81, 49);
        QTest::newRow("Label3") << "Label3" << QRect(8, 190, 18, 13);
    }
    void partsScale() {
        QFETCH(QString, name);
        QFETCH(QRect, designed);
        auto* widget = form_->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->pos(), QPoint(Scaled(designed.left()), Scaled(designed.top())));
        QCOMPARE(widget->height(), Scaled(designed.height()));
        if (name != "Label3") QCOMPARE(widget->width(), Scaled(designed.width()));
    }

    void paneBordersAreWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("MemoIn") << "MemoIn";
        QTest::newRow("MemoOut") << "MemoOut";
        QTest::newRow("MemoLog") << "MemoLog";
    }
    void paneBordersAreWhole() {
        QFETCH(QString, name);
        auto* pane = form_->findChild<QWidget*>(name);
        QVERIFY(pane != nullptr);
        const QColor background = form_->palette().color(QPalette::Window);
        // The sides that are not one whole line of border colour in the
        // window as the screen shows it, corners left out; at a fractional
        // scale a line may land one pixel off.
        const auto brokenSides = [&] {
            const QImage shown = Shown(*form_);
            const qreal ratio = shown.width() / static_cast<qreal>(form_->width());
            const QRect edge((QPointF(pane->pos()) * ratio).toPoint(),
                             (QSizeF(pane->size()) * ratio).toSize());
            const auto wholeNear = [&](QPoint from, QPoint across, QPoint step, int count) {
                for (int offset = -1; offset <= 1; ++offset) {
                    if (IsWholeLine(shown, from + offset * across, step, count, background))
                        return true;
                }
                return false;
            };
            QStringList broken;
            if (!wholeNear(edge.topLeft() + QPoint(1, 0), {0, 1}, {1, 0}, edge.width() - 2))
                broken << "top";
            if (!wholeNear(edge.bottomLeft() + QPoint(1, 0), {0, 1}, {1, 0}, edge.width() - 2))
                broken << "bottom";
            if (!wholeNear(edge.topLeft() + QPoint(0, 1), {1, 0}, {0, 1}, edge.height() - 2))
                broken << "left";
            if (!wholeNear(edge.topRight() + QPoint(0, 1), {1, 0}, {0, 1}, edge.height() - 2))
                broken << "right";
            return broken;
        };
        // Until the first paint has reached the screen.
        QTRY_COMPARE(brokenSides(), QStringList());
    }
};

int main(int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    ScalingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scaling_test.moc"
