/*
 * Asks one yes-or-no question in a modal dialog that DoModal builds anew on each call, with its
 * texts from the sheet's string table. It changes no parameter and keeps no answer, so the caller
 * has to act on the returned code.
 */
#include "CDialogPIDControllerActivation.h"

#include <string>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CWizardSheet.h"
#include "CWizardStringTable.h"
#include "WizardQt.h"

CDialogPIDControllerActivation::CDialogPIDControllerActivation(CWizardSheet& sheet) : m_sheet(sheet) {}

int CDialogPIDControllerActivation::DoModal(QWidget* parent) {
    auto text = [this](const std::string& key) { return ToQString(m_sheet.Texts().TemplateText(kTemplate, key)); };
    QDialog dialog(parent);
    dialog.setObjectName("pidActivationDialog");
    dialog.setWindowTitle(text("caption"));
    // Takes the context help button off the title bar and leaves the other window flags as they
    // were.
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* question = new QLabel(text("question"), &dialog);
    question->setObjectName("question");
    question->setAlignment(Qt::AlignHCenter);
    layout->addWidget(question);
    layout->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    // The button texts are stored under the control ids, here key "1".
    auto* yes = new QPushButton(text(std::to_string(kYesButton)), &dialog);
    yes->setObjectName("yesButton");
    yes->setDefault(true);
    auto* no = new QPushButton(text(std::to_string(kNoButton)), &dialog);
    no->setObjectName("noButton");
    // Keeps Enter on the Yes button, even when this one has the focus.
    no->setAutoDefault(false);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Every way of closing other than accept() counts as No.
    return dialog.exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
}
