/*
 * Draws a thin separator into a retained surface and copies that surface to the widget when it
 * paints. Setters and resizes both end in UserControl_Resize, which draws for the present size,
 * brings the size policy into line and then shrinks the widget to its thickness. Initialising and
 * reading properties only store values, which show at the next such call.
 */
#include "controls/Line3D.h"

#include "controls/cPropertyBag.h"
#include "controls/modConvert.h"

#include <QPainter>

namespace {

constexpr quint32 ButtonFace = 0x8000000F;
constexpr int MinimumLength = 8;

// Restoring and saving go on past a step that fails, leaving that value as it was.
template <class F>
void Quietly(F&& step) noexcept
{
    try {
        step();
    } catch (...) {
    }
}

} // namespace

Line3D::Line3D(QWidget* parent) : cUserControl(parent), m_surface(*this)
{
    m_surface.SetBackColor(ButtonFace);
    m_surface.SetDrawStyle(cRetainedSurface::dsSolid);
    // Qt no longer clears the background before paintEvent, so the surface's image has to cover
    // the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Must agree with the starting m_horizontalPolicy and m_hintThickness, because
    // FollowOrientation returns early while those still match.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An unknown type counts as one pixel, matching the single shadow line its drawing falls back to.
int Line3D::Thickness() const { return m_LineTypes == lnEtched || m_LineTypes == lnBump ? 2 : 1; }

// Every setter stores, then tells the host, then redraws.
void Line3D::Changed(const char* key)
{
    emit PropertyChanged(QString::fromLatin1(key));
    UserControl_Resize();
}

void Line3D::SetDrawStyle(qint32 value)
{
    m_surface.SetDrawStyle(modConvert::ToInt16(qint64(value)));
    Changed("DrawStyle");
}

void Line3D::SetBorder3DHighlight(quint32 value)
{
    m_Border3DHighlight = value;
    Changed("Border3DHighlight");
}

void Line3D::SetBorder3DShadow(quint32 value)
{
    m_Border3DShadow = value;
    Changed("Border3DShadow");
}

void Line3D::SetLineType(qint32 value)
{
    m_LineTypes = value;
    Changed("LineType");
}

void Line3D::UserControl_InitProperties()
{
    m_LineTypes = lnEtched;
    m_Border3DHighlight = DefaultHighlight;
    m_Border3DShadow = DefaultShadow;
}

void Line3D::UserControl_ReadProperties(const cPropertyBag& PropBag)
{
    const auto read = [&](const char* key, const QVariant& def) {
        return modConvert::ToInt32(PropBag.ReadProperty(QString::fromLatin1(key), def));
    };
    Quietly([&] { m_LineTypes = read("LineType", qint32(lnEtched)); });
    Quietly([&] { m_Border3DHighlight = quint32(read("3DHighlight", DefaultHighlight)); });
    Quietly([&] { m_Border3DShadow = quint32(read("3DShadow", DefaultShadow)); });
}

void Line3D::UserControl_WriteProperties(cPropertyBag& PropBag)
{
    const auto write = [&](const char* key, qint32 value) {
        Quietly([&] { PropBag.WriteProperty(QString::fromLatin1(key), QVariant(value)); });
    };
    // These keys differ from the names Changed reports ("3DShadow" here, "Border3DShadow" there);
    // they have to match the ones UserControl_ReadProperties asks for.
    write("LineType", m_LineTypes);
    // Colours are stored as signed numbers: 0x80000014 is written as -2147483628, and the cast on
    // reading restores the same bits.
    write("3DHighlight", qint32(m_Border3DHighlight));
    write("3DShadow", qint32(m_Border3DShadow));
}

void Line3D::UserControl_Resize()
{
    // A 200 by 30 etched line gets shadow in row 0 and highlight in row 1, then becomes 200 by 2.
    const bool across = IsHorizontal();
    const double S = across ? width() : height();
    const auto line = [&](int offset, quint32 colour) {
        if (across)
            m_surface.Line(0, offset, S, offset, colour);
        else
            m_surface.Line(offset, 0, offset, S, colour);
    };
    switch (m_LineTypes) {
    case lnEtched:
        line(0, m_Border3DShadow);
        line(1, m_Border3DHighlight);
        break;
    case lnBump:
        line(0, m_Border3DHighlight);
        line(1, m_Border3DShadow);
        break;
    default:
        line(0, m_Border3DShadow);
        break;
    }
    // Only the thickness is fixed; the length stays as it was given. The
    // resize this causes draws once more, to the same result.
    FollowOrientation();
    if (across)
        resize(width(), Thickness());
    else
        resize(Thickness(), height());
    m_surface.Refresh();
}

// In a layout the line stretches along its length and keeps its thickness.
void Line3D::FollowOrientation()
{
    const bool across = IsHorizontal();
    if (across == m_horizontalPolicy && Thickness() == m_hintThickness)
        return;
    m_horizontalPolicy = across;
    m_hintThickness = Thickness();
    if (across)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // A change from two pixels to one keeps the same policy, which alone would not make the layout
    // ask for sizeHint again.
    updateGeometry();
}

QSize Line3D::sizeHint() const
{
    return m_horizontalPolicy ? QSize(MinimumLength, m_hintThickness) : QSize(m_hintThickness, MinimumLength);
}

void Line3D::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_surface.Image());
}

void Line3D::resizeEvent(QResizeEvent*) { UserControl_Resize(); }
