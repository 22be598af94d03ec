#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The sections of a statistics record (SettleDetailData::recordList) as the statistics pages show
// them and the handover and settlement receipts print them: each section's title, then a row of
// three cells for each element of its "item" list that is a list of at least three values. Other
// elements are skipped; a section without items has its title alone.
struct StatRow {
    QString name;
    QString count;
    QString amount; // a number with two decimals, a text as it is
};

struct StatSection {
    QString title;
    QList<StatRow> rows;
};

QList<StatSection> statSections(const QVariantList& recordList);

// The text of a row's amount cell: a number of any numeric type with two decimals, anything else
// as its text.
QString statAmountCell(const QVariant& cell);
