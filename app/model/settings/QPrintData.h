#pragma once

#include "printer/PrintData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

// One line of a receipt template, the editable mirror of the device library's PrintData (same
// fields, same meanings). The child lines of a list line are live children (listDataObjects());
// listData is their stored list.
class QPrintData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int align READ align WRITE setAlign)
    Q_PROPERTY(int font READ font WRITE setFont)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(bool isPrint READ isPrint WRITE setIsPrint)
    Q_PROPERTY(bool isBold READ isBold WRITE setIsBold)
    Q_PROPERTY(bool isLn READ isLn WRITE setIsLn)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int feedPaperCount READ feedPaperCount WRITE setFeedPaperCount)
    Q_PROPERTY(int sort READ sort WRITE setSort)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString value READ value WRITE setValue)
    Q_PROPERTY(QString key READ key WRITE setKey)
    Q_PROPERTY(QVariantList listData READ listData WRITE setListData)

public:
    explicit QPrintData(QObject* parent = nullptr);
    // Lines of the built-in templates (no parent): a text line with a sample value for the editor;
    // a column line; a line of another type (paper feed, cash drawer) with its feed units.
    QPrintData(int sort, const QString& key, const QString& text, const QString& demoValue, int font,
               int align);
    QPrintData(int sort, const QString& key, const QString& text, int font, int align, bool isLn, int width);
    QPrintData(int sort, const QString& key, int type, int feedPaperCount);

    // 0 left, 1 centre, 2 right, 3 spread.
    int align() const { return m_align; }
    void setAlign(int value) { m_align = value; }
    // 0 normal, 1 double, 2 triple size.
    int font() const { return m_font; }
    void setFont(int value) { m_font = value; }
    // 0 text, 4 paper feed, 5 list, 6 cash drawer.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    bool isPrint() const { return m_isPrint; }
    void setIsPrint(bool value) { m_isPrint = value; }
    bool isBold() const { return m_isBold; }
    void setIsBold(bool value) { m_isBold = value; }
    bool isLn() const { return m_isLn; }
    void setIsLn(bool value) { m_isLn = value; }
    int width() const { return m_width; }
    void setWidth(int value) { m_width = value; }
    int feedPaperCount() const { return m_feedPaperCount; }
    void setFeedPaperCount(int value) { m_feedPaperCount = value; }
    int sort() const { return m_sort; }
    void setSort(int value) { m_sort = value; }
    QString text() const { return m_text; }
    void setText(const QString& value) { m_text = value; }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    QString key() const { return m_key; }
    void setKey(const QString& value) { m_key = value; }
    QVariantList listData() const { return m_listData; }
    // Stores the list and replaces the live child lines by one new line (a child) per element.
    void setListData(const QVariantList& value);

    // The live child lines of a list line, in order.
    QList<QPointer<QPrintData>> listDataObjects() const { return m_listDataObjects; }

    // The line as the device library prints it: texts as GBK, then every live child line, in
    // order, converted the same way.
    PrintData toPrintData() const;

    // Editor-only, never stored: the sample value shown after the label, and whether the editor
    // shows the line and lets the cashier change it.
    QString demoValue;
    bool isShowInEditor = true;
    bool isEditable = true;

private:
    int m_align = 0;
    int m_font = 0;
    int m_type = 0;
    bool m_isPrint = true;
    bool m_isBold = false;
    bool m_isLn = true;
    int m_width = 0;
    int m_feedPaperCount = 0;
    int m_sort = 0;
    QString m_text;
    QString m_value;
    QString m_key;
    QList<QPointer<QPrintData>> m_listDataObjects;
    QVariantList m_listData;
};
