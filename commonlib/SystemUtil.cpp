#include "SystemUtil.h"

#include "EncryptUtil.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString hex8(quint32 value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

QString SystemUtil::getDeviceCode() {
    const QString cpu = get_cpuId();
    const QString mac = get_mac();
    // The marker %3 has no value and stays in the text: stored device codes were made this way.
    const QString text = QStringLiteral("%1%2%3").arg(mac, cpu);
    return QString::fromLatin1(EncryptUtil::getMd5Code(text.toLatin1()).toUpper().left(16));
}

QString SystemUtil::get_mac() {
    for (const platform::NetworkAdapter& adapter : platform::system().networkAdapters()) {
        if (!adapter.up || adapter.loopback)
            continue;
        if (fromUtf8(adapter.name).contains(QLatin1String("VMware"), Qt::CaseInsensitive))
            continue;
        const QByteArray address(reinterpret_cast<const char*>(adapter.hardwareAddress.data()),
                                 static_cast<int>(adapter.hardwareAddress.size()));
        return QString::fromLatin1(address.toHex().toUpper());
    }
    return QString();
}

QString SystemUtil::get_cpuId() {
    unsigned int info[4] = {0, 0, 0, 0};
    getcpuid(info, 1);
    return hex8(info[3]) + hex8(info[0]);
}

void SystemUtil::getcpuid(unsigned int* cpuInfo, unsigned int leaf) {
    getcpuidex(cpuInfo, leaf, 0);
}

void SystemUtil::getcpuidex(unsigned int* cpuInfo, unsigned int leaf, unsigned int subLeaf) {
    if (!cpuInfo)
        return;
    platform::CpuIdRegisters registers;
    platform::system().cpuid(leaf, subLeaf, registers);
    cpuInfo[0] = registers.eax;
    cpuInfo[1] = registers.ebx;
    cpuInfo[2] = registers.ecx;
    cpuInfo[3] = registers.edx;
}

qint64 SystemUtil::FindProcess() {
    platform::System& system = platform::system();
    const qint64 self = system.currentProcessId();
    std::vector<platform::ProcessInfo> list;
    if (!system.processes(list))
        return 0;
    // Only an instance of the same account counts: another user's session keeps its own.
    const auto own = std::find_if(list.begin(), list.end(), [self](const platform::ProcessInfo& process) {
        return process.pid == self;
    });
    if (own == list.end() || own->owner.empty())
        return 0;
    const std::string ownOwner = own->owner;
    for (const platform::ProcessInfo& process : list) {
        if (process.pid <= 0 || process.pid == self || process.owner != ownOwner)
            continue;
        if (system.runsSameExecutable(process))
            return process.pid;
    }
    return 0;
}

bool SystemUtil::killProcess(qint64 pid) {
    if (pid <= 0)
        return false;
    return platform::system().endProcess(pid);
}

bool SystemUtil::IsRunasAdmin() {
    return platform::system().isElevated();
}

bool SystemUtil::setAutoStart(bool on) {
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    const QByteArray program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toUtf8();
    return platform::system().setAutoStart(name.toStdString(), program.toStdString(), on);
}

QString SystemUtil::getWMIC(const QString& command) {
    const QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return QString();
    std::vector<std::string> argv;
    for (const QString& part : parts)
        argv.push_back(part.toUtf8().toStdString());
    const platform::CommandResult result = platform::system().runHidden(argv, kQueryTimeoutMs);
    QString output =
        QString::fromLocal8Bit(result.standardOutput.data(), static_cast<int>(result.standardOutput.size()));
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString lastWord = words.isEmpty() ? QString() : words.last();
    if (!lastWord.isEmpty())
        output.remove(lastWord, Qt::CaseInsensitive);
    output.remove(QLatin1Char('\r'));
    output.remove(QLatin1Char('\n'));
    return output.simplified();
}

bool SystemUtil::installCrashDumpWriter(const QString& folder, const QString& noticeTitle,
                                        const QString& noticeText) {
    platform::System& system = platform::system();
    system.setCrashNotice(noticeTitle.toUtf8().toStdString(), noticeText.toUtf8().toStdString());
    return system.installCrashDumpWriter(QDir::toNativeSeparators(folder).toUtf8().toStdString(), nullptr);
}

bool SystemUtil::showCrashNoticeIfAsked() {
    return platform::system().showCrashNoticeIfAsked();
}
