// The voucher template editor: as opened, with a line selected, and with a hidden line.

#include "UiShot.h"

#include "AppPaths.h"
#include "printing/PrintTemplateDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

using uishot::save;

namespace {

QPushButton* entry(PrintTemplateDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->whatsThis() == PrintTemplateDialog::ENTRY_TAG && button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

UISHOT_GROUP(printing) {
    // No saved edits: an empty program folder.
    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    bool ok = true;

    auto* dialog = new PrintTemplateDialog();
    dialog->show();
    ok &= save(dialog, folder, QStringLiteral("print_template_dialog"));
    QPushButton* shop = entry(dialog, QStringLiteral("门店名称：xxxx测试门店"));
    QPushButton* remark = entry(dialog, QStringLiteral("备注：xxxxxxx"));
    if (!shop || !remark) {
        dialog->close();
        AppPaths::setBaseDir(QString());
        return false;
    }
    shop->click();
    dialog->findChild<QComboBox*>(QStringLiteral("cbFont"))->setCurrentIndex(1);
    dialog->findChild<QComboBox*>(QStringLiteral("cbIsBold"))->setCurrentIndex(1);
    ok &= save(dialog, folder, QStringLiteral("print_template_dialog_selected"));

    // The remark hidden, then another line selected: the remark stays listed, in grey.
    remark->click();
    dialog->findChild<QComboBox*>(QStringLiteral("cbIsPrint"))->setCurrentIndex(1);
    QPushButton* phone = entry(dialog, QStringLiteral("电话：400-000-xxxx"));
    if (phone)
        phone->click();
    dialog->findChild<QScrollArea*>(QStringLiteral("sv"))->ensureWidgetVisible(remark);
    ok &= save(dialog, folder, QStringLiteral("print_template_dialog_hidden"));

    dialog->close();
    AppPaths::setBaseDir(QString());
    return ok;
}
