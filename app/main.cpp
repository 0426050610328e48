// pvn2: the application object runs start-up, the event loop and the exit.
#include <QApplication>

#include "CMainApp.h"
#include "StartupProbe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CMainApp app;
    StartupProbe::ArmIfRequested();
    return app.Run();
}
