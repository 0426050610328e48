#pragma once
// Parameter documents end to end, the real program against drives of the sample
// library on the simulated bus: the fixture and functions of the tests of new,
// opened, saved, restored and compared documents and of the download
// differences (ParameterDocumentsTest.cpp and its siblings).
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "AppTexts.h"
#include "CBrowserCommands.h"
#include "CBrowserUi.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CCompareParametersDlg.h"
#include "CCompareResultsDlg.h"
#include "CDiffListCombo.h"
#include "CDownloadDiffDlg.h"
#include "CMDIChildWnd.h"
#include "CSAPDriveModel.h"
#include "ServiceWire.h"
#include "CNewParameterDocDlg.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CRestoreParametersDlg.h"
#include "CRegisterMapLoader.h"
#include "CTarget.h"
#include "OnlineFixture.h"
#include "QtText.h"

namespace paramdocs {

using namespace online;

constexpr WORD kUnknownModel = 6;   // a register drive of a model without definition file
inline const CString kOtherFamilyFile = CString::FromUtf8(PVN_DRIVES_DIR) + L"/GVR612-120_EUR_400V_Speed_Industrial_En.par";

// Every parameter of the document's set by register, with its display text.
using Values = std::map<WORD, CString>;

inline Values ValuesOf(CDriveDoc* document) {
    Values values;
    std::function<void(CParameterSet*)> walk = [&](CParameterSet* node) {
        if (auto* parameter = dynamic_cast<CParameter*>(node)) {
            values[parameter->GetRegister()] = parameter->GetStringValue();
            return;
        }
        if (const CParameterSetList* children = node ? node->GetChildren() : nullptr)
            for (const auto& child : *children) walk(child.get());
    };
    walk(document ? document->GetParameterSet() : nullptr);
    return values;
}

// The texts of a file cut off inside the given line, and of a download after
// which the drive holds so many of the values it takes.
inline CString CutOffText(const CString& path, int line) {
    CString text = AppTexts::LoadReplaced(13081, L"REPLACE_LINE", CString::FormatC(L"%d", line));
    text.Replace(L"REPLACE", path);
    return text;
}

inline CString DownloadedText(std::size_t written, std::size_t ofDrive) {
    CString text = AppTexts::LoadReplaced(13085, L"REPLACE_WRITTEN", CString::FormatC(L"%zu", written));
    text.Replace(L"REPLACE_TOTAL", CString::FormatC(L"%zu", ofDrive));
    return text;
}

// The parameter lines of a file's text: those of nine or more separators.
inline std::size_t ParameterLines(const std::string& text) {
    std::size_t count = 0, start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        count += std::count(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end), ';') >= 9;
        start = end + 1;
    }
    return count;
}

// What a box the program shows looked like, shown by the real prompt service
// over the main window while the scripted one records it.
struct ShownBox {
    QSize size;
    bool okInside = false;
    QString text;
};

// Runs show (which opens a modal box), looks at the box once it is up, saves
// a picture of the main window with the box over it, and closes the box.
inline ShownBox ShowForReal(QWidget* mainWindow, const std::string& picture, const std::function<void()>& show) {
    ShownBox seen;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return;
        look.stop();
        seen.size = box->frameGeometry().size();
        const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
        seen.okInside = !buttons.isEmpty() && std::all_of(buttons.begin(), buttons.end(), [box](QAbstractButton* b) {
            return !b->isVisible() || box->rect().contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size()));
        });
        if (auto* report = box->findChild<QPlainTextEdit*>("ReportText")) seen.text = report->toPlainText();
        else if (auto* message = qobject_cast<QMessageBox*>(box)) seen.text = message->text();
        guitest::SaveScreenSnapshot(mainWindow, picture);
        box->close();
    });
    look.start();
    show();
    return seen;
}

