#pragma once

#include "window/HwndData.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The POS control whose text is the amount due, as it was when picked: its top-level window, its
// own class and text, its place and size, and the signatures ("%1X%2" of class name and height) of
// its neighbour windows. windowList() is the live pattern; windows is its stored list.
class HwndFormData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString szPWindowName READ szPWindowName WRITE setSzPWindowName)
    Q_PROPERTY(QString szPClasName READ szPClasName WRITE setSzPClasName)
    Q_PROPERTY(QString szWindowName READ szWindowName WRITE setSzWindowName)
    Q_PROPERTY(QString szClassName READ szClassName WRITE setSzClassName)
    Q_PROPERTY(QString childParentStr READ childParentStr WRITE setChildParentStr)
    Q_PROPERTY(QString processName READ processName WRITE setProcessName)
    Q_PROPERTY(int index READ index WRITE setIndex)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)
    Q_PROPERTY(QVariantList windows READ windows WRITE setWindows)

public:
    explicit HwndFormData(QObject* parent = nullptr);

    QString szPWindowName() const { return m_szPWindowName; }
    void setSzPWindowName(const QString& value) { m_szPWindowName = value; }
    QString szPClasName() const { return m_szPClasName; }
    void setSzPClasName(const QString& value) { m_szPClasName = value; }
    QString szWindowName() const { return m_szWindowName; }
    void setSzWindowName(const QString& value) { m_szWindowName = value; }
    QString szClassName() const { return m_szClassName; }
    void setSzClassName(const QString& value) { m_szClassName = value; }
    QString childParentStr() const { return m_childParentStr; }
    void setChildParentStr(const QString& value) { m_childParentStr = value; }
    QString processName() const { return m_processName; }
    void setProcessName(const QString& value) { m_processName = value; }
    int index() const { return m_index; }
    void setIndex(int value) { m_index = value; }
    int width() const { return m_width; }
    void setWidth(int value) { m_width = value; }
    int height() const { return m_height; }
    void setHeight(int value) { m_height = value; }
    QVariantList windows() const { return m_windows; }
    // Stores the list and rebuilds windowList() from its texts (other elements are dropped).
    void setWindows(const QVariantList& value);

    QStringList windowList() const { return m_windowList; }
    void setWindowList(const QStringList& value) { m_windowList = value; }
    // windows = the texts of windowList(), in order.
    void syncWindows();

    // The device library's description of the picked control, with these members.
    HwndData toHwndData() const;
    // Takes a new pick's description whole (processName excepted): an empty neighbour pattern
    // replaces an older one, so no older control's neighbours stay with the new control.
    void setFromHwndData(const HwndData& data);

private:
    QString m_szPWindowName;
    QString m_szPClasName;
    QString m_szWindowName;
    QString m_szClassName;
    QString m_childParentStr;
    QString m_processName;
    int m_index = -1;
    int m_width = 0;
    int m_height = 0;
    QStringList m_windowList;
    QVariantList m_windows;
};
