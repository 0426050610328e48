#pragma once
// The modeless find dialog of the browser's search: the text to find, match
// case, the direction, Find Next and Cancel (no whole-word choice). It deletes
// itself when it closes; its owner hears of each Find Next and of the closing.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CBrowserFindDlg : public QDialog {
    Q_OBJECT
public:
    CBrowserFindDlg(const QString& findText, bool down, QWidget* owner);

    QString FindText() const;
    bool SearchDown() const;
    bool MatchCase() const;
    void SetSearchDown(bool down);
    void SetMatchCase(bool matchCase);
    void SetFindText(const QString& text);
    // Find Next, as a click of the button.
    void FindNext();

signals:
    void findNext();
    void closing();

protected:
    void done(int result) override;

private:
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
};
