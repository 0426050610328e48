// pvn2: the application object runs start-up, the event loop and the exit.
#include <QApplication>

#include "CFontConfigReader.h"
#include "CMainApp.h"
#include "CShellStyle.h"
#include "HeapSetup.h"
#include "StartupProbe.h"

// Font configuration keeps caches for the whole process that the leak checker of
// sanitizer builds would report at exit (the test builds run the program itself).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

int main(int argc, char** argv) {
    pvn::SetUpHeap();   // before the first thread
    const CFontConfigReader fonts;
    QApplication application(argc, argv);
    QApplication::setStyle(new CShellStyle(QApplication::style()));
    CMainApp app;
    StartupProbe::ArmIfRequested();
    return app.Run();
}
