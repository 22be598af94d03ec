#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <QtMath> // M_PI where the C library leaves it out (mingw-w64 in strict mode)

#include <cmath>

// Writes a short mono 16-bit PCM wav file with a tone, the format of the program's voice clips.
inline bool writeToneWav(const QString& path, int milliseconds, double frequency = 440.0) {
    const quint32 rate = 8000;
    const quint32 samples = rate * static_cast<quint32>(milliseconds) / 1000;
    QByteArray data;
    data.reserve(static_cast<int>(samples * 2));
    for (quint32 i = 0; i < samples; ++i) {
        const auto value = static_cast<qint16>(8000.0 * std::sin(2.0 * M_PI * frequency * i / rate));
        char le[2];
        qToLittleEndian<qint16>(value, le);
        data.append(le, 2);
    }
    auto u32 = [](quint32 v) {
        char le[4];
        qToLittleEndian<quint32>(v, le);
        return QByteArray(le, 4);
    };
    auto u16 = [](quint16 v) {
        char le[2];
        qToLittleEndian<quint16>(v, le);
        return QByteArray(le, 2);
    };
    QByteArray wav = "RIFF" + u32(36 + data.size()) + "WAVE";
    wav += "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16);
    wav += "data" + u32(data.size()) + data;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}
