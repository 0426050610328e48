// The yardstick of the start-up benchmark: a Qt program that shows a main window
// with an MDI area and nothing else, measured the same way as the program.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "StartupProbe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    window.showMaximized();
    StartupProbe::ArmIfRequested();
    return QApplication::exec();
}
