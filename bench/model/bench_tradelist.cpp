// Binding a trade-list reply into a QueryTradeListResult with its TradeData children, against
// parsing the same text with QJsonDocument alone, at 10, 100 and 1000 trades. The two are
// measured interleaved (parse, bind, parse, bind, ...) so that both see the same machine state;
// each sample makes and destroys its result. Prints the median and the spread (10th to 90th
// percentile) of each, and the ratio of the medians.
//
//   bench_tradelist [rounds]      (default 41 rounds per size)
#include "model/JsonBinding.h"
#include "model/QueryTradeListResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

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

struct Spread {
    double median = 0;
    double low = 0;  // 10th percentile
    double high = 0; // 90th percentile
};

Spread spreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) { return samples[static_cast<size_t>(share * (samples.size() - 1))]; };
    return {at(0.5), at(0.1), at(0.9)};
}

// Enough repetitions that one sample lasts about a millisecond or more.
int repetitionsFor(int trades) {
    return std::max(1, 200 / trades);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 41;

    long long checksum = 0;
    std::printf("%-7s %-10s %28s %28s %7s %10s\n", "trades", "bytes", "parse ms median [p10-p90]",
                "bind ms median [p10-p90]", "ratio", "us/trade");
    for (const int trades : {10, 100, 1000}) {
        const QByteArray reply = tradeListReply(trades);
        const int repetitions = repetitionsFor(trades);
        const auto parse = [&] {
            const QJsonDocument document = QJsonDocument::fromJson(reply);
            checksum += document.object().value(QStringLiteral("tradeList")).toArray().size();
        };
        const auto bind = [&] {
            QueryTradeListResult page;
            jsonToQObject<QueryTradeListResult>(reply, &page);
            checksum += page.tradeListObjects().size();
        };
        const auto sample = [&](const auto& run) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < repetitions; ++i)
                run();
            return double(timer.nsecsElapsed()) / 1e6 / repetitions;
        };
        sample(parse); // warm-up
        sample(bind);
        std::vector<double> parseTimes;
        std::vector<double> bindTimes;
        for (int round = 0; round < rounds; ++round) {
            parseTimes.push_back(sample(parse));
            bindTimes.push_back(sample(bind));
        }
        const Spread p = spreadOf(parseTimes);
        const Spread b = spreadOf(bindTimes);
        std::printf("%-7d %-10d %8.3f [%7.3f-%7.3f]     %8.3f [%7.3f-%7.3f]     %7.2f %10.2f\n", trades,
                    int(reply.size()), p.median, p.low, p.high, b.median, b.low, b.high, b.median / p.median,
                    b.median * 1000.0 / trades);
    }
    std::printf("%d interleaved rounds per size (checksum %lld)\n", rounds, checksum);
    return 0;
}
