#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Speaks payment announcements such as "微信收款100.50元" with the recorded clips in "audio/" beside
// the program: the tender, the action word, the amount read digit by digit with Chinese place
// units, "元", and an optional discount. The same text always gives the same clip list.
// Static only; GUI thread.
class MediaManage : public QObject {
    Q_OBJECT
public:
    MediaManage() = delete;

    // Queues the clips of an announcement times times on the player; an empty text queues nothing.
    static void play(QString text, int times);
    // The clip list of an announcement, in speaking order (what play queues once).
    static QList<QUrl> clipsOf(const QString& text);

    // The Chinese reading of an amount text: "100.50" gives "一百点五", "0.00" gives "零".
    static QString amountToChinese(QString amount);
    // One clip per character of a reading that has one (digits, 十百千万 and 点), in order.
    static QList<QUrl> readingToClips(QString reading);
    // The unit of a digit with place digits to its right: "" for 0, then 十 百 千 万 十 百 千 亿,
    // repeating with 万 at 12 and 亿 at 16. units holds 十 百 千 万 亿 in that order.
    static QString unitForPlace(short place, QStringList units);
};
