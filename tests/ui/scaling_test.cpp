// Under a font resolution other than the designed one the text line
// height changes, and every position and size but the window's position
// scales by the new line height over 13.
#include <QFontMetrics>
#include <QTest>

#include <cmath>
#include <memory>

#include "ui/Unit1.h"
#include "ui/platform/application.h"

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

    void lineHeightChanged() { QVERIFY(QFontMetrics(form_->font()).height() > 13); }

    void windowScalesButStaysInPlace() {
        QCOMPARE(form_->pos(), QPoint(497, 149));
        QCOMPARE(form_->size(), QSize(Scaled(487), Scaled(256)));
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
};

int main(int argc, char* argv[]) {
    platform::TApplication application(argc, argv);
    ScalingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scaling_test.moc"
