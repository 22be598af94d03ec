#include "QtMediaBackend.h"

#include <QMediaContent>

namespace {

// The player's own text, or one of the error's kind where the player gives none (Windows'
// DirectShow player has none for a clip it cannot open, nor for a machine without sound).
QString errorText(QMediaPlayer::Error error, const QString& reported) {
    if (!reported.trimmed().isEmpty())
        return reported;
    switch (error) {
    case QMediaPlayer::ResourceError:
        return QStringLiteral("语音文件无法播放");
    case QMediaPlayer::FormatError:
        return QStringLiteral("语音文件的格式不受支持");
    case QMediaPlayer::NetworkError:
        return QStringLiteral("语音文件读取失败");
    case QMediaPlayer::AccessDeniedError:
        return QStringLiteral("没有读取语音文件的权限");
    case QMediaPlayer::ServiceMissingError:
        return QStringLiteral("本机没有可用的声音服务");
    default:
        return QStringLiteral("未知错误");
    }
}

} // namespace

QtMediaBackend::QtMediaBackend(QObject* parent) : MediaBackend(parent) {
    m_playlist.setPlaybackMode(QMediaPlaylist::Sequential);
    m_player.setPlaylist(&m_playlist);
    connect(&m_playlist, &QMediaPlaylist::currentIndexChanged, this, &MediaBackend::currentIndexChanged,
            Qt::DirectConnection);
    connect(
        &m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
        [this](QMediaPlayer::Error error) { emit errorOccurred(errorText(error, m_player.errorString())); },
        Qt::DirectConnection);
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
