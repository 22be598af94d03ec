#pragma once

#include "model/ServiceId.h"
#include "ui/BaseDialog.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <functional>

class Button;
class QCheckBox;
class QFlowLayout;
class ZDateTimeEdit;

// "筛选" of the settlement page: the time range, and the staff payment codes the statistics are
// limited to (one check box per code of CacheManage::userCodeResult, in its order; none checked
// means everybody). "确定(Enter)" hands the choice to the callback and closes; "重置" confirms at
// once with today and nobody; Esc closes without calling back. Made anew for every opening.
class SettleFilterDialog : public BaseDialog {
    Q_OBJECT
public:
    using Callback = std::function<void(QDateTime startTime, QDateTime endTime, QList<qint64> staffIds)>;

    SettleFilterDialog(QDateTime startTime, QDateTime endTime, QList<qint64> staffIds, Callback callback,
                       QWidget* parent = nullptr);

    // The chosen ids, in the order they were checked.
    QList<qint64> staffIds() const { return m_staffIds; }

    ZDateTimeEdit* startDateTime = nullptr;
    ZDateTimeEdit* endTime = nullptr;
    QWidget* layoutCode = nullptr;
    Button* btnConfirm = nullptr;
    Button* btnReset = nullptr;

public slots:
    void on_btnConfirm_clicked();
    void on_btnReset_clicked();

protected:
    void initData() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggle(qint64 userId, bool checked);

    QDateTime m_startTime;
    QDateTime m_endTime;
    QList<qint64> m_staffIds;
    static_assert(isIdType<decltype(m_staffIds)::value_type>, "staff ids are qint64");
    Callback m_callback;
    QFlowLayout* m_codes = nullptr;
    QList<QPointer<QCheckBox>> m_boxes;
};
