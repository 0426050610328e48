/*
 * Puts the printing questions to the user in modal Qt dialogs and turns the results into
 * message-box codes or an optional path. Each dialog lives on the stack and runs with exec, so the
 * caller waits until the user is done, while Qt goes on handling other events. The methods start
 * by asserting the user-interface thread, which has an effect only in builds with Qt's assertions
 * on.
 */
#include "QtPrintPrompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QThread>

#include "CFileDialog.h"

namespace {
QString ToQt(const CString& text) { return QString::fromStdWString(text.str()); }

// Dialogs belong to the user-interface thread.
void AssertUiThread() { Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread()); }

QMessageBox::Icon IconOf(UINT style) {
    // The icon sits in bits 4 to 7 of the style and the buttons in the low four, so Ask can pass
    // its whole button value here. A style without a known icon shows none.
    switch (style & 0xF0) {
        case pvn::MB_ICONERROR: return QMessageBox::Critical;
        case pvn::MB_ICONQUESTION: return QMessageBox::Question;
        case pvn::MB_ICONWARNING: return QMessageBox::Warning;
        case pvn::MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}
} // namespace

int QtPrintPrompt::Ask(const CString& text, UINT buttons, int defaultButton) {
    AssertUiThread();
    QMessageBox box(IconOf(buttons), QString(), ToQt(text), QMessageBox::NoButton, m_parent);
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    // Order matters: the last entry is the answer when exec returns a button that is not listed,
    // so No or Cancel must stay last where there is one.
    std::vector<Choice> choices;
    switch (buttons & 0x0F) {
        case pvn::MB_YESNO: choices = {{QMessageBox::Yes, pvn::IDYES}, {QMessageBox::No, pvn::IDNO}}; break;
        case pvn::MB_YESNOCANCEL:
            choices = {{QMessageBox::Yes, pvn::IDYES}, {QMessageBox::No, pvn::IDNO}, {QMessageBox::Cancel, pvn::IDCANCEL}};
            break;
        case pvn::MB_OKCANCEL: choices = {{QMessageBox::Ok, pvn::IDOK}, {QMessageBox::Cancel, pvn::IDCANCEL}}; break;
        default: choices = {{QMessageBox::Ok, pvn::IDOK}}; break;
    }
    for (const Choice& choice : choices) {
        box.addButton(choice.button);
        // A defaultButton that matches none of the choices sets nothing, and Qt then picks the
        // default itself.
        if (choice.answer == defaultButton) box.setDefaultButton(choice.button);
    }
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& choice : choices)
        if (choice.button == pressed) return choice.answer;
    return choices.back().answer;   // closed without a choice: the last button, as Escape does
}

void QtPrintPrompt::Tell(const CString& text, UINT icon) {
    AssertUiThread();
    QMessageBox box(IconOf(icon), QString(), ToQt(text), QMessageBox::Ok, m_parent);
    box.exec();
}

std::optional<CString> QtPrintPrompt::ChooseFile(bool save, const CString& caption, const CString& filter,
                                                 const CString& name) {
    AssertUiThread();
    CFileDialog dialog(m_parent, ToQt(caption), ToQt(name), ToQt(filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening insists on an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The name can also be a folder, which is not preselected as if it were the file.
    if (!name.IsEmpty() && !QFileInfo(ToQt(name)).isDir()) dialog.selectFile(ToQt(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty()) return std::nullopt;
    return CString(path.toStdWString());
}

int QtPrintPrompt::ShowPrintDialog(GPrintDialog& dialog) {
    AssertUiThread();
    // Without a printer the caller gets the same answer as when the user cancels.
    if (!dialog.printer) return pvn::IDCANCEL;
    // Qt writes the accepted settings into the printer itself. The fromPage and toPage of the
    // GPrintDialog are only read here, so the range the user chose has to be taken from the
    // printer.
    QPrintDialog box(dialog.printer, m_parent);
    box.setOption(QAbstractPrintDialog::PrintPageRange, dialog.offerPageRange);
    box.setOption(QAbstractPrintDialog::PrintSelection, dialog.offerSelection);
    box.setOption(QAbstractPrintDialog::PrintToFile, dialog.offerPrintToFile);
    box.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    box.setMinMax(dialog.minPage, dialog.maxPage);
    box.setFromTo(dialog.fromPage, dialog.toPage);
    // Resets a range the printer may still carry from earlier, which the user could not see or
    // change in this dialog.
    if (!dialog.offerPageRange) box.setPrintRange(QAbstractPrintDialog::AllPages);
    return box.exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
}

void QtPrintPrompt::ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
    AssertUiThread();
    QPrintPreviewDialog preview(&printer, m_parent);
    // Holding paint by reference is enough because exec returns before this method does. The
    // signal can come several times, so paint has to draw the whole document on each call.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&paint](QPrinter* target) { paint(*target); });
    preview.exec();
}
