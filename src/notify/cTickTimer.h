#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

// A repeating timer on the user-interface thread whose interval is its state:
// interval 0 is stopped, setting another interval (re)starts it from now.
// Runs on Qt's clock, or on the manual clock of modTickClock.
class cTickTimer : public QObject {
    Q_OBJECT
public:
    explicit cTickTimer(QObject* parent = nullptr);
    ~cTickTimer() override;

    int Interval() const { return m_Interval; }
    // Setting the interval it already has leaves the running timer's phase alone.
    void SetInterval(int ms);

    // The manual clock (see modTickClock).
    static void SetManual(bool manual) { s_Manual = manual; }
    static bool IsManual() { return s_Manual; }
    static void Advance(int ms);
    static qint64 Now() { return s_Now; }
    static int RunningManual() { return int(s_Running.size()); }

signals:
    void ThatTime();

private:
    void Unschedule();

    QTimer m_Timer;
    int m_Interval = 0;
    bool m_OnManualClock = false;
    qint64 m_Due = 0;
    quint64 m_Order = 0; // among timers due at the same moment, the earlier started fires first

    static inline bool s_Manual = false;
    static inline qint64 s_Now = 0;
    static inline quint64 s_NextOrder = 0;
    static inline std::vector<cTickTimer*> s_Running;
};
