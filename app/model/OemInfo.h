#pragma once

#include <QObject>
#include <QString>

// The brand under which the service is offered.
class OemInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString oemName READ oemName WRITE setOemName)
    Q_PROPERTY(QString company READ company WRITE setCompany)
    Q_PROPERTY(QString address READ address WRITE setAddress)
    Q_PROPERTY(QString slogan READ slogan WRITE setSlogan)
    Q_PROPERTY(QString logoUrl READ logoUrl WRITE setLogoUrl)
    Q_PROPERTY(QString siteUrl READ siteUrl WRITE setSiteUrl)
    Q_PROPERTY(QString ipc READ ipc WRITE setIpc)
    Q_PROPERTY(QString domain READ domain WRITE setDomain)
    Q_PROPERTY(QString copyright READ copyright WRITE setCopyright)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone)
    Q_PROPERTY(QString complaintTelephoneTitle READ complaintTelephoneTitle WRITE setComplaintTelephoneTitle)
    Q_PROPERTY(QString complaintTelephone READ complaintTelephone WRITE setComplaintTelephone)
    Q_PROPERTY(QString privacyAgreementTitle READ privacyAgreementTitle WRITE setPrivacyAgreementTitle)
    Q_PROPERTY(QString privacyAgreementUrl READ privacyAgreementUrl WRITE setPrivacyAgreementUrl)

public:
    explicit OemInfo(QObject* parent = nullptr);

    QString oemName() const { return m_oemName; }
    void setOemName(const QString& value) { m_oemName = value; }
    QString company() const { return m_company; }
    void setCompany(const QString& value) { m_company = value; }
    QString address() const { return m_address; }
    void setAddress(const QString& value) { m_address = value; }
    QString slogan() const { return m_slogan; }
    void setSlogan(const QString& value) { m_slogan = value; }
    QString logoUrl() const { return m_logoUrl; }
    void setLogoUrl(const QString& value) { m_logoUrl = value; }
    QString siteUrl() const { return m_siteUrl; }
    void setSiteUrl(const QString& value) { m_siteUrl = value; }
    QString ipc() const { return m_ipc; }
    void setIpc(const QString& value) { m_ipc = value; }
    QString domain() const { return m_domain; }
    void setDomain(const QString& value) { m_domain = value; }
    QString copyright() const { return m_copyright; }
    void setCopyright(const QString& value) { m_copyright = value; }
    QString telephone() const { return m_telephone; }
    void setTelephone(const QString& value) { m_telephone = value; }
    QString complaintTelephoneTitle() const { return m_complaintTelephoneTitle; }
    void setComplaintTelephoneTitle(const QString& value) { m_complaintTelephoneTitle = value; }
    QString complaintTelephone() const { return m_complaintTelephone; }
    void setComplaintTelephone(const QString& value) { m_complaintTelephone = value; }
    QString privacyAgreementTitle() const { return m_privacyAgreementTitle; }
    void setPrivacyAgreementTitle(const QString& value) { m_privacyAgreementTitle = value; }
    QString privacyAgreementUrl() const { return m_privacyAgreementUrl; }
    void setPrivacyAgreementUrl(const QString& value) { m_privacyAgreementUrl = value; }

private:
    QString m_oemName;
    QString m_company;
    QString m_address;
    QString m_slogan;
    QString m_logoUrl;
    QString m_siteUrl;
    QString m_ipc;
    QString m_domain;
    QString m_copyright;
    QString m_telephone;
    QString m_complaintTelephoneTitle;
    QString m_complaintTelephone;
    QString m_privacyAgreementTitle;
    QString m_privacyAgreementUrl;
};
