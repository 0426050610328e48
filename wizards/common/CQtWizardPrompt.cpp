#include "CQtWizardPrompt.h"

#include <utility>

#include <QAbstractButton>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "CWizardStringTable.h"
#include "WizardQt.h"

namespace {
constexpr UINT kButtonBits = 0x0F;
constexpr UINT kIconBits = 0xF0;

QMessageBox::Icon IconOf(UINT style) {
    switch (style & kIconBits) {
    case pvn::MB_ICONERROR: return QMessageBox::Critical;
    case pvn::MB_ICONQUESTION: return QMessageBox::Question;
    case pvn::MB_ICONWARNING: return QMessageBox::Warning;
    case pvn::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(UINT style) {
    switch (style & kButtonBits) {
    case pvn::MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case pvn::MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case pvn::MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

// A short message would make the box narrower than its title, which the title
// bar then cuts: the box is made wide enough for the whole title, with room for
// the title bar's icon and buttons.
constexpr int kTitleBarRoom = 120;

void KeepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A text taller than the screen leaves the box's buttons off it: such a text
// scrolls in a part of the screen's height, and the box fits.
constexpr int kTextShare = 60;   // percent of the screen's height the text may take

void KeepOnScreen(QMessageBox& box, const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (!screen || !grid || !label) return;
    const int room = screen->availableGeometry().height() * kTextShare / 100;
    const int index = grid->indexOf(label);
    if (index < 0 || label->sizeHint().height() <= room) return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* area = new QScrollArea(&box);
    area->setObjectName("boxTextArea");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(label);
    area->setMinimumWidth(label->sizeHint().width() + area->verticalScrollBar()->sizeHint().width());
    area->setFixedHeight(room);
    grid->addWidget(area, row, column, rows, columns);
}

int AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Yes: return pvn::IDYES;
    case QMessageBox::No: return pvn::IDNO;
    case QMessageBox::Cancel: return pvn::IDCANCEL;
    default: return pvn::IDOK;
    }
}
} // namespace

CQtWizardPrompt::CQtWizardPrompt(const CWizardStringTable& texts)
    : m_yes(texts.TemplateText(0, "boxYes")),
      m_no(texts.TemplateText(0, "boxNo")),
      m_ok(texts.TemplateText(0, "boxOk")),
      m_cancel(texts.TemplateText(0, "boxCancel")) {}

int CQtWizardPrompt::Show(const CString& text, const CString& caption, UINT style, QWidget* owner) {
    QMessageBox box(IconOf(style), ToQString(caption), ToQString(text), ButtonsOf(style), owner);
    for (const auto& [button, name] : {std::pair{QMessageBox::Yes, &m_yes}, std::pair{QMessageBox::No, &m_no},
                                       std::pair{QMessageBox::Ok, &m_ok}, std::pair{QMessageBox::Cancel, &m_cancel}})
        if (QAbstractButton* shown = box.button(button); shown && !name->IsEmpty()) shown->setText(ToQString(*name));
    KeepTitleWhole(box);
    KeepOnScreen(box, owner);
    // Closing a Yes/No box is answered No: only Yes goes on.
    if ((style & kButtonBits) == pvn::MB_YESNO) box.setEscapeButton(QMessageBox::No);
    // A box shown during a drive access gets the normal cursor while it is up.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const int answer = AnswerOf(box.exec());
    if (waiting) QGuiApplication::restoreOverrideCursor();
    return answer;
}
