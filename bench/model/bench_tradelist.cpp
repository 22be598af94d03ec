// Binding a trade-list reply of 100 trades into TradeData objects, against parsing the same
// text with QJsonDocument alone. Prints the time of each and their ratio.
#include "model/QueryTradeListResult.h"
#include "service/JsonBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QByteArray tradeListReply(int trades) {
    QFile file(QStringLiteral(PELTO_TRADE_FIXTURE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing %s", PELTO_TRADE_FIXTURE);
    const QJsonObject trade = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray list;
    for (int i = 0; i < trades; ++i) {
        QJsonObject copy = trade;
        copy.insert(QStringLiteral("tradeId"), 2201150000.0 + i);
        list.append(copy);
    }
    QJsonObject page;
    page.insert(QStringLiteral("index"), 1);
    page.insert(QStringLiteral("pageCount"), trades);
    page.insert(QStringLiteral("totalCount"), trades);
    page.insert(QStringLiteral("tradeList"), list);
    page.insert(QStringLiteral("sumInfo"), QJsonObject{{"count", trades}, {"amount", "10000.00"}});
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

template <typename F> double millisecondsPerRun(int runs, F run) {
    run(); // warm-up
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    const QByteArray reply = tradeListReply(100);

    int checksum = 0;
    const double parseOnly = millisecondsPerRun(runs, [&] {
        const QJsonDocument document = QJsonDocument::fromJson(reply);
        checksum += document.object().value(QStringLiteral("tradeList")).toArray().size();
    });
    const double binding = millisecondsPerRun(runs, [&] {
        QueryTradeListResult page;
        jsonToQObject<QueryTradeListResult>(reply, &page);
        checksum += page.tradeListObjects().size();
    });

    std::printf("reply: %d bytes, 100 trades, %d runs (checksum %d)\n", int(reply.size()), runs, checksum);
    std::printf("QJsonDocument parse only: %.3f ms\n", parseOnly);
    std::printf("bind into TradeData:      %.3f ms\n", binding);
    std::printf("ratio binding/parse:      %.1f\n", binding / parseOnly);
    return 0;
}
