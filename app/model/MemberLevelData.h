#pragma once

#include "ServiceId.h"

#include <QObject>
#include <QString>

// One member level.
class MemberLevelData : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId levelId READ levelId WRITE setLevelId)
    Q_PROPERTY(QString levelName READ levelName WRITE setLevelName)
    Q_PROPERTY(int levelSort READ levelSort WRITE setLevelSort)
    Q_PROPERTY(int isDefault READ isDefault WRITE setIsDefault)
    Q_PROPERTY(double upgradeAmount READ upgradeAmount WRITE setUpgradeAmount)
    Q_PROPERTY(double giftAmount READ giftAmount WRITE setGiftAmount)

public:
    explicit MemberLevelData(QObject* parent = nullptr);

    qint64 levelId() const { return m_levelId; }
    void setLevelId(qint64 value) { m_levelId = value; }
    QString levelName() const { return m_levelName; }
    void setLevelName(const QString& value) { m_levelName = value; }
    int levelSort() const { return m_levelSort; }
    void setLevelSort(int value) { m_levelSort = value; }
    int isDefault() const { return m_isDefault; }
    void setIsDefault(int value) { m_isDefault = value; }
    double upgradeAmount() const { return m_upgradeAmount; }
    void setUpgradeAmount(double value) { m_upgradeAmount = value; }
    double giftAmount() const { return m_giftAmount; }
    void setGiftAmount(double value) { m_giftAmount = value; }

private:
    qint64 m_levelId = 0;
    QString m_levelName;
    int m_levelSort = 0;
    int m_isDefault = 0;
    double m_upgradeAmount = 0.0;
    double m_giftAmount = 0.0;
};
