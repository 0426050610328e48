// A helper program for the watchdog test: the real program's application object
// over the settings folder given, which opens the drive on the bus online, takes
// local control of it, writes "local" to its output and then runs until it is
// killed. Questions are answered as a box does when nobody is there.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CDriveDoc.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "CTarget.h"
#include "CommandIds.h"
#include "ScriptedPrompt.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    if (argc < 2) return 2;
    CMainApp app(std::make_unique<ScriptedPrompt>(), CString::FromUtf8(argv[1]));
    if (!app.InitInstance()) return 3;
    CMainFrame* frame = app.GetMainFrame();
    frame->RouteCommand(Cmd::FileNew);
    CDriveDoc* document = frame->GetActiveDriveDoc();
    if (!document || !document->IsOnline()) return 4;
    frame->RouteCommand(Cmd::LocalMode);
    QTimer told;
    QObject::connect(&told, &QTimer::timeout, [&] {
        if (!document->GetTarget()->IsLocal()) return;
        std::printf("local\n");
        std::fflush(stdout);
        told.stop();
    });
    told.start(20);
    return qt.exec();
}
