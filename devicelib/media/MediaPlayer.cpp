#include "MediaPlayer.h"

#include "AppPaths.h"
#include "DateTimeUtil.h"
#include "MediaBackend.h"
#include "MediaEngine.h"

MediaPlayer* MediaPlayer::getInstance() {
    // Made once, by whichever thread asks first; never deleted.
    static MediaPlayer* const instance = new MediaPlayer;
    return instance;
}

MediaPlayer::MediaPlayer() = default;
MediaPlayer::~MediaPlayer() = default;

MediaBackend* MediaPlayer::backend() {
    if (!m_backend)
        setBackend(MediaEngine::create());
    return m_backend.get();
}

void MediaPlayer::setBackend(std::unique_ptr<MediaBackend> backend) {
    if (m_backend)
        m_backend->disconnect(this);
    m_backend = std::move(backend);
    if (!m_backend)
        return;
    connect(m_backend.get(), &MediaBackend::currentIndexChanged, this, &MediaPlayer::onCurrentIndexChanged,
            Qt::DirectConnection);
    connect(m_backend.get(), &MediaBackend::errorOccurred, this, &MediaPlayer::onError, Qt::DirectConnection);
}

void MediaPlayer::setErrorReportInterval(qint64 ms) {
    m_errorIntervalMs = ms > 0 ? ms : kErrorReportIntervalMs;
}

void MediaPlayer::addMedia(QList<QUrl> urls, int times) {
    MediaBackend* engine = backend();
    for (int round = 0; round < times; ++round) {
        for (const QUrl& url : urls)
            engine->addMedia(url);
    }
    engine->play();
}

void MediaPlayer::addMedia(QUrl& url, int times) {
    addMedia(QList<QUrl>{url}, times);
}

void MediaPlayer::play() {
    backend()->play();
}

void MediaPlayer::stop() {
    backend()->stop();
}

void MediaPlayer::clearCache() {
    backend()->clear();
}

QUrl MediaPlayer::clipUrl(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return QUrl();
    return QUrl::fromLocalFile(AppPaths::filePath(QStringLiteral("audio/") + name + QStringLiteral(".wav")));
}

void MediaPlayer::onCurrentIndexChanged(int index) {
    // Played to the end: drop the finished clips so the next announcement starts a fresh queue.
    if (index == -1 && m_backend && m_backend->mediaCount() > 0)
        m_backend->clear();
}

void MediaPlayer::onError(const QString& text) {
    const qint64 now = DateTimeUtil::getunixtime();
    if (now - m_lastErrorTime <= m_errorIntervalMs)
        return;
    m_lastErrorTime = now;
    if (errorCallback)
        errorCallback(text);
}
