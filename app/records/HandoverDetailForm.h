#pragma once

#include "ui/BaseForm.h"

class Button;
class SettleDetailData;
class SettleRecordData;
class StatisticsView;
class TitleBar;

// "交班详情": one past handover (the record chosen in the records window,
// CacheManage::handoverRecord) laid out like the handover page, with the shift's own times and
// cashier, and "打印(Enter)" to print its receipt again under that cashier's name. Esc and the
// title bar's close button go back to the records window. A record without statistics shows and
// prints nothing but the tip "数据有误，请返回重新进入。".
class HandoverDetailForm : public BaseForm {
    Q_OBJECT
public:
    explicit HandoverDetailForm(QWidget* parent = nullptr);

    TitleBar* widget_2 = nullptr;
    StatisticsView* view = nullptr;
    Button* btnPrint = nullptr;

public slots:
    void on_btnPrint_clicked();
    void on_btnClose_clicked();

protected:
    void initView() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The chosen record's statistics; null (and the tip shown) when there are none.
    static SettleDetailData* chosenStatistics(SettleRecordData** record);
};
