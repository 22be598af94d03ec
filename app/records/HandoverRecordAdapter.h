#pragma once

#include "ui/BaseAdapter.h"

class QLabel;
class QPushButton;
class SettleRecordData;

// One past handover in the records list: its number in the whole list, the shift's turnover, the
// cashier, the shift's times to the minute and "详情", which asks for the detail window.
class HandoverRecordAdapter : public BaseAdapter {
    Q_OBJECT
public:
    explicit HandoverRecordAdapter(QWidget* parent = nullptr);

    void bindData(int position) override;

    // The record the row shows (null when it is gone).
    SettleRecordData* record() const;

    // "上班时间：" time as the row shows it: cut to the minute ("yyyy-MM-dd hh:mm") when longer
    // than 15 characters.
    static QString shortTime(const QString& time);

    QLabel* lbIndex = nullptr;
    QLabel* lbAmount = nullptr;
    QLabel* lbAccount = nullptr;
    QPushButton* btnDetail = nullptr;
    QLabel* lbTime = nullptr;

signals:
    // "详情" was clicked on the row of record.
    void detailRequested(SettleRecordData* record);

public slots:
    void on_btnDetail_clicked();
};
