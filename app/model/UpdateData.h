#pragma once

#include <QObject>
#include <QString>

// One entry of the update chain; an empty downloadUrl means no newer version.
class UpdateData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString apkName READ apkName WRITE setApkName)
    Q_PROPERTY(QString appType READ appType WRITE setAppType)
    Q_PROPERTY(QString versionName READ versionName WRITE setVersionName)
    Q_PROPERTY(QString downloadUrl READ downloadUrl WRITE setDownloadUrl)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(int packageType READ packageType WRITE setPackageType)
    Q_PROPERTY(int updateLevel READ updateLevel WRITE setUpdateLevel)
    Q_PROPERTY(int versionCode READ versionCode WRITE setVersionCode)
    Q_PROPERTY(int isRelease READ isRelease WRITE setIsRelease)

public:
    explicit UpdateData(QObject* parent = nullptr);

    QString apkName() const { return m_apkName; }
    void setApkName(const QString& value) { m_apkName = value; }
    QString appType() const { return m_appType; }
    void setAppType(const QString& value) { m_appType = value; }
    QString versionName() const { return m_versionName; }
    void setVersionName(const QString& value) { m_versionName = value; }
    QString downloadUrl() const { return m_downloadUrl; }
    void setDownloadUrl(const QString& value) { m_downloadUrl = value; }
    QString description() const { return m_description; }
    void setDescription(const QString& value) { m_description = value; }
    QString createTime() const { return m_createTime; }
    void setCreateTime(const QString& value) { m_createTime = value; }
    int packageType() const { return m_packageType; }
    void setPackageType(int value) { m_packageType = value; }
    int updateLevel() const { return m_updateLevel; }
    void setUpdateLevel(int value) { m_updateLevel = value; }
    int versionCode() const { return m_versionCode; }
    void setVersionCode(int value) { m_versionCode = value; }
    int isRelease() const { return m_isRelease; }
    void setIsRelease(int value) { m_isRelease = value; }

private:
    QString m_apkName;
    QString m_appType;
    QString m_versionName;
    QString m_downloadUrl;
    QString m_description;
    QString m_createTime;
    int m_packageType = 0;
    int m_updateLevel = 0;
    int m_versionCode = 0;
    int m_isRelease = 0;
};
