#pragma once

#include "controls/cRetainedSurface.h"
#include "controls/cUserControl.h"

#include <QEvent>
#include <QFont>
#include <QPixmap>

class QLabel;
class TorvikError;

// The decorative panel: a border of fourteen styles, an inner bevel, a caption
// inside the panel or on its border line, a gradient fill and a flood
// (progress) bar. Colours are 0x00BBGGRR values or 0x80000000 + a system
// colour index. Every redraw runs UserControl_Resize from the properties;
// a failing drawing step is logged to "ErrorLog.txt" and never reaches the
// window holding the control.
class Frame3D : public cUserControl
{
    Q_OBJECT
    // Read by a Frame3D placed inside this one, as its container's background.
    Q_PROPERTY(uint BackColor READ BackColor WRITE SetBackColor)

public:
    enum BorderTypes : qint32 {
        bdrNone = 0, bdrEtched, bdrBump, bdrShadowLine, bdrHighlightLine, bdrRaised, bdrSunken,
        bdrEtchedRound, bdrBumpRound, bdrShadowLineRound, bdrHighlightLineRound, bdrRaisedRound,
        bdrSunkenRound, bdrNoneRound
    };
    enum BevelTypes : qint32 { bevNone = 0, bevInset, bevRaised, bevShadowLine, bevHighlightLine };
    enum CaptionAlignments : qint32 {
        capTopLeft = 0, capTopCenter, capTopRight, capMiddleLeft, capMiddleCenter, capMiddleRight,
        capBottomLeft, capBottomCenter, capBottomRight
    };
    enum CaptionLocations : qint32 { locInside = 0, locOnBorder };
    enum Caption3DTypes : qint32 { c3DNone = 0, c3DInset, c3DRaised };
    enum GradientTypes : qint32 { grdNone = 0, grdHorizontal, grdVertical };
    enum FloodTypes : qint32 { fldHorizontal = 0, fldVertical };

    static inline const QString ModuleName = QStringLiteral("Frame3D");
    static inline const QString ErrorLogName = QStringLiteral("ErrorLog.txt");

    explicit Frame3D(QWidget* parent = nullptr);

    quint32 BackColor() const { return m_BackColor; }
    void SetBackColor(quint32 value);
    qint32 BevelInner() const { return m_BevelInner; }
    void SetBevelInner(qint32 value);
    qint32 BevelWidth() const { return m_BevelWidth; }
    void SetBevelWidth(qint32 value);
    qint32 BorderType() const { return m_BorderType; }
    void SetBorderType(qint32 value);
    quint32 Border3DHighlight() const { return m_Border3DHighlight; }
    void SetBorder3DHighlight(quint32 value);
    quint32 Border3DShadow() const { return m_Border3DShadow; }
    void SetBorder3DShadow(quint32 value);
    QString Caption() const;
    void SetCaption(const QString& value);
    qint32 CaptionAlignment() const { return m_CaptionAlignment; }
    void SetCaptionAlignment(qint32 value);
    qint32 CaptionMAlignment() const { return m_captionMAlignment; }
    void SetCaptionMAlignment(qint32 value);
    qint32 CaptionLocation() const { return m_CaptionLocation; }
    void SetCaptionLocation(qint32 value);
    qint32 Caption3D() const { return m_Caption3D; }
    void SetCaption3D(qint32 value);
    qint32 CornerRadius() const { return m_CornerRadius; }
    void SetCornerRadius(qint32 value);
    // Paints the gradient over what the surface holds.
    void DrawGradiant();
    qint32 DrawStyle() const { return m_surface.DrawStyle(); }
    void SetDrawStyle(qint32 value);
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool value);
    quint32 FillColor() const { return m_surface.FillColor(); }
    void SetFillColor(quint32 value);
    qint32 FillGradient() const { return m_FillGradient; }
    void SetFillGradient(qint32 value);
    qint32 FillStyle() const { return m_surface.FillStyle(); }
    void SetFillStyle(qint32 value);
    quint32 FloodColor() const { return m_FloodColor; }
    void SetFloodColor(quint32 value);
    qint32 FloodPercent() const { return m_FloodPercent; }
    void SetFloodPercent(qint32 value);
    bool FloodShowPct() const { return m_FloodShowPct; }
    void SetFloodShowPct(bool value);
    qint32 FloodType() const { return m_FloodType; }
    void SetFloodType(qint32 value);
    QFont Font() const;
    void SetFont(const QFont& value);
    bool FontBold() const;
    void SetFontBold(bool value);
    bool FontItalic() const;
    void SetFontItalic(bool value);
    QString FontName() const;
    void SetFontName(const QString& value);
    qint32 FontSize() const;
    void SetFontSize(qint32 value);
    bool FontUnderline() const;
    void SetFontUnderline(bool value);
    quint32 ForeColor() const { return m_captionForeColor; }
    void SetForeColor(quint32 value);
    // The back image that the surface draws into, and the native window.
    QPaintDevice* hdc();
    WId hWnd() const { return effectiveWinId(); }
    // The rectangle left free inside the border and bevel, in twips.
    qint32 InsideHeight() const { return m_InsideHeight; }
    qint32 InsideLeft() const { return m_InsideLeft; }
    qint32 InsideTop() const { return m_InsideTop; }
    qint32 InsideWidth() const { return m_InsideWidth; }
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const QPixmap& value);
    qint32 MousePointer() const { return m_mousePointer; }
    void SetMousePointer(qint32 value);
    QPixmap Picture() const { return m_surface.Picture(); }
    void SetPicture(const QPixmap& value);
    bool UseMnemonic() const;
    void SetUseMnemonic(bool value);

    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const cPropertyBag& PropBag) override;
    void UserControl_WriteProperties(cPropertyBag& PropBag) override;
    // Lays the control out and draws it from its properties.
    void UserControl_Resize();

