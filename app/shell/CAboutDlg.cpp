/*
 * Builds a dialog that shows an icon, a bold product name, a version line and one more line of
 * text beside an OK button, which closes it as accepted. The texts come from AppTexts, and
 * VersionText joins the version line from two of them.
 */
#include "CAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "AppTexts.h"
#include "FrameworkTexts.h"
#include "ShellIcons.h"
#include "ShellTexts.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(AppTexts::LoadQ(ShellText::kAboutCaption));
    auto* icon = new QLabel(this);
    icon->setPixmap(ShellIcons::Icon("app").pixmap(48, 48));
    auto* name = new QLabel(AppTexts::LoadQ(ShellText::kProductName), this);
    // The label's own font is copied and only its weight changed, so family and size stay as they
    // were.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* line = new QLabel(AppTexts::LoadQ(ShellText::kAboutLine), this);
    auto* version = new QLabel(VersionText(), this);
    version->setObjectName("Version");
    auto* ok = new QPushButton(AppTexts::LoadQ(FrameworkTexts::kOK), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(16);
    // The icon spans rows 0 to 2, one for each text beside it.
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(line, 2, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
}

QString CAboutDlg::VersionText() {
    return AppTexts::LoadQ(ShellText::kVersion) + AppTexts::LoadQ(ShellText::kUnicodeSuffix);
}
