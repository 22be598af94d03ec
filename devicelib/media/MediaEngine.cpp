#include "MediaEngine.h"

#include "MediaBackend.h"

#include "EngineFolder.h"

#include <QLibrary>
#include <QtDebug>

namespace {

using Factory = MediaBackend* (*)();

QString s_error;

// Plays nothing: every play reports that the engine is missing and empties the list, as a list
// played to its end would.
class MissingEngine : public MediaBackend {
public:
    explicit MissingEngine(const QString& error) : m_error(error) {}

    void addMedia(const QUrl&) override { ++m_count; }
    void clear() override { m_count = 0; }
    void play() override {
        if (m_count == 0)
            return;
        emit errorOccurred(m_error);
        emit currentIndexChanged(-1);
    }
    void stop() override {}
    int mediaCount() const override { return m_count; }

private:
    const QString m_error;
    int m_count = 0;
};

// Null (with s_error set) when the library or its entry point is missing; tried again at the
// next call then. Once loaded the library stays: the engines it made live until the process ends.
Factory openFactory() {
    static Factory factory = nullptr;
    if (factory)
        return factory;
    QLibrary library(EngineFolder::library(QStringLiteral("KvMediaEngine")));
    if (library.load())
        factory = reinterpret_cast<Factory>(library.resolve(MediaEngine::kFactorySymbol));
    s_error = factory ? QString() : library.errorString();
    if (!factory)
        qWarning("Voice: the sound engine cannot be loaded: %s", qPrintable(s_error));
    return factory;
}

} // namespace

std::unique_ptr<MediaBackend> MediaEngine::create() {
    if (Factory factory = openFactory())
        if (MediaBackend* engine = factory())
            return std::unique_ptr<MediaBackend>(engine);
    return std::make_unique<MissingEngine>(QStringLiteral("无法加载语音播放组件"));
}

QString MediaEngine::errorText() {
    return s_error;
}
