#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// The wait box that long operations show while they run. Its text works as a
// link to the licence text.
class frmWait : public QDialog
{
    Q_OBJECT

public:
    static inline const QString DefaultText = QStringLiteral("Elaborazione in corso. prego attendere...");

    explicit frmWait(QWidget* owner = nullptr);

    QFrame* FramePlus;
    QLabel* lblTitle;
    QWidget* hLine2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUnderline(bool on);
};
