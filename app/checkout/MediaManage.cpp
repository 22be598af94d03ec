#include "MediaManage.h"

#include "media/MediaPlayer.h"

namespace {

const QStringList kDigitWords = {QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二"),
                                 QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                 QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                                 QStringLiteral("九")};
const QString kWan = QStringLiteral("万");
const QString kYi = QStringLiteral("亿");
const QStringList kUnitWords = {QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千"), kWan, kYi};

// The characters of a reading that have a clip of their own ("亿" has none and stays silent).
const QString kReadingClipChars = QStringLiteral("零一二三四五六七八九十百千万点");

// A tender at the start of the text and its clip; a text starts with at most one of them.
struct Channel {
    QString prefix;
    QString clip;
};
const QList<Channel> kChannels = {
    {QStringLiteral("微信"), QStringLiteral("微信")},
    {QStringLiteral("支付宝"), QStringLiteral("支付宝")},
    {QStringLiteral("会员钱包"), QStringLiteral("会员钱包")},
    {QStringLiteral("银联钱包"), QStringLiteral("银联钱包")},
    {QStringLiteral("银联扫码"), QStringLiteral("银联扫码")},
    {QStringLiteral("银行卡"), QStringLiteral("银行卡")},
    {QStringLiteral("现金"), QStringLiteral("现金")},
    {QStringLiteral("和包"), QStringLiteral("和包支付")},
};

const QString kPayWord = QStringLiteral("收款");
const QString kRechargeWord = QStringLiteral("充值");
const QString kSuccessWord = QStringLiteral("成功");
const QString kDiscountWord = QStringLiteral("优惠");
const QString kCurrencyWord = QStringLiteral("元");
const QString kZero = QStringLiteral("零");
const QChar kZeroChar = kZero.at(0);

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text from start up to the first "元" after it, or to the end when there is none.
QString amountUpToCurrency(const QString& text, int start) {
    const int end = text.indexOf(kCurrencyWord, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// Appends the clips that speak an amount text, closed by "元".
void appendAmount(QList<QUrl>& clips, const QString& amount) {
    clips += MediaManage::readingToClips(MediaManage::amountToChinese(amount));
    clips << MediaPlayer::clipUrl(kCurrencyWord);
}

// "点" and the digit words of the fraction; empty for no fraction, a zero one (the first two digits
// both 0) or one of zeros only.
QString decimalReading(const QString& fraction) {
    if (fraction.isEmpty())
        return QString();
    QString reading = QStringLiteral("点");
    for (const QChar c : fraction)
        reading += kDigitWords.at(isAsciiDigit(c) ? c.unicode() - '0' : 0);
    if (reading.contains(QStringLiteral("点零零")))
        return QString();
    while (reading.endsWith(kZeroChar))
        reading.chop(1);
    return reading.size() == 1 ? QString() : reading;
}

// The integer digits as the reading walks them: signs, group separators and other characters are
// dropped, and so are leading zeros ("0" stays for an amount below one).
QString integerDigits(const QString& integerPart) {
    QString digits;
    for (const QChar c : integerPart) {
        if (isAsciiDigit(c))
            digits += c;
    }
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

} // namespace

void MediaManage::play(QString text, int times) {
    if (text.isEmpty())
        return;
    MediaPlayer::getInstance()->addMedia(clipsOf(text), times);
}

QList<QUrl> MediaManage::clipsOf(const QString& text) {
    QList<QUrl> clips;
    if (text.isEmpty())
        return clips;

    int tenderEnd = 0;
    for (const Channel& channel : kChannels) {
        if (text.startsWith(channel.prefix)) {
            clips << MediaPlayer::clipUrl(channel.clip);
            tenderEnd = channel.prefix.size();
        }
    }

    QString action;
    if (text.contains(kPayWord)) {
        clips << MediaPlayer::clipUrl(kPayWord);
        action = kPayWord;
    }
    if (text.contains(kRechargeWord)) {
        clips << MediaPlayer::clipUrl(kRechargeWord);
        action = kRechargeWord;
    }

    if (text.contains(kSuccessWord)) {
        clips << MediaPlayer::clipUrl(kSuccessWord);
        return clips;
    }

    // The amount follows the action word; texts of other trades (gas and the like) have none, and
    // their amount starts at the first digit after the tender.
    int amountStart = text.size();
    if (!action.isEmpty()) {
        amountStart = text.lastIndexOf(action) + action.size();
    } else {
        for (int i = tenderEnd; i < text.size(); ++i) {
            if (isAsciiDigit(text.at(i))) {
                amountStart = i;
                break;
            }
        }
    }
    appendAmount(clips, amountUpToCurrency(text, amountStart));

    const int discountWord = text.indexOf(kDiscountWord);
    if (discountWord >= 0) {
        clips << MediaPlayer::clipUrl(kDiscountWord);
        const int discountStart = discountWord + kDiscountWord.size();
        const int lastCurrency = text.lastIndexOf(kCurrencyWord);
        appendAmount(clips, lastCurrency >= discountStart
                                ? text.mid(discountStart, lastCurrency - discountStart)
                                : text.mid(discountStart));
    }
    return clips;
}

QString MediaManage::amountToChinese(QString amount) {
    const int point = amount.indexOf(QLatin1Char('.'));
    const QString decimal = point < 0 ? QString() : decimalReading(amount.mid(point + 1));
    const QString digits = integerDigits(point < 0 ? amount : amount.left(point));

    QString reading;
    bool zeroPending = false;
    for (int i = 0; i < digits.size(); ++i) {
        const QString word = kDigitWords.at(digits.at(i).unicode() - '0');
        const int place = digits.size() - 1 - i;
        // The units repeat every 16 places; folding keeps the place within a short.
        const QString unit =
            unitForPlace(static_cast<short>(place == 0 ? 0 : (place - 1) % 16 + 1), kUnitWords);
        if (word != kZero) {
            reading += word + unit;
            zeroPending = false;
            continue;
        }
        if (unit == kWan || unit == kYi) {
            // A zero on 万 or 亿 still says the unit; a zero read just before moves behind it.
            if (!zeroPending) {
                reading += unit + kZero;
            } else if (unit == kYi || reading.size() < 2 || reading.at(reading.size() - 2) != kYi.at(0)) {
                reading.chop(1);
                reading += unit + kZero;
            }
        } else if (!zeroPending) {
            reading += kZero;
        }
        zeroPending = true;
    }

    if (reading == kZero)
        return kZero + decimal;
    if (reading.startsWith(QStringLiteral("一十")))
        reading.remove(0, 1);
    while (reading.endsWith(kZeroChar))
        reading.chop(1);
    return reading + decimal;
}

QList<QUrl> MediaManage::readingToClips(QString reading) {
    QList<QUrl> clips;
    for (const QChar c : reading) {
        if (kReadingClipChars.contains(c))
            clips << MediaPlayer::clipUrl(QString(c));
    }
    return clips;
}

QString MediaManage::unitForPlace(short place, QStringList units) {
    if (place <= 0)
        return QString();
    switch (place % 4) {
    case 1:
        return units.value(0);
    case 2:
        return units.value(1);
    case 3:
        return units.value(2);
    default:
        return units.value(place % 8 == 4 ? 3 : 4);
    }
}
