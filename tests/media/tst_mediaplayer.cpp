#include "EngineFolder.h"
#include "FakeMediaBackend.h"
#include "LoadedLibraries.h"
#include "TempProgramDir.h"
#include "WavFile.h"
#include "media/MediaEngine.h"
#include "media/MediaPlayer.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

// Qt Multimedia's own library, which only the engine links.
#ifdef Q_OS_WIN
static const QString kMultimedia = QStringLiteral("Qt5Multimedia.dll");
#else
static const QString kMultimedia = QStringLiteral("libQt5Multimedia.so");
#endif

#include <memory>

class TestMediaPlayer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void queuePlaysInOrderAndEmptiesAtEnd();
    void announcementsQueueBehindThePlayingOne();
    void missingClipIsSkippedAndErrorsAreThrottled();
    void stopHoldsTheQueueAndClearEmptiesIt();
    void clipUrlPointsIntoAudioFolder();
    void missingEngineReportsAndEmptiesTheQueue();
    void realPlayerSkipsMissingClip();

private:
    QUrl clip(const QString& name, bool create = true) {
        const QUrl url = MediaPlayer::clipUrl(name);
        if (create)
            writeToneWav(url.toLocalFile(), 60);
        return url;
    }

    std::unique_ptr<TempProgramDir> m_dir;
    FakeMediaBackend* m_fake = nullptr;
    QStringList m_errors;
};

void TestMediaPlayer::init() {
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("audio")));
    auto fake = std::make_unique<FakeMediaBackend>();
    m_fake = fake.get();
    MediaPlayer* player = MediaPlayer::getInstance();
    player->setBackend(std::move(fake));
    player->setErrorReportInterval(0);
    m_errors.clear();
    player->errorCallback = [this](QString text) { m_errors << text; };
}

void TestMediaPlayer::cleanup() {
    MediaPlayer::getInstance()->errorCallback = nullptr;
    MediaPlayer::getInstance()->setBackend(std::make_unique<FakeMediaBackend>());
    m_fake = nullptr;
    m_dir.reset();
}

void TestMediaPlayer::queuePlaysInOrderAndEmptiesAtEnd() {
    const QUrl a = clip(QStringLiteral("收款")), b = clip(QStringLiteral("元"));
    MediaPlayer* player = MediaPlayer::getInstance();

    player->addMedia(QList<QUrl>{a, b}, 2);
    QCOMPARE(m_fake->list, (QList<QUrl>{a, b, a, b}));
    m_fake->finishAll();
    QCOMPARE(m_fake->started, (QList<QUrl>{a, b, a, b}));
    QCOMPARE(m_fake->mediaCount(), 0); // finished clips do not play again

    // A fresh queue after the end; times of 0 or less adds nothing.
    player->addMedia(QList<QUrl>{a}, 0);
    QUrl single = b;
    player->addMedia(single, -1);
    QCOMPARE(m_fake->mediaCount(), 0);
    player->addMedia(single, 1);
    m_fake->finishAll();
    QCOMPARE(m_fake->started, (QList<QUrl>{a, b, a, b, b}));
    QCOMPARE(m_fake->mediaCount(), 0);
    QVERIFY(m_errors.isEmpty());
}

void TestMediaPlayer::announcementsQueueBehindThePlayingOne() {
    const QUrl wx = clip(QStringLiteral("微信")), sk = clip(QStringLiteral("收款")),
               one = clip(QStringLiteral("一")), yuan = clip(QStringLiteral("元")),
               zfb = clip(QStringLiteral("支付宝"));
    MediaPlayer* player = MediaPlayer::getInstance();

    player->addMedia(QList<QUrl>{wx, sk, one, yuan}, 1);
    m_fake->finishCurrent(); // now at 收款
    player->addMedia(QList<QUrl>{zfb, sk, one, yuan}, 1);
    QCOMPARE(m_fake->started, (QList<QUrl>{wx, sk})); // the playing clip is not restarted
    m_fake->finishAll();
    QCOMPARE(m_fake->started, (QList<QUrl>{wx, sk, one, yuan, zfb, sk, one, yuan}));
    QCOMPARE(m_fake->mediaCount(), 0);
}

void TestMediaPlayer::missingClipIsSkippedAndErrorsAreThrottled() {
    const QUrl a = clip(QStringLiteral("成功")), b = clip(QStringLiteral("优惠"));
    const QUrl gone1 = clip(QStringLiteral("和包支付"), false), gone2 = clip(QStringLiteral("点"), false),
               gone3 = clip(QStringLiteral("万"), false);
    MediaPlayer* player = MediaPlayer::getInstance();
    player->setErrorReportInterval(MediaPlayer::kErrorReportIntervalMs);

    player->addMedia(QList<QUrl>{a, gone1, gone2, gone3, b}, 1);
    m_fake->finishAll();
    QCOMPARE(m_fake->started, (QList<QUrl>{a, b})); // the queue goes on past the missing clips
    QCOMPARE(m_fake->mediaCount(), 0);
    QCOMPARE(m_errors.size(), 1); // three errors within a second: one report
    QVERIFY(m_errors.first().contains(gone1.toLocalFile()));

    // Once the interval has passed, the next error is reported again.
    player->setErrorReportInterval(5);
    QTest::qWait(20);
    player->addMedia(QList<QUrl>{gone2}, 1);
    QCOMPARE(m_errors.size(), 2);

    // Without a callback errors are dropped.
    player->errorCallback = nullptr;
    QTest::qWait(20);
    player->addMedia(QList<QUrl>{gone3}, 1);
    QCOMPARE(m_errors.size(), 2);
}

