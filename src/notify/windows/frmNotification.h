#pragma once

#include "cNotificationRequest.h"
#include "cTickTimer.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

// The popup: rises out of the bottom edge of the work area at its right end,
// holds, sinks back and closes, deleting itself. All of its geometry is kept
// in twips and converted to pixels only when the window is moved.
class frmNotification : public QWidget {
    Q_OBJECT
    // The geometry in twips, for tests and tools.
    Q_PROPERTY(int LeftTwips READ LeftTwips)
    Q_PROPERTY(int TopTwips READ TopTwips)
    Q_PROPERTY(int WidthTwips READ WidthTwips)
    Q_PROPERTY(int HeightTwips READ HeightTwips)
public:
    static constexpr int TwipsPerPixel = 15;

    frmNotification();

    void ShowNotification(const cNotificationRequest& request);
    // Puts another request into the window on screen and lets it rise again.
    void UpdateNotification(const cNotificationRequest& request);
    const cNotificationRequest& NotificationRequest() const { return m_Request; }

    int LeftTwips() const { return m_Left; }
    int TopTwips() const { return m_Top; }
    int WidthTwips() const { return m_Width; }
    int HeightTwips() const { return m_Height; }

signals:
    void Clicked(const QString& Key);
    void Finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum State { Growing = 0, HoldingOrShrinking = 1 };

    void FillNotification(const cNotificationRequest& request);
    void Move(int left, int top, int width, int height);
    void tmrPopupController_ThatTime();

    // Created in this order, so the frame lies beneath the other parts.
    QFrame shpBorder{this};
    QLabel imgNotificationIcon{this};
    QLabel lblTitle{this};
    QLabel lblDescription{this};
    cTickTimer tmrPopupController{this};

    cNotificationRequest m_Request;
    int m_State = Growing;
    int m_DisplayTime = 5000;
    int m_FullHeight = 0;
    int m_WorkAreaBottom = 0;
    int m_WorkAreaRight = 0;
    int m_Left = 0, m_Top = 0, m_Width = 3300, m_Height = 690;
    bool m_Finished = false;
};
