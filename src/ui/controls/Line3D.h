#pragma once

#include "controls/cRetainedSurface.h"
#include "controls/cUserControl.h"

// The separator line of the windows: one or two pixels thick, in a shadow and
// a highlight colour, so that it looks etched into the window or raised from
// it. It runs across when it is at least as wide as tall, down otherwise, and
// shrinks itself to its thickness whatever size it is given.
class Line3D : public cUserControl
{
    Q_OBJECT

public:
    enum LineTypes : qint32 { lnShadowLine = 0, lnEtched = 1, lnBump = 2 };

    static inline constexpr quint32 DefaultHighlight = 0x80000014; // 3D highlight
    static inline constexpr quint32 DefaultShadow = 0x80000010;    // button shadow

    explicit Line3D(QWidget* parent = nullptr);

    // The surface's line style; outside 16 bits an overflow.
    qint32 DrawStyle() const { return m_surface.DrawStyle(); }
    void SetDrawStyle(qint32 value);
    quint32 Border3DHighlight() const { return m_Border3DHighlight; }
    void SetBorder3DHighlight(quint32 value);
    quint32 Border3DShadow() const { return m_Border3DShadow; }
    void SetBorder3DShadow(quint32 value);
    qint32 LineType() const { return m_LineTypes; }
    void SetLineType(qint32 value);

    bool IsHorizontal() const { return width() >= height(); }
    // Pixels across the line: two for the etched and bumped kinds, one otherwise.
    int Thickness() const;

    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const cPropertyBag& PropBag) override;
    void UserControl_WriteProperties(cPropertyBag& PropBag) override;
    // Draws the line and fixes the thickness.
    void UserControl_Resize();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Changed(const char* key);
    void FollowOrientation();

    cRetainedSurface m_surface;
    qint32 m_LineTypes = lnEtched;
    quint32 m_Border3DHighlight = DefaultHighlight;
    quint32 m_Border3DShadow = DefaultShadow;
    bool m_horizontalPolicy = true;
    int m_hintThickness = 2;
};
