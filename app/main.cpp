// pvn2: the application object runs start-up, the event loop and the exit.
#include <QApplication>

#include "CFontConfigReader.h"
#include "CMainApp.h"
#include "CShellStyle.h"
#include "StartupProbe.h"

int main(int argc, char** argv) {
    const CFontConfigReader fonts;
    QApplication application(argc, argv);
    QApplication::setStyle(new CShellStyle(QApplication::style()));
    CMainApp app;
    StartupProbe::ArmIfRequested();
    return app.Run();
}
