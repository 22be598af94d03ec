#include "UpdateProgram.h"

#include "QtUpdateExe.h"
#include "UpdateArgs.h"
#include "UpdateHelper.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

void initUpdateResources() {
    Q_INIT_RESOURCE(updater);
}

namespace updater {

const QString UpdateProgram::MSG_START_FAILED = QStringLiteral("启动更新程序失败");

QtUpdateExe* UpdateProgram::start(const QStringList& arguments, const QString& programDir) {
    UpdateArgs args;
    if (!UpdateArgs::parse(arguments, programDir, &args)) {
        QMessageBox::information(nullptr, QStringLiteral("温馨提示"), MSG_START_FAILED);
        return nullptr;
    }
    UpdateArgs::setCurrent(args);
    auto* window = new QtUpdateExe(UpdateHelper::getInstance(), args);
    window->show();
    return window;
}

int UpdateProgram::run(QApplication& app) {
    std::unique_ptr<QtUpdateExe> window(
        start(app.arguments().mid(1), QCoreApplication::applicationDirPath()));
    if (!window)
        return 0;
    app.exec();
    return 0;
}

} // namespace updater
