#pragma once

#include <QString>
#include <QtGlobal>

// The program's log: every Info, Critical and Fatal message of Qt's message functions becomes one
// line of the day's file "Log/yyyy-MM-dd.log" beside the program:
//     2024-05-31 23:59:59,999 [Info] the message text
// ended by CRLF, in the system's 8-bit code page. Debug and warning messages are dropped.

// The handler for qInstallMessageHandler. The caller pays only for the line's text and a task:
// the line is appended by a task on the global pool. A fatal message's line is written before
// the handler returns (Qt ends the process right after).
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Appends one line to the file of the day in time's first ten characters ("yyyy-MM-dd"), so a
// line goes to the day its message was issued even when it is written after midnight. The log
// folder is made on the first line; one process-wide lock keeps lines whole. A line that cannot
// be written is lost without a report. Any thread.
void appendLogLine(QString time, QString line);

// " [Info] ", " [Critical] ", " [Fatal] "; empty for the types that are not written.
QString logLevelText(QtMsgType type);

// Installs logMessageHandler; returns the handler it replaces.
QtMessageHandler installLogHandler();
