#pragma once

#include "model/settings/QPrintData.h"
#include "printer/PrintData.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

// The six built-in receipt templates, the merge of the cashier's edits into the payment voucher,
// and the conversions into the device library's lines.
//
// A template is a list of new line objects without parent, in template order (which is also
// ascending sort), built afresh on every call; whoever receives it owns the lines. The
// conversions delete the lines they convert; saved lines (children of a SettingTemplate) are
// never deleted here.
class PrintTemplateManage {
public:
    using Lines = QList<QPointer<QPrintData>>;

    PrintTemplateManage() = delete;

    // The payment voucher: the only template the cashier can restyle (editor flags and demo
    // values are set on its lines).
    static Lines checkoutTemplate();
    static Lines handoverTemplate();
    static Lines refundTemplate();
    static Lines settleTemplate();
    static Lines testTemplate();
    static Lines verifyTemplate();

    // Restyles lines in place from saved: for every saved line with the same key (exact), the
    // five fields align, font, isPrint, isBold and feedPaperCount are copied; the last saved line
    // of a key wins. Saved lines of unknown keys and every other field are ignored.
    static void applySaved(const Lines& lines, const Lines& saved);

    // Each line converted (GBK texts, its children with it) under its key, in template order (a
    // later line of the same key replaces an earlier one); then the line objects are deleted.
    // Lines already gone are skipped, so a second conversion of one list gives an empty table.
    static QHash<QString, PrintData> toPrintMap(const Lines& lines);
    // applySaved, then toPrintMap of lines; saved stays untouched.
    static QHash<QString, PrintData> toPrintMapWithSaved(const Lines& lines, const Lines& saved);
    // The lines of the table in ascending sort (equal sorts in no defined order); the children of
    // list lines keep their order.
    static QList<PrintData> toSortedList(const QHash<QString, PrintData>& lines);
};
