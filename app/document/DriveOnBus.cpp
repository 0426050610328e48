/*
 * Connects the document code to the bus scan, the drive just built and the reading of its
 * parameter groups. The functions keep no state of their own: settings, frame and prompt come from
 * the program context at each call. Failures gather in the shared error storage, which the upload
 * checks after each group it reads.
 */
#include "DriveOnBus.h"

#include "AppTexts.h"
#include "BrowserLazyTree.h"
#include "CAppSettings.h"
#include "CBrowserUi.h"
#include "CBusScan.h"
#include "CCommunicationFacade.h"
#include "CErrorStorage.h"
#include "CParameter.h"
#include "CParameterSet.h"
#include "CTargetDirector.h"
#include "CWinApp.h"
#include "DocumentTexts.h"
#include "IMainFrame.h"
#include "IUserPrompt.h"
#include "ProgramContext.h"

namespace DriveOnBus {

namespace {
using namespace DocumentText;

using programcontext::Frame;
using programcontext::Prompt;
} // namespace

// Without a director or the program's settings no scan is started and the result is false.
bool ScanBus(CTargetDirector* director, CBusSettings* settings, bool silent) {
    CAppSettings* store = programcontext::Settings();
    if (!director || !store) return false;
    return CBusScan::Run(*director, CBusScan::Phases(*store, settings), silent, Prompt());
}

bool CheckLargeDrive(CTargetDirector* director) {
    if (!director) return false;
    if (director->IsUnsupportedLargeDriveApplication()) {
        const CString question = AppTexts::LoadReplaced(kUnsupportedLargeDrive, L"REPLACE", AppTexts::Load(kVersion));
        // An answer other than Yes ends here, before the communication listener is set. A drive
        // that passes gets the frame's listener only if it is a large one, or null when there is
        // no frame.
        if (Prompt().Ask(question, pvn::MB_YESNO | pvn::MB_ICONWARNING) != pvn::IDYES)
            return false;
    }
    if (director->IsLargeDrive()) CCommunicationFacade::PLSetCommunicationEventListener(Frame() ? Frame()->GetCommunicationEventListener() : nullptr);
    if (IMainFrame* frame = Frame()) frame->ShowReportedErrors();
    return true;
}

// A set whose child list is missing fails, while an empty list succeeds.
bool UploadAllParameters(CParameterSet* root) {
    if (!root) return true;
    const CParameterSetList* groups = root->GetChildren();
    if (!groups) return false;
    CBrowserUi& ui = CBrowserUi::Current();
    auto box = ui.ShowWaitBox(AppTexts::Load(kUploadingParameters));
    auto failed = [&ui] {
        CErrorStorage::AddError(AppTexts::Load(kUploadError));
        ui.ShowReportedErrors();
        return false;
    };
    auto readValueLists = [](const CParameterSetList* children) {
        if (!children) return;
        for (const auto& child : *children)
            browser::EnsureValueListInitialized(dynamic_cast<CParameter*>(child.get()), true);
    };
    bool result = true;
    for (std::size_t i = 0; result && i < groups->size(); ++i) {
        CParameterSet* group = (*groups)[i].get();
        // A group whose parameters exist already is uploaded again; one without them goes through
        // EnsureGroupInitialized below instead.
        if (group->IsChildrenInitialized()) {
            if (!group->DoUpload()) {
                group->GetLastError(1);
                result = false;
            }
            // The error storage is asked as well as the return value, so an error recorded during
            // an upload that returned true still ends the loop.
            if (CErrorStorage::IsError()) result = failed();
            readValueLists(browser::EnsureGroupInitialized(group, true));
            continue;
        }
        const CParameterSetList* children = browser::EnsureGroupInitialized(group, true);
        browser::SetCurrentGroupName(group->GetIndex() + L" - " + group->GetName());
        readValueLists(children);
        if (CErrorStorage::IsError()) result = failed();
        if (!children) result = false;
    }
    // Failures set result instead of returning from the loop, so the group name is cleared on that
    // path too.
    browser::SetCurrentGroupName(CString());
    return result;
}

} // namespace DriveOnBus
