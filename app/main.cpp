// pvn2: the application object runs start-up, the event loop and the exit.
#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <thread>

#include "CMainApp.h"
#include "CShellStyle.h"
#include "StartupProbe.h"

int main(int argc, char** argv) {
    // Reading the system's font configuration takes a few milliseconds; it runs
    // beside the start-up until the first window asks for a font.
    std::thread fonts([] { FcInit(); });
    int result = 0;
    {
        QApplication application(argc, argv);
        QApplication::setStyle(new CShellStyle);
        CMainApp app;
        StartupProbe::ArmIfRequested();
        result = app.Run();
        fonts.join();
    }
    return result;
}
