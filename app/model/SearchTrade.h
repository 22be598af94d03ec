#pragma once

#include <QString>
#include <QVariantList>

// The query of the trade list: filters, text search and the page asked for.
struct SearchTrade {
    QString startTime;
    QString endTime;
    QString beginAmount;
    QString endAmount;
    QString search;
    int relevancePosType = -1; // -1: not filtered
    int mode = 1;
    int index = 1; // page number
    int pageCount = 20;
    int wordRecordId = 0;
    QVariantList payTypeList;
    QVariantList payStatusList;
    QVariantList posTypeList;
    QVariantList staffList;
};
