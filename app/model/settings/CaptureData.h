#pragma once

#include <QObject>
#include <QString>

// The screen region read by digit recognition: the whole desktop's x, y, width, height, or, with
// isFixedPoint, xP, yP, width, height inside the client area of the POS window found by
// szPClasName and szPWindowName.
class CaptureData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int x READ x WRITE setX)
    Q_PROPERTY(int y READ y WRITE setY)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)
    Q_PROPERTY(int xP READ xP WRITE setXP)
    Q_PROPERTY(int yP READ yP WRITE setYP)
    Q_PROPERTY(int average READ average WRITE setAverage)
    Q_PROPERTY(int erosionValue READ erosionValue WRITE setErosionValue)
    Q_PROPERTY(int expansionValue READ expansionValue WRITE setExpansionValue)
    Q_PROPERTY(int cutTick READ cutTick WRITE setCutTick)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(double multiple READ multiple WRITE setMultiple)
    Q_PROPERTY(bool isFixedPoint READ isFixedPoint WRITE setIsFixedPoint)
    Q_PROPERTY(bool isClear READ isClear WRITE setIsClear)
    Q_PROPERTY(bool isPixelDeal READ isPixelDeal WRITE setIsPixelDeal)
    Q_PROPERTY(QString szPWindowName READ szPWindowName WRITE setSzPWindowName)
    Q_PROPERTY(QString szPClasName READ szPClasName WRITE setSzPClasName)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform)

public:
    explicit CaptureData(QObject* parent = nullptr);

    int x() const { return m_x; }
    void setX(int value) { m_x = value; }
    int y() const { return m_y; }
    void setY(int value) { m_y = value; }
    // Recognition runs only while width and height are above 0.
    int width() const { return m_width; }
    void setWidth(int value) { m_width = value; }
    int height() const { return m_height; }
    void setHeight(int value) { m_height = value; }
    int xP() const { return m_xP; }
    void setXP(int value) { m_xP = value; }
    int yP() const { return m_yP; }
    void setYP(int value) { m_yP = value; }
    int average() const { return m_average; }
    void setAverage(int value) { m_average = value; }
    int erosionValue() const { return m_erosionValue; }
    void setErosionValue(int value) { m_erosionValue = value; }
    int expansionValue() const { return m_expansionValue; }
    void setExpansionValue(int value) { m_expansionValue = value; }
    // Interval of the recognition timer in milliseconds (500 to 5000 on the page).
    int cutTick() const { return m_cutTick; }
    void setCutTick(int value) { m_cutTick = value; }
    // 0 the outside recognition library, 1 the template matching.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    double multiple() const { return m_multiple; }
    void setMultiple(double value) { m_multiple = value; }
    bool isFixedPoint() const { return m_isFixedPoint; }
    void setIsFixedPoint(bool value) { m_isFixedPoint = value; }
    bool isClear() const { return m_isClear; }
    void setIsClear(bool value) { m_isClear = value; }
    bool isPixelDeal() const { return m_isPixelDeal; }
    void setIsPixelDeal(bool value) { m_isPixelDeal = value; }
    QString szPWindowName() const { return m_szPWindowName; }
    void setSzPWindowName(const QString& value) { m_szPWindowName = value; }
    QString szPClasName() const { return m_szPClasName; }
    void setSzPClasName(const QString& value) { m_szPClasName = value; }
    QString platform() const { return m_platform; }
    void setPlatform(const QString& value) { m_platform = value; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_xP = 0;
    int m_yP = 0;
    int m_average = -1;
    int m_erosionValue = 0;
    int m_expansionValue = 0;
    int m_cutTick = 500;
    int m_type = 0;
    double m_multiple = 1.0;
    bool m_isFixedPoint = false;
    bool m_isClear = false;
    bool m_isPixelDeal = false;
    QString m_szPWindowName;
    QString m_szPClasName;
    QString m_platform;
};
