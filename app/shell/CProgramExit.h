#pragma once
// What ending the program asks and does before the documents close, in two
// steps so that no answer that keeps the program open comes after anything
// that cannot be taken back:
//   Ask:      every drive in local control (whether it may go to remote control,
//             and for a running one whether to stop it first) and every monitor
//             with a trace no file holds (recording, or ended by Stop, its stop
//             condition or an outage that took the document offline), with the
//             trace's file chosen. Nothing is done to a drive.
//   CarryOut: the chosen traces are saved (a recording ends first), then each
//             drive is stopped when the user asked for it and changed to remote
//             control, and every monitor of the online documents stops. A drive
//             that stays in local control and running is named and the user may
//             still keep the program (only what the drive itself refused is
//             then left as it was).
// The caller asks its own questions (the framework's save questions) between
// the two. Questions let events through: documents that closed meanwhile are
// left out, a drive is re-read before it is used. UI thread only.
//
// Re-identifying a drive closes its document as exit does, so it asks and
// does the same, in words of its own (Reidentify).
#include <functional>
#include <vector>

#include "CDriveDoc.h"
#include "LeaveLocalQuestion.h"

class CMonitorController;
class CTarget;
class IUserPrompt;

class CProgramExit {
public:
    // The monitor logic of a document's monitor window; null without one.
    using MonitorOf = std::function<CMonitorController*(CDriveDoc&)>;

    // The words of the questions: a drive in local control, a trace recording or
    // stopped, and a drive that stayed running in local control.
    struct Texts {
        LeaveLocalQuestion::Texts drive;
        UINT traceRecording = 0;
        UINT traceStopped = 0;
        UINT stillRunning = 0;
    };
    static Texts Exit();
    static Texts Reidentify();

    CProgramExit(IUserPrompt& prompt, const std::vector<CDriveDoc*>& documents, MonitorOf monitorOf,
                 Texts texts = Exit());

    // False when the user keeps the program.
    bool Ask();
    // False when the program stays: a trace could not be saved, or the user keeps
    // a drive that stayed in local control and running.
    bool CarryOut();
    // The traces alone, for a step that closes the monitor windows but leaves the
    // drives as they are (a parameter file loaded online replaces the drive's
    // tree): asked (false when the user keeps everything), then saved (false
    // when one could not be).
    bool AskAboutTraces();
    bool SaveChosenTraces();

private:
    // The words of a drive that stopped while a question about it was open.
    static constexpr UINT kDriveStopped = 14140;

    struct Document {
        CDriveDoc::OpenWatch watch;
        bool handOver = false;    // the drive goes to remote control
        bool stopFirst = false;   // and is stopped before
        bool saveTrace = false;
    };

    bool AskAboutDrive(Document& document);
    // A drive that stayed in local control and running: whether the user lets
    // it go all the same (true also once it stopped meanwhile).
    bool AgreedToLeaveRunning(CTarget& drive, const CString& title);
    bool AskAboutTrace(Document& document);

    IUserPrompt& m_prompt;
    MonitorOf m_monitorOf;
    Texts m_texts;
    std::vector<Document> m_documents;
};
