// The auto-checkout settings page with a recorded script (two key steps, two click steps, the amount
// after the fourth step) and the quote dialog.

#include "UiShot.h"

#include "AppPaths.h"
#include "capture/QuoteSettingDialog.h"
#include "model/settings/SettingAutoCheckout.h"
#include "service/SettingHelper.h"
#include "settings/SettingAutoCheckoutForm.h"

#include <QCheckBox>
#include <QTemporaryDir>

#include <memory>

using uishot::save;

namespace {

QVariantMap keyStep(int vk, int mods, const QString& text, int count) {
    return {
        {"stepType", 1},
        {"clickCount", count},
        {"x", -1},
        {"y", -1},
        {"hotkeyData", QVariantMap{{"nativeKey", vk}, {"nativeMods", mods}, {"tag", 0}, {"keyText", text}}}};
}

QVariantMap clickStep(int x, int y) {
    return {{"stepType", 2}, {"clickCount", 0}, {"x", x}, {"y", y}};
}

} // namespace

UISHOT_GROUP(autocheckout) {
    QTemporaryDir programDir;
    AppPaths::setBaseDir(programDir.path());
    bool ok = true;
    {
        SettingAutoCheckout stored;
        stored.setIsOpen(true);
        stored.setWxData(
            {{"step", 4},
             {"periodSecond", 300},
             {"delayMillisecond", 500},
             {"inputAmount", 1},
             {"stepList", QVariantList{keyStep(0x74, 0, QStringLiteral("F5"), 1), clickStep(640, 452),
                                       keyStep(80, 2, QStringLiteral("Ctrl+P"), 2), clickStep(0, 718),
                                       keyStep(13, 0, QStringLiteral("Return"), 1)}}});
        ok &= SettingHelper::save(&stored);
        auto page = std::make_unique<SettingAutoCheckoutForm>();
        page->show();
        ok &= save(page.get(), folder, QStringLiteral("auto-checkout-settings"));
    }
    {
        auto* dialog = new QuoteSettingDialog();
        dialog->show();
        ok &= save(dialog, folder, QStringLiteral("quote-dialog"));
        dialog->close();
    }
    return ok;
}
