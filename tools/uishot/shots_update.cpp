// The update screens: the main program's update dialog, and the Update program's window while it
// downloads, when it is done, and when a failed package left its backup folder.
#include "UiShot.h"

#include "model/UpdateData.h"
#include "shell/CheckUpdateDialog.h"
#include "shell/UpdateHelper.h"

#include "QtUpdateExe.h"
#include "UpdateArgs.h"
#include "UpdateHelper.h"
#include "UpdateProgram.h"

using uishot::save;

UISHOT_GROUP(update) {
    initUpdateResources();
    bool ok = true;
    {
        const QList<QPair<QString, QString>> versions{
            {QStringLiteral("3.1.3"), QStringLiteral("修复若干问题，提升稳定性")},
            {QStringLiteral("3.2.0"),
             QStringLiteral("新增会员积分抵扣提示；\n优化交班统计的打印格式，交班单增加会员充值汇总。")}};
        for (const auto& version : versions) {
            auto* record = new UpdateData();
            record->setVersionName(version.first);
            record->setDescription(version.second);
            UpdateHelper::updateList.append(record);
        }
        auto* dialog = new CheckUpdateDialog();
        dialog->setVersions(UpdateHelper::updateList);
        dialog->show();
        ok &= save(dialog, folder, QStringLiteral("check-update"));
        dialog->close();
        for (const QPointer<UpdateData>& record : UpdateHelper::updateList)
            delete record.data();
        UpdateHelper::updateList.clear();
    }
    updater::UpdateArgs args;
    updater::UpdateArgs::parse({"https://pay.example.com", "https://pay.example.com/api/Rest/checkUpdate",
                                "pc_v3", "6", "8", "/opt/pelto/PeltoDesk"},
                               QDir::tempPath(), &args);
    {
        // Never shown, so no run starts: the pictures are driven by the helper's signals.
        updater::UpdateHelper helper(args);
        updater::QtUpdateExe window(&helper, args);
        emit helper.updateMsg(updater::UpdateHelper::MSG_DOWNLOADING);
        emit helper.updateCount(QStringLiteral("1/2"));
        emit helper.updatePercent(45, 100);
        ok &= save(&window, folder, QStringLiteral("update-downloading"));

        emit helper.updateCount(QStringLiteral("2/2"));
        emit helper.updatePercent(100, 100);
        emit helper.updateMsg(updater::UpdateHelper::MSG_DONE);
        emit helper.updateBtn();
        ok &= save(&window, folder, QStringLiteral("update-done"));

        const QString backup = QStringLiteral("C:\\Program Files (x86)\\PeltoDesk\\.update-a1B2c3\\old");
        emit helper.updateMsg(updater::UpdateHelper::MSG_NOT_RESTORED.arg(backup));
        ok &= save(&window, folder, QStringLiteral("update-backup-kept"));
    }
    return ok;
}
