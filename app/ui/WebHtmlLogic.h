#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Opens the agreement and disclaimer pages that ship beside the program in the desktop's
// default handler. Nothing is reported when a page cannot be opened. GUI thread.
class WebHtmlLogic : public QObject {
    Q_OBJECT
public:
    static void openAgreement();
    static void openDisclaimer();

    // The file URL of a page in the program folder ("/agreement.html").
    static QUrl pageUrl(const QString& page);

private:
    static void openPage(const QString& page);
};
