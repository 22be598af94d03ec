#pragma once

// Shared by the handover and settlement tests: a stand-in main window for the pages, the loopback
// receipt printer, what the sandbox received, and the texts a statistics view shows.

#include "EscPosReader.h"
#include "ReceiptPrinterListener.h"
#include "SandboxProcess.h"

#include "model/settings/SettingPrint.h"
#include "records/StatisticsView.h"
#include "service/CacheManage.h"
#include "ui/BaseForm.h"
#include "ui/KvUiManage.h"
#include "ui/QFlowLayout.h"

#include "printer/PrinterTransportSettings.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

// The main window the pages are shown in, until the real one is there.
class StandInMainForm : public BaseForm {
    Q_OBJECT
public:
    explicit StandInMainForm(QWidget* parent) : BaseForm(parent) {
        resize(400, 500);
        pageLayout = new QVBoxLayout(centralWidget());
        pageLayout->setContentsMargins(0, 0, 0, 0);
        initForm();
    }

    // Makes the window switcher show pages in this window.
    static void install() {
        KvUiManage* ui = KvUiManage::getInstance();
        ui->setMainFormProvider(
            [ui]() { return qobject_cast<BaseForm*>(ui->showForm<StandInMainForm>(true)); });
    }
};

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

// Money as the forms show it.
inline QString money(double amount) {
    return QString::number(amount, 'f', 2);
}