void TestMediaPlayer::stopHoldsTheQueueAndClearEmptiesIt() {
    const QUrl a = clip(QStringLiteral("零")), b = clip(QStringLiteral("九"));
    MediaPlayer* player = MediaPlayer::getInstance();

    player->addMedia(QList<QUrl>{a, b}, 1);
    player->stop();
    m_fake->finishAll(); // nothing sounds while stopped
    QCOMPARE(m_fake->started, (QList<QUrl>{a}));
    QCOMPARE(m_fake->mediaCount(), 2);

    player->play(); // resumes with the stopped clip
    m_fake->finishAll();
    QCOMPARE(m_fake->started, (QList<QUrl>{a, a, b}));

    player->addMedia(QList<QUrl>{a, b}, 1);
    player->stop();
    player->clearCache();
    QCOMPARE(m_fake->mediaCount(), 0);
    player->addMedia(QList<QUrl>{b}, 1); // a fresh queue: the dropped clips never come back
    m_fake->finishAll();
    QCOMPARE(m_fake->started, (QList<QUrl>{a, a, b, a, b}));
}

void TestMediaPlayer::clipUrlPointsIntoAudioFolder() {
    QCOMPARE(MediaPlayer::clipUrl(QStringLiteral("收款")),
             QUrl::fromLocalFile(m_dir->path() + QStringLiteral("/audio/收款.wav")));
    QVERIFY(MediaPlayer::clipUrl(QStringLiteral("../config")).isEmpty());
    QVERIFY(MediaPlayer::clipUrl(QStringLiteral("a/b")).isEmpty());
    QVERIFY(MediaPlayer::clipUrl(QString()).isEmpty());
}

// Without its library beside the program the engine plays nothing, and each announcement reports
// why and leaves an empty queue behind; Qt Multimedia is not loaded for it.
void TestMediaPlayer::missingEngineReportsAndEmptiesTheQueue() {
    EngineFolder::set(m_dir->path());
    MediaPlayer* player = MediaPlayer::getInstance();
    player->setBackend(MediaEngine::create());
    player->setErrorReportInterval(1);
    QVERIFY(!MediaEngine::errorText().isEmpty());
    for (int announcement = 1; announcement <= 2; ++announcement) {
        player->addMedia(QList<QUrl>{clip(QStringLiteral("一")), clip(QStringLiteral("二"))}, 1);
        QCOMPARE(player->backend()->mediaCount(), 0);
        QCOMPARE(m_errors.size(), announcement);
        QCOMPARE(m_errors.last(), QStringLiteral("无法加载语音播放组件"));
        QTest::qWait(2);
    }
    QVERIFY(!loaded::library(kMultimedia));
}

// The Qt Multimedia engine, opened from its library, on real wav files. Needs a working GStreamer playback;
// skipped when the machine cannot play sound at all.
void TestMediaPlayer::realPlayerSkipsMissingClip() {
    const QUrl a = clip(QStringLiteral("一"));
    const QUrl gone = clip(QStringLiteral("二"), false);
    const QUrl b = clip(QStringLiteral("三"));
    MediaPlayer* player = MediaPlayer::getInstance();
    EngineFolder::set(QStringLiteral(PELTO_ENGINE_DIR));
    player->setBackend(MediaEngine::create());
    QVERIFY2(MediaEngine::errorText().isEmpty(), qPrintable(MediaEngine::errorText()));
    QVERIFY(loaded::library(kMultimedia));
    player->setErrorReportInterval(1); // the earlier tests' errors do not hold this one back
    QSignalSpy indexes(player->backend(), &MediaBackend::currentIndexChanged);
    QSignalSpy errors(player->backend(), &MediaBackend::errorOccurred);

    player->addMedia(QList<QUrl>{a, gone, b}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(player->backend()->mediaCount() == 0, 15000);
    // Every error says what went wrong: the cashier reads it after "语音播报出错：".
    for (const QList<QVariant>& args : errors)
        QVERIFY(!args.first().toString().trimmed().isEmpty());
    if (errors.count() >= 3)
        QSKIP("this machine cannot play sound");

    QList<int> seen;
    for (const QList<QVariant>& args : indexes)
        seen << args.first().toInt();
    QCOMPARE(seen.mid(0, 4), (QList<int>{0, 1, 2, -1}));
    QCOMPARE(errors.count(), 1); // only the missing clip failed
    QCOMPARE(m_errors.size(), 1);
}

QTEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
