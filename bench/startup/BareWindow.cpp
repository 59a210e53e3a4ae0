// The yardstick for the start-up benchmark: a bare Qt 6 Widgets window of the
// game's size, with a menu bar, and linked with a sound library (Qt
// Multimedia, or the sound server's client library that the game links; the
// build keeps it even though nothing here calls it), so that the difference
// to the game is what the game itself does at start-up.
// With --tick it also runs a 100 ms timer that does nothing, as the game's
// does when nothing moves: the floor of the game's idle cost.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstring>

#include "game/SceneConstants.h"
#include "platform/qt/WindowGeometry.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    game->addAction(QStringLiteral("&New Game"));
    game->addAction(QStringLiteral("E&xit"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&Help Topics"));
    window.setCentralWidget(new QWidget(&window));
    window.resize(kelvaro::WindowGeometry::clientWidth,
        kelvaro::WindowGeometry::clientHeight + window.menuBar()->sizeHint().height());
    window.show();
    QTimer tick;
    if (argc > 1 && std::strcmp(argv[1], "--tick") == 0) {
        tick.setInterval(kelvaro::scene::timerIntervalMs);
        QObject::connect(&tick, &QTimer::timeout, &window, [] {});
        tick.start();
    }
    return QApplication::exec();
}
