#pragma once

// Shared by the handover and settlement tests: the loopback receipt printer, what the sandbox
// received, the texts a statistics view shows, and the pages shown through the core's links.

#include "EscPosReader.h"
#include "LoggedInFixture.h"
#include "ReceiptPrinterListener.h"
#include "SandboxProcess.h"

#include "model/JsonBinding.h"
#include "model/settings/SettingPrint.h"
#include "records/StatisticsView.h"
#include "service/CacheManage.h"
#include "shell/InitLogic.h"
#include "ui/KvUiManage.h"
#include "ui/QFlowLayout.h"
#include "ui/UiTimings.h"

#include "printer/PrinterTransportSettings.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QSharedPointer>

#include <functional>
#include <memory>

// A network printer on a loopback listener, chosen in the print settings.
class LoopbackPrinter {
public:
    LoopbackPrinter() : m_listener(std::make_unique<ReceiptPrinterListener>()) {
        PrinterTransportSettings::setNetworkPortForTesting(m_listener->port());
    }
    ~LoopbackPrinter() { PrinterTransportSettings::setNetworkPortForTesting(0); }

    bool isValid() const { return m_listener->port() != 0; }

    // Chooses it in the shared print settings (they exist once somebody logged in).
    void choose(bool handoverPrint) {
        SettingPrint* settings = CacheManage::getInstance()->settingPrint;
        settings->setPrinter(
            {{QStringLiteral("type"), 1}, {QStringLiteral("name"), QStringLiteral("127.0.0.1")}});
        settings->setIsHandoverPrint(handoverPrint);
        m_listener->settledJobs();
        m_listener->clear();
    }

    // The receipts printed since the last call, read.
    QList<EscPosReader::Receipt> receipts() {
        QList<EscPosReader::Receipt> read;
        for (const QByteArray& job : m_listener->settledJobs())
            read << EscPosReader::read(job);
        m_listener->clear();
        return read;
    }

private:
    std::unique_ptr<ReceiptPrinterListener> m_listener;
};

// The program of a test: buttons with a shortened debounce, the sandbox, the loopback printer.
// False, with the reason in error, when it does not start.
inline bool startProgram(LoggedInFixture& program, std::unique_ptr<LoopbackPrinter>& printer, int debounceMs,
                         QString* error) {
    UiTimings timings;
    timings.buttonDebounceMs = debounceMs;
    UiTimings::set(timings);
    if (!program.setUp()) {
        *error = program.errorString();
        return false;
    }
    printer = std::make_unique<LoopbackPrinter>();
    if (!printer->isValid()) {
        *error = QStringLiteral("no loopback printer");
        return false;
    }
    return true;
}

// The JSON bodies the sandbox received on one path, oldest first.
inline QList<QJsonObject> bodiesSent(SandboxProcess& sandbox, const QString& path) {
    QList<QJsonObject> bodies;
    for (const QJsonValue& entry : sandbox.requests(path)) {
        const QJsonValue body = entry.toObject().value(QStringLiteral("body"));
        bodies << (body.isObject() ? body.toObject()
                                   : QJsonDocument::fromJson(body.toString().toUtf8()).object());
    }
    return bodies;
}

// The section widgets of a statistics view in flow order: a label's text, a rule as "—".
inline QStringList sectionTexts(const StatisticsView* view) {
    QStringList texts;
    for (int i = 0; i < view->flow->count(); ++i) {
        QWidget* widget = view->flow->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (qobject_cast<QFrame*>(widget))
            texts << QStringLiteral("—");
    }
    return texts;
}

// Shows a page of the main window afresh through the core's link (the main window is hidden
// first, so that the page's show runs again) and returns it, once its requests have ended.
template <class Page> Page* showThroughLink(const std::function<void()>& link) {
    KvUiManage* ui = KvUiManage::getInstance();
    if (QWidget* main = ui->forms.value(QStringLiteral("MainForm")))
        main->hide();
    link();
    LoggedInFixture::settle();
    return qobject_cast<Page*>(ui->forms.value(QString::fromLatin1(Page::staticMetaObject.className())));
}

// The main window's checked tab.
inline QString checkedTab() {
    QWidget* main = KvUiManage::getInstance()->forms.value(QStringLiteral("MainForm"));
    for (QRadioButton* tab : main ? main->findChildren<QRadioButton*>() : QList<QRadioButton*>())
        if (tab->isChecked())
            return tab->objectName();
    return QString();
}

// A reply's record as the request layer hands it on: bound from the data member.
template <class T> QSharedPointer<T> bound(const QJsonObject& data) {
    QSharedPointer<T> record(new T());
    jsonObjectToQObject<T>(data, record.data());
    return record;
}

// Money as the forms show it.
inline QString money(double amount) {
    return QString::number(amount, 'f', 2);
}
