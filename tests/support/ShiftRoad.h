#pragma once

#include "FakeMediaBackend.h"
#include "LoggedInFixture.h"
#include "ShiftSurroundings.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// One step of the shift: what it did, and every check that failed (none: it passed).
struct RoadStep {
    QString name;
    QString summary;
    QStringList problems;
    bool ok() const { return problems.isEmpty(); }
};

// One cashier's shift through the whole program, in its own process: the program assembled by its
// own wiring, the sandbox payment service over TLS, the surroundings of this platform (the POS, the
// scanner, the receipt printer and the hot keys: ShiftSurroundings) and an in-memory sound engine.
// Each step drives the real windows as a cashier would and checks the outcome where the cashier
// sees it and where the service recorded it. Used by the end-to-end test and by the tour program
// (which takes pictures of the windows and receipts through the two observers).
//
// The steps run in order, once each, one road per process.
class ShiftRoad {
public:
    struct Observers {
        // A window the road passed, by the name its picture gets ("login-window").
        std::function<void(const QString& name, QWidget* window)> window;
        // A receipt the printer received ("receipt-1-payment"), as ESC/POS bytes.
        std::function<void(const QString& name, const QByteArray& escpos)> receipt;
    };

    ShiftRoad();
    explicit ShiftRoad(Observers observers);
    ~ShiftRoad();
    ShiftRoad(const ShiftRoad&) = delete;
    ShiftRoad& operator=(const ShiftRoad&) = delete;

    // Shortens the program's intervals, starts the sandbox and the stand-ins and assembles the
    // program. False, with the reason in errorString(), when something could not start.
    bool setUp();
    QString errorString() const { return m_error; }

    // 1. An empty program folder shows the login window; cashier01 logs in by password; the hot
    //    keys F1 ... F7 are saved and F1 opens the main window on its checkout page, which says
    //    "网络良好"; the floating window says "0.00".
    RoadStep start();
    // 2. The POS shows 128.50 (on its customer display, relayed byte for byte; or in its window,
    //    read by message); the floating window and the payment controller hold 128.50.
    RoadStep amount();
    // 3. A WeChat code scanned is swallowed; pending, then paid on the second poll: "支付成功";
    //    one payment at the sandbox.
    RoadStep pay();
    // 4. One voucher with the trade number and 128.50, the announcement's clips in order, the
    //    result dialog closed by its count-down, the WeChat script replayed into the POS.
    RoadStep afterPayment();
    // 5. The trade list (opened by its hot key) shows the trade first; its detail; a refund of 28.50 by
    // cashier01 that admin
    //    authorises; the refund voucher.
    RoadStep records();
    // 6. The same payment over the websocket; once with the socket dropped after the service took
    //    the money (the notice poll reports it: one charge, one voucher); once with the HTTPS
    //    answer lost after the charge ("支付结果未知").
    RoadStep otherRoads();
    // 7. The handover's figures are the service's; the handover prints, logs out, and the login
    //    window is back with nothing left running.
    RoadStep handover();

    // What is still running after the handover: polls, hooks, timers, the socket.
    QStringList leftRunning() const;
    // Every seam call that found no owner: "HttpAction::hooks.printTrade", ...
    static QStringList unwiredCalls();

    LoggedInFixture& program() { return m_program; }
    SandboxProcess& sandbox() { return m_program.sandbox(); }

    // The trades the sandbox made since the start, oldest first.
    QJsonArray trades();

private:
    class Check;
    void picture(const QString& name, QWidget* window);
    // The receipts printed since the last call, each handed to the receipt observer.
    QList<QByteArray> newReceipts(int atLeast, const QString& kind);
    QJsonObject scenario(const QJsonObject& switches);
    // The statistics of the shift as the handover page shows them.
    QJsonObject shiftFigures();
    // The POS shows 128.50: captured, the checkout's amount. The program's pages are closed first
    // unless closePages is false.
    void posShows(Check* check, bool closePages = true);
    // Pays the code over the current road and waits for the dialog's title; false on time-out.
    bool scanAndWait(const QString& code, const QString& title);

    Observers m_observers;
    std::unique_ptr<ShiftSurroundings> m_surroundings;
    LoggedInFixture m_program;
    FakeMediaBackend* m_sound = nullptr;
    QList<QUrl> m_clips; // every clip queued
    QString m_error;
    int m_receipts = 0;
    qint64 m_tradeId = 0;
    QJsonObject m_figuresAtStart;
};
