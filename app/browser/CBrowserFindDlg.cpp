/*
 * Builds the find dialog and turns its buttons into signals; the search itself is left to whoever
 * listens. A listener reads the text, direction and case choice through the getters when findNext
 * arrives. Closing is announced before the dialog goes away, and since it deletes itself, pointers
 * to it must be dropped then.
 */
#include "CBrowserFindDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "FrameworkTexts.h"

namespace {
using FrameworkTexts::kCancel;
constexpr UINT kFindCaption = 12030, kFindWhat = 12031, kMatchCase = 12032, kDirection = 12033, kUp = 12034,
               kDown = 12035, kFindNext = 12036;
} // namespace

CBrowserFindDlg::CBrowserFindDlg(const QString& findText, bool down, QWidget* owner) : QDialog(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setObjectName(QStringLiteral("BrowserFindDialog"));
    setWindowTitle(AppTexts::LoadQ(kFindCaption));

    auto* label = new QLabel(AppTexts::LoadQ(kFindWhat), this);
    m_text = new QLineEdit(findText, this);
    label->setBuddy(m_text);
    m_matchCase = new QCheckBox(AppTexts::LoadQ(kMatchCase), this);
    auto* direction = new QGroupBox(AppTexts::LoadQ(kDirection), this);
    // The two buttons share the group box as parent, which makes Qt treat them as exclusive:
    // checking one clears the other.
    m_up = new QRadioButton(AppTexts::LoadQ(kUp), direction);
    m_down = new QRadioButton(AppTexts::LoadQ(kDown), direction);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    SetSearchDown(down);

    m_findNext = new QPushButton(AppTexts::LoadQ(kFindNext), this);
    m_findNext->setDefault(true);
    // Sets the starting state by hand, because textChanged is connected later and fires only on a
    // change.
    m_findNext->setEnabled(!findText.isEmpty());
    auto* cancel = new QPushButton(AppTexts::LoadQ(kCancel), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_findNext, 0, 2);
    grid->addWidget(m_matchCase, 1, 0, 1, 1, Qt::AlignBottom);
    grid->addWidget(direction, 1, 1);
    grid->addWidget(cancel, 1, 2, Qt::AlignTop);

    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, &CBrowserFindDlg::FindNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CBrowserFindDlg::FindText() const { return m_text->text(); }
bool CBrowserFindDlg::SearchDown() const { return m_down->isChecked(); }
bool CBrowserFindDlg::MatchCase() const { return m_matchCase->isChecked(); }

void CBrowserFindDlg::SetSearchDown(bool down) {
    m_down->setChecked(down);
    m_up->setChecked(!down);
}

void CBrowserFindDlg::SetMatchCase(bool matchCase) { m_matchCase->setChecked(matchCase); }

void CBrowserFindDlg::SetFindText(const QString& text) { m_text->setText(text); }

// Repeats the check for empty text because callers can come here directly, without the button that
// is disabled then.
void CBrowserFindDlg::FindNext() {
    if (!m_text->text().isEmpty()) emit findNext();
}

// Cancel, Escape and the close button all end here through reject. The signal goes out before the
// base class closes the dialog, while its fields can still be read.
void CBrowserFindDlg::done(int result) {
    emit closing();
    QDialog::done(result);
}
