#include "QtMediaBackend.h"

#include <QMediaContent>

QtMediaBackend::QtMediaBackend(QObject* parent) : MediaBackend(parent) {
    m_playlist.setPlaybackMode(QMediaPlaylist::Sequential);
    m_player.setPlaylist(&m_playlist);
    connect(&m_playlist, &QMediaPlaylist::currentIndexChanged, this, &MediaBackend::currentIndexChanged,
            Qt::DirectConnection);
    connect(
        &m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
        [this](QMediaPlayer::Error) { emit errorOccurred(m_player.errorString()); }, Qt::DirectConnection);
}

QtMediaBackend::~QtMediaBackend() {
    m_player.stop();
    m_player.setPlaylist(nullptr);
}

void QtMediaBackend::addMedia(const QUrl& url) {
    m_playlist.addMedia(QMediaContent(url));
}

void QtMediaBackend::clear() {
    m_playlist.clear();
}

void QtMediaBackend::play() {
    m_player.play();
}

void QtMediaBackend::stop() {
    m_player.stop();
}

int QtMediaBackend::mediaCount() const {
    return m_playlist.mediaCount();
}
