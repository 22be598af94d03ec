#pragma once

#include "media/MediaBackend.h"

#include <QFile>
#include <QList>
#include <QUrl>

// An in-memory sound engine that behaves as the Qt player does: a sequential play list, the
// current index going to -1 after the last clip, an error and a move to the next clip when a clip
// cannot be opened. The test ends clips with finishCurrent().
class FakeMediaBackend : public MediaBackend {
public:
    QList<QUrl> list;
    QList<QUrl> started; // clips that began to sound, in order
    int current = -1;
    bool playing = false;

    void addMedia(const QUrl& url) override { list.append(url); }
    void clear() override {
        list.clear();
        if (current != -1)
            setCurrent(-1);
    }
    void play() override {
        if (playing || list.isEmpty())
            return;
        playing = true;
        setCurrent(current == -1 ? 0 : current);
    }
    void stop() override { playing = false; }
    int mediaCount() const override { return list.size(); }

    // The clip that sounds now has come to its end.
    void finishCurrent() {
        if (playing && current >= 0)
            next();
    }
    // Ends clips until the play list has been played through (bounded).
    void finishAll() {
        for (int i = 0; i < 1000 && playing; ++i)
            finishCurrent();
    }

private:
    void next() { setCurrent(current + 1 < list.size() ? current + 1 : -1); }
    void setCurrent(int index) {
        current = index;
        if (index == -1)
            playing = false;
        emit currentIndexChanged(index);
        if (!playing || index < 0 || index >= list.size())
            return;
        const QUrl url = list.at(index);
        if (!QFile::exists(url.toLocalFile())) {
            emit errorOccurred(QStringLiteral("Could not open resource for reading: ") + url.toLocalFile());
            next();
            return;
        }
        started.append(url);
    }
};
