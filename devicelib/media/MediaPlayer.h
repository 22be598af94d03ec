#pragma once

#include "kvdevicelib_global.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class MediaBackend;

// Plays the recorded voice clips of announcements one after another. New clips queue behind the
// ones still playing; the play list empties itself once it has been played to its end. Used on the
// GUI thread only.
class KVDEVICELIB_EXPORT MediaPlayer : public QObject {
    Q_OBJECT
public:
    // Player errors are reported at most once in this interval.
    static constexpr qint64 kErrorReportIntervalMs = 1000;

    // The process-wide player, made on first use and kept until the process ends.
    static MediaPlayer* getInstance();

    // Receives the player's error text; empty by default (errors are then dropped).
    std::function<void(QString)> errorCallback;

    // Appends the whole list times times in a row (a, b, a, b), then plays.
    // times of 0 or less appends nothing; play is still called.
    void addMedia(QList<QUrl> urls, int times);
    // Appends url times times, then plays.
    void addMedia(QUrl& url, int times);
    void play();
    void stop();
    // Empties the play list.
    void clearCache();

    // The local-file address of a clip in "audio/" beside the program: "收款" gives
    // <program folder>/audio/收款.wav. Empty for a name that would leave that folder.
    static QUrl clipUrl(const QString& name);

    // The sound engine; the Qt Multimedia one (MediaEngine, made at the first call) unless another
    // was set.
    MediaBackend* backend();
    // Replaces the sound engine (tests put an in-memory one here); the old one is deleted.
    void setBackend(std::unique_ptr<MediaBackend> backend);
    // Tests shorten the error interval here; 0 or less goes back to kErrorReportIntervalMs.
    void setErrorReportInterval(qint64 ms);

private:
    MediaPlayer();
    ~MediaPlayer() override;
    void onCurrentIndexChanged(int index);
    void onError(const QString& text);

    std::unique_ptr<MediaBackend> m_backend;
    qint64 m_lastErrorTime = 0;
    qint64 m_errorIntervalMs = kErrorReportIntervalMs;
};
