#pragma once

#include "media/MediaBackend.h"

#include <QMediaPlayer>
#include <QMediaPlaylist>

// The real sound engine: a QMediaPlayer playing a sequential QMediaPlaylist. A clip that cannot be
// played raises the player's error and the player goes on with the next clip. It lives in the
// KvMediaEngine library, which MediaEngine opens at the first announcement.
class QtMediaBackend : public MediaBackend {
    Q_OBJECT
public:
    explicit QtMediaBackend(QObject* parent = nullptr);
    ~QtMediaBackend() override;

    void addMedia(const QUrl& url) override;
    void clear() override;
    void play() override;
    void stop() override;
    int mediaCount() const override;

private:
    QMediaPlaylist m_playlist;
    QMediaPlayer m_player;
};
