#pragma once
// The "WARNINGS REPORTED" window: the collected errors (mode 100) or warnings
// (mode 200) as one list, an icon for the kind, and OK. Resizable, laid out by
// hand: the icon at the top left, the list beside it, OK centred at the bottom.
// However long the list, the window fits the screen it opens on and the list
// scrolls inside it, so that OK is always in sight.
#include <QDialog>

#include "CString.h"

class IUserPrompt;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CWarningsReportedDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kErrorsMode = 100;
    static constexpr int kWarningsMode = 200;

    // Shows these texts.
    CWarningsReportedDlg(int mode, const CStringArray& lines, QWidget* parent = nullptr);
    // Shows the error store's texts of the mode and empties that list.
    CWarningsReportedDlg(int mode, QWidget* parent = nullptr);

    // "- entry\r\n\r\n" for each entry, every line break of the entries made "\r\n".
    static CString FormatReport(const CStringArray& lines);
    // Empties the error store's list of the mode and returns what it held.
    static CStringArray TakeStored(int mode);
    // The stored list of the mode, taken and shown through the prompt service.
    static void ReportStored(IUserPrompt& prompt, int mode);
    // The window over the parent with these texts, run modally: how the
    // program's prompt service shows a warnings report.
    static void Run(const CStringArray& lines, int mode, QWidget* parent);

    QString Text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build(int mode, const CStringArray& lines);

    QLabel* m_picture;
    QPushButton* m_ok;
    QPlainTextEdit* m_text;
    int m_mode;
};
