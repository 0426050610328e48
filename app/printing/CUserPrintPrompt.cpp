/*
 * Passes the printing code's questions on to the program's prompt service, converting file filters
 * and dialog results on the way. The preview alone goes to a QtPrintPrompt made for the call.
 */
#include "CUserPrintPrompt.h"

#include <QRegularExpression>
#include <QStringList>

#include "IUserPrompt.h"
#include "QtPrintPrompt.h"
#include "QtText.h"

int CUserPrintPrompt::Ask(const CString& text, UINT buttons, int defaultButton) {
    return m_prompt.Ask(text, buttons, defaultButton);
}

void CUserPrintPrompt::Tell(const CString& text, UINT icon) { m_prompt.Tell(text, icon); }

// Cuts the filter at ";;" and writes each entry as its full label, a bar, its patterns and a bar;
// one more bar ends the list.
CString CUserPrintPrompt::ToPromptFilter(const CString& qtFilter) {
    QString result;
    static const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)"));
    for (const QString& entry : ToQString(qtFilter).split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = patterns.match(entry);
        // simplified() shrinks each run of blanks to one, so no empty pattern arises when blanks
        // become ";". An entry without parentheses matches everything.
        QString list = match.hasMatch() ? match.captured(1).simplified() : QStringLiteral("*");
        list.replace(QLatin1Char(' '), QLatin1Char(';'));
        result += entry + QLatin1Char('|') + list + QLatin1Char('|');
    }
    return FromQString(result + QLatin1Char('|'));
}

std::optional<CString> CUserPrintPrompt::ChooseFile(bool save, const CString& caption, const CString& filter,
                                                    const CString& name) {
    FileChoice choice;
    choice.save = save;
    choice.title = caption;
    choice.filter = ToPromptFilter(filter);
    choice.initialName = name;
    return m_prompt.ChooseFile(choice);
}

int CUserPrintPrompt::ShowPrintDialog(GPrintDialog& dialog) {
    // With no printer to set up, the dialog counts as cancelled.
    if (!dialog.printer) return pvn::IDCANCEL;
    return m_prompt.ChoosePrinter(*dialog.printer, PrintDialogKind::Print) ? pvn::IDOK : pvn::IDCANCEL;
}

void CUserPrintPrompt::ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
    QtPrintPrompt(m_parent).ShowPrintPreview(printer, paint);
}
