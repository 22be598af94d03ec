#pragma once

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

// The application object, which keeps one instance of the program running per user session.
//
// On construction it tries to reach a running instance through the local socket named after the
// executable's file name. An instance that answers (with anything) means this one is the second:
// isRunning and isAnswered are set and the caller ends at once. An instance that accepts but stays
// silent is given instanceAnswerMs and then instanceBusyGraceMs more (it may be busy printing or
// paying); after that this instance takes the name over and the stale one is ended by the
// start-up task. Without a running instance this one becomes the local server; when the name is
// taken meanwhile it connects once more before it removes a stale name. Starts decide one after
// the other (a lock file in the temporary folder, held while a start decides), so that two starts
// at once give one server also where a second listen on a name in use succeeds (Windows).
//
// The server answers every connection: it brings the program forward (the checkout page while a
// cashier is logged in, the current form otherwise) and sends "live" as a Qt 5.5 QDataStream C
// string: 00 00 00 05 'l' 'i' 'v' 'e' 00.
class SingleApplication : public QApplication {
    Q_OBJECT
public:
    // serverName empty: the file name of the running executable.
    SingleApplication(int& argc, char** argv, const QString& serverName = QString());

    // The client side of the check; run by the constructor.
    void connectToRunning();
    // Becomes the local server for serverName. With takeOver the name is removed first (the
    // instance that holds it was silent); otherwise a name in use is only removed when a second
    // connect finds nobody behind it. When listening fails even then, the program runs without
    // the guard (logged).
    void newLocalServer(bool takeOver = false);

    // Another instance accepted the connection / it sent something back.
    bool isRunning = false;
    bool isAnswered = false;
    QLocalServer* localServer = nullptr;
    QLocalSocket* localSocket = nullptr;
    QString serverName;

    // The answer of the running instance, as it goes on the wire.
    static QByteArray liveAnswer();

public slots:
    // Answers a second instance.
    void newLocalConnection();

private:
    // Connects to serverName and waits for an answer; true when one came.
    bool reachRunning();
    bool listen();
};
