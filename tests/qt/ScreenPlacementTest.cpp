// Where a frame goes on a screen: centred where it fits, moved as little as
// needed to lie whole on the screen, and at the top left along a side where
// the screen is too small for it.

#include "platform/qt/ScreenPlacement.h"

#include <QTest>

using kelvaro::placedOnScreen;

class ScreenPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void theFrameLiesOnTheScreenWhereItFits_data();
    void theFrameLiesOnTheScreenWhereItFits();
};

void ScreenPlacementTest::theFrameLiesOnTheScreenWhereItFits_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QPoint>("expected");
    // The main window's frame is about 640 x 480 with its menu bar.
    const QSize window(640, 480);
    QTest::newRow("centred on a large screen")
        << window << QRect(0, 0, 1024, 768) << QPoint(512, 384) << QPoint(192, 144);
    QTest::newRow("a screen of exactly its size")
        << window << QRect(0, 0, 640, 480) << QPoint(320, 240) << QPoint(0, 0);
    QTest::newRow("too small both ways: the top left")
        << window << QRect(0, 0, 320, 240) << QPoint(160, 120) << QPoint(0, 0);
    QTest::newRow("a panel above the free area")
        << window << QRect(0, 40, 800, 460) << QPoint(400, 270) << QPoint(80, 40);
    QTest::newRow("too low but wide enough")
        << window << QRect(0, 0, 1024, 400) << QPoint(512, 200) << QPoint(192, 0);
    QTest::newRow("a second screen to the right")
        << window << QRect(1920, 0, 512, 1080) << QPoint(2176, 540) << QPoint(1920, 300);
    QTest::newRow("a centre off the free area")
        << QSize(300, 200) << QRect(0, 0, 1024, 768) << QPoint(1000, 10) << QPoint(724, 0);
}

void ScreenPlacementTest::theFrameLiesOnTheScreenWhereItFits()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, centre);
    QFETCH(QPoint, expected);
    const QPoint placed = placedOnScreen(frame, centre, area);
    QCOMPARE(placed, expected);
    if (frame.width() <= area.width() && frame.height() <= area.height())
        QVERIFY(area.contains(QRect(placed, frame)));
}

QTEST_GUILESS_MAIN(ScreenPlacementTest)
#include "ScreenPlacementTest.moc"
