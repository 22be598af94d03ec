#pragma once

#include "NestedRecords.h"
#include "PrintJson.h"
#include "ServiceId.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The shop's agent, printed in receipt footers.
// Nested objects and arrays are kept as written (a reply's own JSON, or the variants a caller
// wrote), with live children made from them on every write (NestedRecords). Live children are
// children of this record; a rewrite leaves the earlier ones alive (owned by the record) until
// the record is destroyed.
class AgentInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(ServiceId agentId READ agentId WRITE setAgentId)
    Q_PROPERTY(QString agentName READ agentName WRITE setAgentName)
    Q_PROPERTY(QString introduction READ introduction WRITE setIntroduction)
    Q_PROPERTY(QString contact READ contact WRITE setContact)
    Q_PROPERTY(QString phone READ phone WRITE setPhone)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone)
    Q_PROPERTY(QString province READ province WRITE setProvince)
    Q_PROPERTY(QString city READ city WRITE setCity)
    Q_PROPERTY(QString area READ area WRITE setArea)
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(QString remark READ remark WRITE setRemark)
    Q_PROPERTY(QString logoUrl READ logoUrl WRITE setLogoUrl)
    Q_PROPERTY(int isPrint READ isPrint WRITE setIsPrint)
    Q_PROPERTY(int cashStatus READ cashStatus WRITE setCashStatus)
    Q_PROPERTY(QVariantMap printJson READ printJson WRITE setPrintJson)

public:
    explicit AgentInfo(QObject* parent = nullptr);

    qint64 agentId() const { return m_agentId; }
    void setAgentId(qint64 value) { m_agentId = value; }
    QString agentName() const { return m_agentName; }
    void setAgentName(const QString& value) { m_agentName = value; }
    QString introduction() const { return m_introduction; }
    void setIntroduction(const QString& value) { m_introduction = value; }
    QString contact() const { return m_contact; }
    void setContact(const QString& value) { m_contact = value; }
    QString phone() const { return m_phone; }
    void setPhone(const QString& value) { m_phone = value; }
    QString telephone() const { return m_telephone; }
    void setTelephone(const QString& value) { m_telephone = value; }
    QString province() const { return m_province; }
    void setProvince(const QString& value) { m_province = value; }
    QString city() const { return m_city; }
    void setCity(const QString& value) { m_city = value; }
    QString area() const { return m_area; }
    void setArea(const QString& value) { m_area = value; }
    QString address() const { return m_address; }
    void setAddress(const QString& value) { m_address = value; }
    QString remark() const { return m_remark; }
    void setRemark(const QString& value) { m_remark = value; }
    QString logoUrl() const { return m_logoUrl; }
    void setLogoUrl(const QString& value) { m_logoUrl = value; }
    int isPrint() const { return m_isPrint; }
    void setIsPrint(int value) { m_isPrint = value; }
    int cashStatus() const { return m_cashStatus; }
    void setCashStatus(int value) { m_cashStatus = value; }
    QVariantMap printJson() const { return m_printJson.map(); }
    void setPrintJson(const QVariantMap& value);
    Q_INVOKABLE void bindPrintJson(const QJsonValue& value);
    QPointer<PrintJson> printJsonObject() const { return m_printJson.object(); }

private:
    qint64 m_agentId = 0;
    QString m_agentName;
    QString m_introduction;
    QString m_contact;
    QString m_phone;
    QString m_telephone;
    QString m_province;
    QString m_city;
    QString m_area;
    QString m_address;
    QString m_remark;
    QString m_logoUrl;
    int m_isPrint = 0;
    int m_cashStatus = 0;
    NestedRecords::ChildRecord<PrintJson> m_printJson;
};