class ParameterDocuments : public OnlineFixture {
protected:
    // The simulator outlives this part of the fixture: its drives stop telling first.
    ~ParameterDocuments() override {
        if (CSimulatedDrive* drive = m_simulator.Drive(kRegisterAC)) drive->SetWriteObserver({});
    }
    CBrowserListView* View(CDriveDoc* document) const {
        for (CView* view : document->GetViews())
            if (auto* browser = dynamic_cast<CBrowserListView*>(view)) return browser;
        return nullptr;
    }
    CParameter* Parameter(CDriveDoc* document, const wchar_t* registerText) const {
        return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(
            dynamic_cast<CParameterGroup*>(document->GetParameterSet()), registerText));
    }
    // New Offline Drive as the user gives it: the model row and version row picked, OK.
    CDriveDoc* NewOfflineDrive(const QString& model, int versionRow = 0) {
        m_prompt->QueueDialog([model, versionRow](QDialog& shown) {
            auto& dialog = dynamic_cast<CNewParameterDocDlg&>(shown);
            const QList<QListWidgetItem*> rows = dialog.ModelList()->findItems(model, Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            rows[0]->setSelected(true);
            dialog.VersionList()->setCurrentRow(versionRow);
            dialog.OkButton()->click();
        });
        Frame().RouteCommand(Cmd::NewOfflineDrive);
        guitest::ProcessEvents();
        return Frame().GetActiveDriveDoc();
    }
    // Types the text into the Value cell of the parameter's row (a list's entry is
    // picked) and ends the edit with Enter.
    void EditInPlace(CDriveDoc* document, const wchar_t* registerText, const QString& typed) {
        CBrowserListView* view = View(document);
        ASSERT_NE(view, nullptr);
        CParameter* parameter = Parameter(document, registerText);
        ASSERT_NE(parameter, nullptr);
        int row = view->Model().FindRow(parameter);
        if (row < 0) {
            const int groupRow = view->Model().FindRow(parameter->GetParent());
            ASSERT_GE(groupRow, 0);
            view->ExpandGroup(groupRow);
            row = view->Model().FindRow(parameter);
        }
        ASSERT_GE(row, 0);
        view->setFocus();
        view->DeselectAll();
        view->SelectAndFocusRow(row);
        QTest::keyClick(view, Qt::Key_Return);
        CBrowserValueCombo* editor = view->GetEditor();
        ASSERT_NE(editor, nullptr);
        if (QLineEdit* edit = editor->lineEdit()) {
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        } else {
            editor->setCurrentText(typed);
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view, Qt::Key_Return);
        guitest::ProcessEvents();
    }
    // An offline MVR612 document with two values changed, saved to the path and closed.
    void SaveEditedOfflineDrive(const CString& path) {
        CDriveDoc* document = NewOfflineDrive(QStringLiteral("MVR612"));
        ASSERT_NE(document, nullptr);
        EditInPlace(document, L"1202", QStringLiteral("7.5"));
        EditInPlace(document, L"2204", QStringLiteral("SLOW S CURVE"));
        m_prompt->QueueFile(path);
        Frame().RouteCommand(Cmd::FileSaveAs);
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
    std::uint16_t DriveValue(WORD node, WORD reg) { return m_simulator.Drive(node)->Value(reg).value_or(0xFFFF); }
    // The parameter writes the register drive receives from now on.
    void RecordWrites(WORD node) {
        m_simulator.Drive(node)->SetWriteObserver([this](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
            // The watchdog and the service registers are the control panel's, not the parameters'.
            if (reg < 100 || reg == 6308) return;
            std::lock_guard lock(m_writesLock);
            m_writes.emplace_back(reg, value);
            if (refused == 0) m_taken.insert(reg);
        });
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Writes() {
        std::lock_guard lock(m_writesLock);
        return m_writes;
    }
    // The registers whose writes the drive took since the last call, and forgets them.
    std::set<std::uint16_t> TakeTakenRegisters() {
        std::lock_guard lock(m_writesLock);
        return std::exchange(m_taken, {});
    }
    // The online document that replaced the one a file was downloaded into.
    // The identification is posted, so the old document's window is still the
    // active one here; its going tells the new document apart even where the
    // new one takes the old one's memory.
    CDriveDoc* ReidentifiedDocument(CDriveDoc* before) {
        const QPointer<QMdiSubWindow> oldWindow(Frame().MDIGetActive());
        CDriveDoc* after = nullptr;
        guitest::PollUntil([&] {
            const std::vector<CDocument*> documents = Documents();
            after = documents.size() == 1 ? dynamic_cast<CDriveDoc*>(documents[0]) : nullptr;
            return after && (after != before || oldWindow.isNull()) && after->IsOnline();
        });
        return after;
    }
    CString File(const char* name) const { return CString::FromUtf8(m_settings.File(name)); }

    std::mutex m_writesLock;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_writes;
    std::set<std::uint16_t> m_taken;
};

} // namespace paramdocs
