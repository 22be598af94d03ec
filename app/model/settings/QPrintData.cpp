#include "QPrintData.h"

#include "model/NestedRecords.h"

QPrintData::QPrintData(QObject* parent) : QObject(parent) {}

QPrintData::QPrintData(int sort, const QString& key, const QString& text, const QString& demoValue, int font,
                       int align)
    : QObject(nullptr), demoValue(demoValue), m_align(align), m_font(font), m_sort(sort), m_text(text),
      m_key(key) {}

QPrintData::QPrintData(int sort, const QString& key, const QString& text, int font, int align, bool isLn,
                       int width)
    : QObject(nullptr), m_align(align), m_font(font), m_isLn(isLn), m_width(width), m_sort(sort),
      m_text(text), m_key(key) {}

QPrintData::QPrintData(int sort, const QString& key, int type, int feedPaperCount)
    : QObject(nullptr), m_type(type), m_feedPaperCount(feedPaperCount), m_sort(sort), m_key(key) {}

void QPrintData::setListData(const QVariantList& value) {
    m_listData = value;
    NestedRecords::rebuildChildren(this, m_listDataObjects, m_listData);
}

PrintData QPrintData::toPrintData() const {
    PrintData line;
    line.align = m_align;
    line.font = m_font;
    line.type = m_type;
    line.isPrint = m_isPrint;
    line.isBold = m_isBold;
    line.isLn = m_isLn;
    line.width = m_width;
    line.feedPaperCount = m_feedPaperCount;
    line.sort = m_sort;
    line.setText(m_text);
    line.setValue(m_value);
    line.setKey(m_key);
    for (const QPointer<QPrintData>& child : m_listDataObjects) {
        if (child)
            line.listData.append(child->toPrintData());
    }
    return line;
}
