#include "SingleApplication.h"

#include "InitLogic.h"

#include "service/CacheManage.h"
#include "session/CoreTimings.h"
#include "ui/KvUiManage.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <QtDebug>

namespace {
// A start's decision lock older than the longest decision by this much belongs to no start.
constexpr int kStaleMarginMs = 5000;
} // namespace

SingleApplication::SingleApplication(int& argc, char** argv, const QString& name) : QApplication(argc, argv) {
    serverName = name.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : name;
    connectToRunning();
}

QByteArray SingleApplication::liveAnswer() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_5);
    out << "live";
    return bytes;
}

void SingleApplication::connectToRunning() {
    isRunning = false;
    isAnswered = false;
    // Starts at the same moment decide one after the other: on Windows a second listen on a name
    // in use succeeds as well (the pipe takes more instances), so there the listen alone would let
    // two servers run. The lock is held only while this start decides; one left behind by a start
    // that died is taken over.
    const CoreTimings& timings = CoreTimings::current();
    const int decideMs = timings.instanceConnectMs + timings.instanceAnswerMs + timings.instanceBusyGraceMs;
    QLockFile deciding(QDir(QDir::tempPath()).filePath(serverName + QStringLiteral(".start.lock")));
    deciding.setStaleLockTime(decideMs + kStaleMarginMs);
    if (!deciding.tryLock(decideMs + kStaleMarginMs))
        qInfo("single instance: another start is still deciding; deciding without waiting for it");
    if (reachRunning())
        return;
    // Accepted but silent all the time: that instance is stale; its name is taken over.
    newLocalServer(isRunning);
}

bool SingleApplication::reachRunning() {
    if (localSocket) {
        localSocket->disconnect(this);
        localSocket->abort();
        localSocket->deleteLater();
    }
    localSocket = new QLocalSocket(this);
    connect(localSocket, &QLocalSocket::readyRead, this, [this]() { isAnswered = true; });
    localSocket->connectToServer(serverName, QIODevice::ReadWrite);
    const CoreTimings& timings = CoreTimings::current();
    if (!localSocket->waitForConnected(timings.instanceConnectMs))
        return false;
    isRunning = true;
    QElapsedTimer clock;
    clock.start();
    bool toldBusy = false;
    const qint64 limit = qint64(timings.instanceAnswerMs) + timings.instanceBusyGraceMs;
    while (!isAnswered && localSocket->bytesAvailable() == 0) {
        const qint64 waited = clock.elapsed();
        if (waited >= limit || localSocket->state() != QLocalSocket::ConnectedState)
            break;
        if (!toldBusy && waited >= timings.instanceAnswerMs) {
            toldBusy = true;
            qInfo("single instance: the running instance is busy; waiting up to %d ms more",
                  timings.instanceBusyGraceMs);
        }
        // Short slices, so that a connection that ended is seen at once.
        localSocket->waitForReadyRead(static_cast<int>(qMin<qint64>(limit - waited, 100)));
    }
    if (localSocket->bytesAvailable() > 0)
        isAnswered = true;
    return isAnswered;
}

bool SingleApplication::listen() {
    if (!localServer) {
        localServer = new QLocalServer(this);
        connect(localServer, &QLocalServer::newConnection, this, &SingleApplication::newLocalConnection);
    }
    return localServer->listen(serverName);
}

void SingleApplication::newLocalServer(bool takeOver) {
    if (takeOver) {
        qInfo("single instance: the running instance did not answer; taking its place");
        QLocalServer::removeServer(serverName);
    } else if (!listen()) {
        if (localServer->serverError() != QAbstractSocket::AddressInUseError) {
            qCritical("single instance: cannot listen: %s", qPrintable(localServer->errorString()));
            return;
        }
        // Another instance may have become the server a moment ago.
        if (reachRunning())
            return;
        if (isRunning)
            qInfo("single instance: the running instance did not answer; taking its place");
        QLocalServer::removeServer(serverName);
    } else {
        return;
    }
    if (!listen())
        qCritical("single instance: cannot listen: %s; running without the guard",
                  qPrintable(localServer->errorString()));
}

void SingleApplication::newLocalConnection() {
    QLocalSocket* socket = localServer ? localServer->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    if (CacheManage::getInstance()->loginResult) {
        InitLogic::getInstance()->links.showCheckout();
    } else if (QWidget* form = KvUiManage::getInstance()->currentForm) {
        form->show();
        form->raise();
        form->activateWindow();
    }
    socket->write(liveAnswer());
    // The connection goes once the answer is out; one whose reader never takes it is dropped
    // after instanceAnswerWriteMs. Nothing here blocks the GUI thread.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(CoreTimings::current().instanceAnswerWriteMs, socket, [socket]() {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromServer();
    if (socket->state() == QLocalSocket::UnconnectedState)
        socket->deleteLater();
}
