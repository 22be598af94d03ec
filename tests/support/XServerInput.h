#pragma once

// The X server's own pointer and keyboard (tests/wine/x_input.py), for test programs that run
// under Wine: Wine takes these as a person's input, where SendInput inside Wine is synthetic input.
// They run on the Linux side, through the sandbox launcher of the run (PELTO_SANDBOX_LAUNCHER).

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QtGlobal>

namespace x_server {

// Whether the run has an X side (a run under Wine through scripts/test-win64).
inline bool available() {
    return qEnvironmentVariableIntValue("PELTO_SANDBOX_LAUNCHER") > 0;
}

// Runs x_input's commands in one go ("click", "keys", "burst", "type", "move", "pause", "press",
// "down", "up", "wheel");
// true when they all ran.
inline bool input(const QStringList& commands) {
    const int port = qEnvironmentVariableIntValue("PELTO_SANDBOX_LAUNCHER");
    QTcpSocket link;
    link.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!link.waitForConnected(10000))
        return false;
    const QJsonObject request{{QStringLiteral("run"), QStringLiteral("x-input")},
                              {QStringLiteral("args"), QJsonArray::fromStringList(commands)}};
    link.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QElapsedTimer clock;
    clock.start();
    while (!link.canReadLine() && link.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 30000)
        link.waitForReadyRead(500);
    const QByteArray answer = link.readLine().trimmed();
    if (answer != "EXIT 0")
        qWarning("x_input answered %s", answer.constData());
    return answer == "EXIT 0";
}

inline QStringList click(const QPoint& at) {
    return {QStringLiteral("click"), QString::number(at.x()), QString::number(at.y())};
}

inline QStringList move(const QPoint& to) {
    return {QStringLiteral("move"), QString::number(to.x()), QString::number(to.y())};
}

// The X key names of a text of digits and points ("12.50").
inline QStringList keyNames(const QString& text) {
    QStringList names;
    for (const QChar c : text)
        names << (c == QLatin1Char('.') ? QStringLiteral("period") : QString(c));
    return names;
}

} // namespace x_server
