#include "WebHtmlLogic.h"

#include "AppPaths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QtDebug>

namespace {
const char kAgreementPage[] = "/agreement.html";
const char kDisclaimerPage[] = "/disclaimer.html";
} // namespace

void WebHtmlLogic::openAgreement() {
    openPage(QString::fromLatin1(kAgreementPage));
}

void WebHtmlLogic::openDisclaimer() {
    openPage(QString::fromLatin1(kDisclaimerPage));
}

QUrl WebHtmlLogic::pageUrl(const QString& page) {
    return QUrl::fromLocalFile(AppPaths::filePath(page));
}

void WebHtmlLogic::openPage(const QString& page) {
    const QUrl url = pageUrl(page);
    if (!QFileInfo::exists(url.toLocalFile())) {
        qInfo() << "WebHtmlLogic: page not found:" << url.toLocalFile();
    }
    if (!QDesktopServices::openUrl(url)) {
        qInfo() << "WebHtmlLogic: no handler opened" << url.toString();
    }
}
