#pragma once

#include "kvdevicelib_global.h"

#include <QList>
#include <QString>

#include <string>

// One receipt line, copied by value. Texts are GBK bytes: the setters convert, so the printers
// never see Unicode text.
class KVDEVICELIB_EXPORT PrintData {
public:
    // Kinds of line (type).
    enum Type { TypeText = 0, TypeFeed = 4, TypeList = 5, TypeCashDrawer = 6 };
    // Alignments (align); spread puts the padding of a column between label and value.
    enum Align { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignSpread = 3 };

    PrintData();

    // Store the text as GBK.
    void setText(QString text);
    void setValue(QString value);
    void setKey(QString key);

    // The line prints only for an amount greater than 0 (beyond the amount tolerance).
    void checkPrint(double amount);
    // The line prints only for a text that is not empty.
    void checkPrint(QString content);

    int align = AlignLeft;
    // 0 normal, 1 double width and height, 2 triple.
    int font = 0;
    int type = TypeText;
    bool isPrint = true;
    bool isBold = false;
    // The line ends the printed row.
    bool isLn = true;
    std::string text;  // label, printed first
    std::string value; // printed right after the label
    std::string key;   // the line's identifier in the caller's template; not printed
    // 0: a free line; greater than 0: a column of this many character columns.
    int width = 0;
    // Feed lines: units of 50 dots.
    int feedPaperCount = 0;
    // The caller's ordering key; not printed.
    int sort = 0;
    // List lines: the lines it stands for.
    QList<PrintData> listData;
};
