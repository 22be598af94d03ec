// The update screens: the Update program's window while it downloads and when it is done.
#include "UiShot.h"

#include "QtUpdateExe.h"
#include "UpdateArgs.h"
#include "UpdateHelper.h"
#include "UpdateProgram.h"

using uishot::save;

UISHOT_GROUP(update) {
    initUpdateResources();
    bool ok = true;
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
    }
    return ok;
}
