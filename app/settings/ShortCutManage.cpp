#include "ShortCutManage.h"

#include "GlobalShortCut.h"

#include "model/JsonBinding.h"
#include "model/settings/SettingShortCut.h"
#include "service/SettingHelper.h"
#include "session/CoreLinks.h"
#include "ui/DialogManage.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QtDebug>

#include <atomic>

namespace {

// The built-in rows, in the order the settings page shows them. Each default key text names the
// key of its virtual-key code (F1 0x70 ... F7 0x76), modifiers none.
struct BuiltInRow {
    const char* name;
    int tag;
    int defaultKey;
    const char* defaultText;
};
const BuiltInRow kBuiltInRows[] = {
    {"收银界面：", ShortCutManage::Checkout, 0x70, "F1"},
    {"流水界面：", ShortCutManage::Trade, 0x71, "F2"},
    {"结算界面：", ShortCutManage::Settle, 0x72, "F3"},
    {"交班界面：", ShortCutManage::Handover, 0x73, "F4"},
    {"设置界面：", ShortCutManage::Setting, 0x74, "F5"},
    {"注销：", ShortCutManage::Logout, 0x75, "F6"},
    {"退出：", ShortCutManage::Exit, 0x76, "F7"},
};

const char kTooFast[] = "操作太快了，请稍息一会。";
const char kTakenTip[] = "[%1]以上快捷键已被其它程序占用，请前往重新设置";
const char kDuplicateTip[] = "[%1]快捷键重复，请重新设置";
const char kJoin[] = "、";

using Combination = QPair<int, int>;

Combination combinationOf(const HotkeyData& entry) {
    return Combination(entry.nativeKey(), entry.nativeMods());
}

} // namespace

ShortCutManage* ShortCutManage::getInstance() {
    static std::atomic<ShortCutManage*> instance{nullptr};
    static QMutex mutex;
    ShortCutManage* current = instance.load(std::memory_order_acquire);
    if (!current) {
        QMutexLocker locker(&mutex);
        current = instance.load(std::memory_order_relaxed);
        if (!current) {
            current = new ShortCutManage();
            instance.store(current, std::memory_order_release);
        }
    }
    return current;
}

ShortCutManage::ShortCutManage() : QObject(nullptr) {
    // The instance belongs to the GUI thread, whichever thread asks first.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    m_clock.now = &DateTimeUtil::getunixtime;
    m_shortCut = new GlobalShortCut(this);
    connect(m_shortCut, &GlobalShortCut::activated, this, &ShortCutManage::activated);
}

void ShortCutManage::setClock(Clock clock) {
    if (!clock.now)
        clock.now = &DateTimeUtil::getunixtime;
    m_clock = std::move(clock);
}

void ShortCutManage::start() {
    SettingShortCut saved;
    SettingHelper::load(&saved);
    registerHotkeys(mergeSavedHotkeys(saved.listObjects()));
}

void ShortCutManage::stop() {
    m_shortCut->unregisterAll();
}

void ShortCutManage::loadDefaultHotkeys() {
    for (const QPointer<HotkeyData>& row : qAsConst(m_hotkeys))
        delete row.data();
    m_hotkeys.clear();
    for (const BuiltInRow& row : kBuiltInRows) {
        m_hotkeys.append(new HotkeyData(this, QString::fromUtf8(row.name), row.tag, row.defaultKey, 0,
                                        QString::fromLatin1(row.defaultText)));
    }
}

QList<QPointer<HotkeyData>> ShortCutManage::mergeSavedHotkeys(const QList<QPointer<HotkeyData>>& saved) {
    loadDefaultHotkeys();
    for (const QPointer<HotkeyData>& row : qAsConst(m_hotkeys)) {
        for (const QPointer<HotkeyData>& entry : saved) {
            if (!entry || entry->tag() == 0 || entry->tag() != row->tag())
                continue;
            row->setKeyText(entry->keyText());
            row->setNativeKey(entry->nativeKey());
            row->setNativeMods(entry->nativeMods());
        }
    }
    return m_hotkeys;
}

