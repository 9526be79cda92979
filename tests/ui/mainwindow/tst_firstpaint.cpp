// Work held back until a window's first paint (the main window prepares TLS so): not before the window
// has painted, once after it, never again, and not at all for a window gone before the work's turn.
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include "support/ui/UiTestMain.h"
#include "ui/mainwindow/FirstPaint.h"

namespace {

class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class FirstPaintTest final : public QObject
{
    Q_OBJECT
private slots:
    void runsOnceAfterTheFirstPaint()
    {
        QWidget window;
        window.resize(200, 100);
        PaintCounter paints(window);
        int runs = 0;
        int paintsBefore = -1;
        runAfterFirstPaint(window, [&] {
            ++runs;
            paintsBefore = paints.paints;
        });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsBefore >= 1);

        // Later paints run nothing.
        const int painted = paints.paints;
        window.update();
        QTRY_VERIFY(paints.paints > painted);
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void nothingForAWindowGoneBeforeItsTurn()
    {
        int runs = 0;
        auto* window = new QWidget;
        runAfterFirstPaint(*window, [&] { ++runs; });
        QPaintEvent paint(QRect(0, 0, 1, 1));
        QCoreApplication::sendEvent(window, &paint);
        delete window; // painted, but gone before the event loop came round to the work
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
    }
};

VANTREL_UI_TEST_MAIN(FirstPaintTest)
#include "tst_firstpaint.moc"
