/*
 * Builds the OK and Cancel row from texts loaded by number; the dialog, as the box's parent,
 * deletes it.
 */
#include "DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "AppTexts.h"
#include "FrameworkTexts.h"

QDialogButtonBox* DialogButtons::MakeOkCancel(QWidget* dialog) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(AppTexts::LoadQ(FrameworkTexts::kOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(FrameworkTexts::kCancel), QDialogButtonBox::RejectRole);
    return buttons;
}