signals:
    // Arguments are references: a handler may change them.
    void Click();
    void DblClick();
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);
    void KeyPress(short& KeyAscii);
    void KeyDown(short& KeyCode, short& Shift);
    void KeyUp(short& KeyCode, short& Shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How a routine's failures are handled: logged quietly (drawing), logged
    // after a message box (properties), or skipped without a trace (gradient).
    enum class OnError { Log, Show, Ignore };
    class Routine;

    void DrawBevelInner();
    // The four edges and corners of a rounded frame g pixels in from the control's edges.
    void DrawRoundEdges(float g, qint32 r, quint32 topLeft, quint32 bottomRight, bool arcsOfNoRadius);
    void DrawCaptionAlignment();
    void DrawCaptionStyle();
    void DrawFlood();
    void SplitColor(quint32 colour, float& red, float& green, float& blue) const;
    void WriteErrorLog(bool show, const QString& number, const QString& description, const QString& module,
                       const QString& procedure) noexcept;

    // Runs one statement of the current routine; a failure goes the routine's way.
    template <class F>
    void Try(F&& statement) noexcept;
    void Fail(const TorvikError& err) noexcept;

    template <class T>
    void Store(T& field, T value, const char* key);
    void SetLabelsText(const QString& text);
    void SetLabelsFont(const QFont& font);
    // Changes one attribute of each label's own font.
    void ChangeLabelsFont(const std::function<void(QFont&)>& change);
    void ApplyCaptionColors();
    void ApplyCursor();
    quint32 ContainerBackColor() const;
    template <class F>
    void Raise(const char* event, F&& raise) noexcept;
    void RaiseMouse(QEvent::Type type, QWidget* source, QMouseEvent* event);
    void RaiseKey(QKeyEvent* event, bool press);

    QString PercentText() const { return QString::number(m_FloodPercent) + QLatin1Char('%'); }
    float W() const { return float(width()); }
    float H() const { return float(height()); }
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    cRetainedSurface m_surface;
    QLabel* lblCaption = nullptr;
    QLabel* lblCaptionShadow = nullptr;
    QLabel* lblCaptionBlank = nullptr;

    qint32 m_BorderType = 0;
    qint32 m_BevelInner = 0;
    qint32 m_Caption3D = 0;
    qint32 m_CaptionAlignment = 0;
    qint32 m_CaptionLocation = 0;
    qint32 m_FloodType = 0;
    qint32 m_FillGradient = 0;
    qint32 m_BevelWidth = 0;
    quint32 m_Border3DHighlight = 0;
    quint32 m_Border3DShadow = 0;
    quint32 m_BackColor = 0;
    bool m_Enabled = false;
    float m_CaptionY = 0;
    float m_CaptionX = 0;
    qint32 m_FloodPercent = 0;
    bool m_FloodShowPct = false;
    quint32 m_FloodColor = 0;
    float m_CaptionOffset = 0;
    qint32 m_CornerRadius = 0;
    qint32 m_CornerDiameter = 0;
    qint32 m_InsideHeight = 0;
    qint32 m_InsideWidth = 0;
    qint32 m_InsideLeft = 0;
    qint32 m_InsideTop = 0;

    // What the labels and the surface hold beyond Qt's own properties.
    quint32 m_captionForeColor;
    quint32 m_shadowForeColor;
    qint16 m_captionMAlignment = 0;
    qint16 m_mousePointer = 0;
    QPixmap m_mouseIcon;

    const char* m_routine = "";
    OnError m_onError = OnError::Log;
    QWidget* m_pressedOn = nullptr;
};
