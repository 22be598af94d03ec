#pragma once

#include "display/DisplayHelper.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class AutoSearchComDialog;
class CaptureData;
class SettingIdentify;

// Learns the amount due from the POS and hands every reading on as KvUiManage::request_Amount
// (an empty text clears the amount). The mode comes from the shared SettingIdentify:
//   0  the POS's serial traffic to its customer display, parsed by DisplayHelper (event-driven);
//   1  the text of one POS control, read every CaptureTimings::windowTextTickMs;
//   2  the digits recognised in a screen area, every CaptureData::cutTick ms (at least
//      CaptureTimings::minImageTickMs), recognised again only when the grab changed.
// It also runs the search for the display's serial port with AutoSearchComDialog. One instance,
// on the GUI thread, from its first use to the end of the process.
class IdentityLogic : public QObject {
    Q_OBJECT
public:
    static IdentityLogic* getInstance();
    ~IdentityLogic() override;

    // Starts capture anew from CacheManage::settingIdentify (after stopping it, so every start
    // first clears the amount). Nothing runs when capture is off, the mode's record is missing
    // or the mode is unknown.
    void startMonitor();
    // Stops every capture, ends a window pick still running (WindowPicker::cancelActive, which
    // shows the picking form again) and clears the amount.
    void stopMonitor();
    // Watches every serial port and opens the search dialog; closing the dialog restarts the
    // configured capture. When the ports cannot be watched, says so and restarts capture.
    void startAutoSearchCom();

    // Whether one of the four corners of the screen area (screen coordinates, width and height)
    // lies on the current form, its edges included; without a current form nothing does.
    static bool isOnMainWindow(int x, int y, int width, int height);

    // Also used by the capture settings page for its previews.
    // The area of the primary screen at these screen coordinates; null when it cannot be grabbed.
    static QImage grabScreenArea(const QRect& area);
    // Where the record's area is on the screen now: (x, y) with its size, or with isFixedPoint
    // the point (xP, yP) of the POS window's client area on the screen with its size. Empty when
    // the size is not above 0 or the POS window is not there.
    static QRect captureArea(const CaptureData& data);
    // The characters the engine sees in the image: engine 0 the outside recognition library, or
    // the template matcher when that library is not loaded (logged once); any other value the
    // template matcher.
    static QString recognise(const QImage& image, int engine);
    // Whether an amount shown under the display lamp passes DisplayData::amountType: 0 (and an
    // unknown value) takes every lamp, 1 to 3 only their own lamp; a cleared display always
    // passes.
    static bool acceptsLamp(int amountType, DisplayHelper::DisplayType lamp);
    // Screen points of the platform layer (device pixels) and of the toolkit (device-independent
    // pixels of the primary screen), which differ when the screen is scaled.
    static QPoint fromNativePixels(const QPoint& point);
    static QPoint toNativePixels(const QPoint& point);

    // What runs now.
    bool isSearching() const { return isAutoSearching; }
    AutoSearchComDialog* openSearchDialog() const;
    bool isPolling() const { return timer.isActive(); }
    int pollInterval() const { return timer.interval(); }

public slots:
    // One reading of the window-text or screen-digit mode. While a form of this program shows,
    // only the first tick after a start reads (the cashier's own typing is not overwritten).
    void identifyTick();

private:
    IdentityLogic();

    void startComIdentify();
    void createDisplayHelper();
    QString identifyByWindowText();
    QString identifyByOcr();
    void onComData(QString data, QString port);
    void onComAmount(DisplayHelper::DisplayType type, QString amount, QString port);
    void onSearchClosed();

    QPointer<SettingIdentify> setting;
    QPointer<AutoSearchComDialog> searchDialog;
    bool isAutoSearching = false;
    DisplayHelper* displayHelper = nullptr;
    QTimer timer;
    // The key (the grab as BMP, Base64) of the screenshot recognised last, and its amount.
    QByteArray lastImage;
    QString lastAmount;
    bool isForceRead = false;
    // The polling mode of the running capture (1 or 2), -1 when none polls.
    int pollMode = -1;
};