QStringList ShortCutManage::registerHotkeys(const QList<QPointer<HotkeyData>>& entries) {
    m_shortCut->unregisterAll();
    QStringList taken;
    QStringList unavailable;
    QSet<Combination> seen;
    for (const QPointer<HotkeyData>& entry : entries) {
        if (!entry || entry->nativeKey() == 0)
            continue;
        const Combination combination = combinationOf(*entry);
        if (seen.contains(combination)) {
            qInfo().noquote() << "hot keys:" << entry->keyText()
                              << "belongs to an earlier action already; not registered for tag"
                              << entry->tag();
            continue;
        }
        seen.insert(combination);
        platform::HotKeyResult outcome = platform::HotKeyResult::Registered;
        if (m_shortCut->registerHotKey(static_cast<uint>(entry->nativeKey()),
                                       static_cast<uint>(entry->nativeMods()),
                                       static_cast<uint>(entry->tag()), &outcome))
            continue;
        if (outcome == platform::HotKeyResult::Taken)
            taken << entry->keyText();
        else
            unavailable << entry->keyText();
    }
    if (!unavailable.isEmpty()) {
        // Not another program's doing: nothing the cashier could change by choosing other keys.
        qInfo().noquote() << "hot keys: the system registered no global hot key; not registered:"
                          << unavailable.join(QStringLiteral(", "));
    }
    if (!taken.isEmpty()) {
        const QString keys = taken.join(QString::fromUtf8(kJoin));
        qInfo().noquote() << "hot keys: held by other programs:" << keys;
        // Key names come from the settings file.
        DialogManage::showTip(DialogManage::asPlainText(QString::fromUtf8(kTakenTip).arg(keys)), 2);
    }
    return taken;
}

QStringList ShortCutManage::duplicateKeyTexts(const QList<QPointer<HotkeyData>>& rows) {
    QHash<Combination, int> uses;
    for (const QPointer<HotkeyData>& row : rows) {
        if (row && row->nativeKey() != 0)
            ++uses[combinationOf(*row)];
    }
    QStringList texts;
    QSet<Combination> named;
    for (const QPointer<HotkeyData>& row : rows) {
        if (!row || row->nativeKey() == 0)
            continue;
        const Combination combination = combinationOf(*row);
        if (uses.value(combination) > 1 && !named.contains(combination)) {
            named.insert(combination);
            texts << row->keyText();
        }
    }
    return texts;
}

bool ShortCutManage::saveHotkeys(const QList<QPointer<HotkeyData>>& rows) {
    const QStringList duplicates = duplicateKeyTexts(rows);
    if (!duplicates.isEmpty()) {
        Toast::showTip(QString::fromUtf8(kDuplicateTip).arg(duplicates.join(QString::fromUtf8(kJoin))), 0,
                       false);
        return false;
    }
    QVariantList list;
    qobjectListToVariantList(rows, list);
    SettingShortCut setting;
    setting.setList(list);
    if (!SettingHelper::save(&setting)) {
        // As on every page, a failed write changes nothing: the saved keys stay registered.
        qCritical("hot keys: the hot keys could not be written to config.ini; the saved keys stay");
        return false;
    }
    registerHotkeys(rows);
    return true;
}

void ShortCutManage::activated(uint nativeKey, uint nativeMods, uint tag) {
    Q_UNUSED(nativeKey)
    Q_UNUSED(nativeMods)
    const qint64 now = m_clock.now();
    const qint64 sinceLast = now - m_lastActivated;
    if (m_lastActivated != 0 && sinceLast >= 0 && sinceLast < m_clock.repeatIntervalMs) {
        Toast::showTip(QString::fromUtf8(kTooFast), 0, false);
        return;
    }
    m_lastActivated = now;
    runAction(tag);
}

void ShortCutManage::runAction(uint tag) {
    CoreLinks& links = CoreLinks::instance();
    switch (tag) {
    case Checkout:
        links.showCheckout();
        break;
    case Trade:
        links.showTradeList();
        break;
    case Setting:
        links.showSettings();
        break;
    case Logout:
        links.logout(false);
        break;
    case Exit:
        links.exitApp(false);
        break;
    case Settle:
        links.showSettle();
        break;
    case Handover:
        links.showHandover();
        break;
    default:
        break;
    }
}
