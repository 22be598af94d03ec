#pragma once

#include "kvdevicelib_global.h"

#include <QObject>
#include <QString>
#include <QUrl>

// The sound engine under MediaPlayer: a play list of clips played one after another, in order.
// The program uses QtMediaBackend (through MediaEngine); tests put an in-memory engine here to watch the
// queue.
class KVDEVICELIB_EXPORT MediaBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaBackend() override;

    // Appends a clip behind the ones already in the play list.
    virtual void addMedia(const QUrl& url) = 0;
    // Empties the play list.
    virtual void clear() = 0;
    // Starts or resumes playing; playing on while already playing. With the play list played to its
    // end, starts at its first clip.
    virtual void play() = 0;
    virtual void stop() = 0;
    // The clips in the play list, played or not.
    virtual int mediaCount() const = 0;

signals:
    // The clip being played changed; -1 when the list has been played to its end or emptied.
    void currentIndexChanged(int index);
    // A clip could not be played; the engine moves on to the next one by itself.
    void errorOccurred(const QString& text);
};
