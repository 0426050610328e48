// The heavy profile's hands: values typed into the browser's in-place editor,
// Uploads of the open groups, values changed at the drive behind the program,
// and the running drive's monitors.
#include "SoakFixture.h"

namespace soak {

// Null when none of the document's views is the list; the callers check for it before they work
// the rows.
CBrowserListView* Soak::BrowserOf(CDriveDoc* document) const {
    for (CView* view : document->GetViews())
        if (auto* browser = dynamic_cast<CBrowserListView*>(view)) return browser;
    return nullptr;
}

// Takes up to three parameters from each group until three groups are open, so at most nine. Both
// lists are emptied first, and they hold plain pointers into the document's tree: after the tree
// is replaced they have to be picked again before use.
void Soak::PickTypedParameters(CDriveDoc* document) {
    m_parameters.clear();
    m_openGroups.clear();
    CBrowserListView* view = BrowserOf(document);
    auto* root = dynamic_cast<CParameterGroup*>(document->GetParameterSet());
    if (!view || !root || !root->GetChildren()) return;
    for (const auto& child : *root->GetChildren()) {
        if (m_openGroups.size() >= 3) break;
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        // A child that is no group, or has no row in the view, gives -1 and is passed over.
        const int row = group ? view->Model().FindRow(group) : -1;
        if (row < 0) continue;
        view->ExpandGroup(row);
        std::size_t taken = 0;
        if (const CParameterSetList* members = group->GetChildren())
            for (const auto& member : *members) {
                auto* parameter = dynamic_cast<CParameter*>(member.get());
                if (!parameter || taken >= 3 || !TypedByTheUser(*parameter)) continue;
                const WORD reg = parameter->GetRegister();
                m_simulator.Drive(kRegisterAC)->Define(reg, {0, 0, 0xFFFF, true});
                m_parameters.push_back(parameter);
                ++taken;
            }
        // A group that gave no parameter is closed again and does not count towards the three.
        if (taken > 0) m_openGroups.push_back(group);
        else view->CollapseGroup(view->Model().FindRow(group));
    }
}

// True means only that the value was typed and Return sent. Whether it was written is for the
// caller to find out, from the boxes shown and from the drive.
bool Soak::TypeInto(CBrowserListView* view, CParameter* parameter, const QString& typed) {
    int row = view->Model().FindRow(parameter);
    if (row < 0) {
        // The rows were built again (a reconnection, a reload of the tree) and
        // the group is closed: the user opens it first.
        const int group = view->Model().FindRow(parameter->GetParent());
        if (group < 0 || !view->ExpandGroup(group)) return false;
        ++m_groupsOpenedAgain;
        row = view->Model().FindRow(parameter);
        if (row < 0) return false;
    }
    view->setFocus();
    view->DeselectAll();
    view->SelectAndFocusRow(row);
    // Return on the focused row is what opens the in-place editor, so the row has to be selected
    // and the view focused before it.
    QTest::keyClick(view, Qt::Key_Return);
    CBrowserValueCombo* editor = view->GetEditor();
    if (!editor) return false;
    if (QLineEdit* edit = editor->lineEdit()) {
        // The keys must replace the old text: with 12 in the editor, typing 5 has to give 5 and
        // not 125.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    } else {
        editor->setCurrentText(typed);
    }
    // Return where the user typed: the application may have no focus widget
    // for a moment (a box that just closed), and a Return sent elsewhere
    // would leave the typed value in the open editor.
    QWidget* typedInto = editor->lineEdit() ? static_cast<QWidget*>(editor->lineEdit()) : editor;
    QTest::keyClick(typedInto, Qt::Key_Return);
    return true;
}

void Soak::EditAsTheUserDoes(CDriveDoc* document, std::mt19937& random) {
    CBrowserListView* view = BrowserOf(document);
    if (!view || m_parameters.empty()) return;
    CParameter* parameter = m_parameters[random() % m_parameters.size()];
    const long typed = RandomWholeNumber(*parameter, random);
    // The drive holds the raw value: 25 typed at a resolution of 10 is 250 in the register.
    const auto value = static_cast<WORD>(typed * parameter->GetResolution());
    // Both marks are taken before the typing. A box more afterwards means the user was told of a
    // failure, so the prompt's record must not be emptied in between; the drive's mark keeps
    // earlier writes of the same value from counting for this edit.
    const std::size_t boxesBefore = m_prompt->Entries().size();
    const std::uint64_t mark = m_driveWrites.Mark(parameter->GetRegister());
    ++m_editsTyped;
    if (!TypeInto(view, parameter, QString::number(typed))) {
        ++m_editorsNotOpened;
        return;
    }
    CountWrite(*document, *parameter, value, m_prompt->Entries().size() == boxesBefore, mark);
}

void Soak::CountWrite(CDriveDoc& document, CParameter& parameter, WORD value, bool done, std::uint64_t mark) {
    const WORD reg = parameter.GetRegister();
    const WORD held = DriveValue(reg);
    // Comparing the held value is not enough: if the drive held 40 already and 40 is typed, it
    // would match even with no write carried out. The count since the mark tells the two apart.
    if (done && !m_driveWrites.TakenSince(reg, value, mark)) {
        ++m_counts.writesDoneNotCarried;
        ADD_FAILURE() << "typed " << value << " into " << reg << ", reported done; the drive never carried it out";
    }
    // Noted before the value is judged, so that the history in the message below ends with this
    // write.
    Note(reg, "typed " + std::to_string(value) + (done ? ", written" : ", failed") + "; the drive holds " +
                  std::to_string(held) + ", the row " + std::to_string(parameter.GetValue()) +
                  (document.IsOnline() ? "" : ", offline"));
    if (done) {
        ++m_counts.writesDone;
        if (held != value) {
            ++m_counts.writesNotTaken;
            ADD_FAILURE() << "typed " << value << " into " << reg << ", no word; the row holds " << parameter.GetValue()
                          << ", the document is " << (document.IsOnline() ? "online" : "offline")
                          << ", the drive holds " << held << "; before it:\n"
                          << History(reg) << "the bus's last frames:\n"
                          << m_frames->Text();
        }
        return;
    }
    ++m_counts.writesFailed;
    // The user was told of a failure, yet the drive holds the value. With 300 at the drive and 250
    // in the row, the row counts as stale, unless the parameter is drive-dependent.
    if (held == value) {
        ++m_counts.writesFailedButTaken;
        if (parameter.GetValue() != value && !parameter.IsDriveDependent()) ++m_counts.takenShownStale;
    }
}

void Soak::UploadAsTheUserDoes(CDriveDoc* document, std::mt19937& random) {
    CBrowserListView* view = BrowserOf(document);
    if (!view || m_openGroups.empty()) return;
    CParameterGroup* group = m_openGroups[random() % m_openGroups.size()];
    const int row = view->Model().FindRow(group);
    if (row < 0) return;
    view->setFocus();
    view->DeselectAll();
    view->SelectAndFocusRow(row);
    // Changed just before the Upload, so that a row left at its old value shows up as a wrong
    // read.
    ChangeBehindTheProgram(group, random);
    const std::size_t boxesBefore = m_prompt->Entries().size();
    Frame().RouteCommand(Cmd::Upload);
    // One box makes the whole group a single failed read, and none of its values is checked.
    // Without a box, each picked parameter of the group counts as a read done, a wrong one
    // included.
    if (m_prompt->Entries().size() != boxesBefore) {
        ++m_counts.readsFailed;
        return;
    }
    for (CParameter* parameter : m_parameters) {
        if (parameter->GetParent() != group) continue;
        ++m_counts.readsDone;
        CheckUploaded(*parameter);
    }
}

void Soak::ChangeBehindTheProgram(CParameterGroup* group, std::mt19937& random) {
    std::vector<CParameter*> members;
    for (CParameter* parameter : m_parameters)
        if (parameter->GetParent() == group) members.push_back(parameter);
    if (members.empty()) return;
    CParameter& parameter = *members[random() % members.size()];
    const auto value = static_cast<WORD>(RandomWholeNumber(parameter, random) * parameter.GetResolution());
    m_simulator.Drive(kRegisterAC)->SetValue(parameter.GetRegister(), value);
    ++m_changedBehind;
    Note(parameter.GetRegister(), "changed at the drive to " + std::to_string(value) + ", then Upload of its group");
}

void Soak::CheckUploaded(CParameter& parameter) {
    const WORD reg = parameter.GetRegister();
    const WORD held = DriveValue(reg);
    if (parameter.GetValue() == held) {
        Note(reg, "Upload read " + std::to_string(held));
        return;
    }
    ++m_counts.readsWrong;
    ADD_FAILURE() << "upload of " << reg << " gave " << parameter.GetValue() << ", the drive holds " << held
                  << "; before it:\n"
                  << History(reg);
    // Noted after the message, whose history is to show only what came before this read.
    Note(reg, "Upload read " + std::to_string(parameter.GetValue()) + ", the drive held " + std::to_string(held));
}

// Meant to be called again and again: a new target is set up once, and later calls only start
// ended runs anew.
void Soak::KeepTheDriveRunningAndMonitored(CTarget* target) {
    if (!target) return;
    if (target != m_monitoredTarget) {
        m_monitoredTarget = target;
        m_monitors.clear();
        if (!target->IsLocal()) target->SetLocalMode();
        target->SetReference(250);
        target->Start();
        for (WORD reg : {CRegisterDriveControl::kAcFrequency, CRegisterDriveControl::kAcCurrent}) {
            CDriveMonitor* monitor = target->AddDriveMonitor();
            if (!monitor) continue;
            monitor->SetMonitorRegister(reg);
            monitor->SetMonitorInterval(100);
            // The listener is set before the start, so that nothing of the first run is missed.
            monitor->SetUpdateListener(&m_monitorCounter);
            monitor->StartMonitor();
            m_monitors.push_back(monitor);
        }
        return;
    }
    // The count of ended runs only is compared with the last one acted on: at 3 against 2 every
    // monitor is started and 3 is remembered, and the next call at 3 does nothing. It is read
    // once, so a run that ends during the restart is seen by the next call.
    const int ended = m_monitorCounter.runsEnded.load();
    if (ended > m_restartedRuns) {
        m_restartedRuns = ended;
        for (CDriveMonitor* monitor : m_monitors) monitor->StartMonitor();
    }
}

// The monitors hold a pointer to the fixture's counter, so each is stopped and then detached from
// it. With the target forgotten too, the next call of KeepTheDriveRunningAndMonitored sets up
// monitors again, even for the same target.
void Soak::ForgetMonitors() {
    for (CDriveMonitor* monitor : m_monitors) {
        monitor->StopMonitor();
        monitor->SetUpdateListener(nullptr);
    }
    m_monitors.clear();
    m_monitoredTarget = nullptr;
}

}   // namespace soak
