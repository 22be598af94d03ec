#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What the payment notice of a paid trade shows.
struct PayTipsText {
    QString amount;       // the amount paid, two decimals
    QString discount;     // "已优惠…", "会员充值收款" or empty
    QString time;         // "MM-dd hh:mm:ss"
    QString operatorName; // the merchant user
    QString payType;      // the tender code
};

// Static entry points for everything the program says outside its forms: confirmations, tips and
// message panels, the loading dialog, floating notices and the payment notice. GUI thread only.
class DialogManage : public QObject {
    Q_OBJECT
public:
    DialogManage() = delete;

    // "温馨提示" with a confirm and a cancel button; the answer is true only when confirmed.
    static void showConfirm(QString message, std::function<void(bool)> callback);
    // "温馨提示" without answer; type 2 shows the confirm button only.
    static void showTip(QString message, int type);
    static void showMessage(QString title, QString message, int type, std::function<void(bool)> callback);
    // The message form of text from the service, a customer or a file: shown exactly as it is,
    // spaces and line breaks kept, never read as markup. A message that puts such text into the
    // program's own markup escapes it (toHtmlEscaped) instead.
    static QString asPlainText(const QString& text);
    // Closes every message dialog on screen without running its callback (at logout).
    static void closeAllMessages();

    static void showLoading(QString text);
    static void hideLoading();

    // A floating notice in the bottom-right corner; an empty message shows nothing.
    static void showMessageSuspend(QString message, int seconds);

    // The payment notice of a paid trade (a trade data object, read through its properties).
    // Shows nothing for a null trade or when the notice time setting is not above 0.
    static void showPayTips(QObject* trade);
    // The texts of the payment notice of a trade.
    static PayTipsText payTipsOf(const QObject* trade);

    // Seams filled by the application core: the checkout setting selfConsumeSupendTime (seconds;
    // 0 or less, or no setting loaded, means no notice), and the pop-up that shows the notice.
    static void setPayTipsSeconds(std::function<int()> seconds);
    static void setPayTipsPresenter(std::function<void(const PayTipsText& text, int seconds)> presenter);
};
