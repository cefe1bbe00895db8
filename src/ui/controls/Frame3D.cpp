/*
 * Draws a captioned frame with borders, an inner bevel, a colour gradient and a progress bar onto
 * a retained surface, which painting then copies to the screen. Setters store a value, report it
 * to the host and, where the picture depends on it, run UserControl_Resize, which rebuilds the
 * picture in order: background, gradient, border and mask, bevel, flood bar, caption. The caption
 * is made of three child labels lying over the surface, and the first of them also holds the
 * caption's text, font and access key. Saved properties go straight into the fields and labels, so
 * the surface changes at the next redraw. A Routine sets the name and failure mode that Try and
 * the surface's failure sink use, so one failing statement is reported and the next still runs.
 * Mouse and key input on the frame or its labels is turned into the host's signals, with failing
 * handlers caught here.
 */
#include "controls/Frame3D.h"

#include "ApiExtender.h"
#include "TorvikError.h"
#include "modColors.h"
#include "controls/cPropertyBag.h"
#include "controls/modConvert.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVersionNumber>
#include <algorithm>

using modConvert::ToInt32;

namespace {

// A colour with the top bit set names a system colour by its low byte; any other holds red in the
// low byte, then green, then blue. So 0x00FFC19F is red 159, green 193, blue 255. SplitColor takes
// colours apart by the same rule.
constexpr quint32 InitialForeColor = 0x80000010;   // button shadow
constexpr quint32 InitialFillColor = 0x00FFC19F;   // light blue
constexpr quint32 DefaultHighlight = 0x80000014;   // 3D highlight
constexpr quint32 DefaultShadow = 0x80000010;      // button shadow
constexpr quint32 DefaultLabelForeColor = 0x80000012; // button text
// The pointer value that selects the picture in m_mouseIcon; ApplyCursor tests it before asking
// PointerShape, which knows nothing of it.
constexpr qint16 CustomPointer = 99;

// Quarter turns in radians, to two decimals, given to the surface's Arc as start and end angles.
// They run counter-clockwise from the right, so HalfPi to Pi is the upper left quarter.
constexpr double HalfPi = 1.57, Pi = 3.14, ThreeHalfPi = 4.71, TwoPi = 6.28;

// The test is a range, so the rounded border types must stay next to each other in the
// enumeration, from bdrEtchedRound to bdrNoneRound.
bool IsRounded(qint32 borderType) { return borderType >= Frame3D::bdrEtchedRound && borderType <= Frame3D::bdrNoneRound; }

// Colours are saved as signed numbers: 0x80000010 becomes -2147483632, and readColour in
// UserControl_ReadProperties casts it back to the same bits.
QVariant Int(quint32 colour) { return QVariant(qint32(colour)); }
QVariant Int(qint32 value) { return QVariant(value); }
// Keeps the variant's type at 16 bits; a plain QVariant(value) would widen the number to int.
QVariant Short(qint16 value) { return QVariant::fromValue<qint16>(value); }

// Refuses a value of another type instead of letting QVariant hand back a default font for it.
QFont ToFont(const QVariant& v)
{
    if (v.typeId() != QMetaType::QFont)
        modConvert::RaiseTypeMismatch();
    return v.value<QFont>();
}

// An invalid variant counts as no picture and gives a null pixmap; a QImage is converted, and a
// value of any other type is refused.
QPixmap ToPicture(const QVariant& v)
{
    if (!v.isValid())
        return QPixmap();
    if (v.typeId() == QMetaType::QPixmap)
        return v.value<QPixmap>();
    if (v.typeId() == QMetaType::QImage)
        return QPixmap::fromImage(v.value<QImage>());
    modConvert::RaiseTypeMismatch();
}

// Horizontal alignment of the text inside its label, which matters when a caption has lines of
// different length. Values other than 1 and 2 fall back to the left.
Qt::Alignment LabelAlignment(qint16 value)
{
    switch (value) {
    case 1: return Qt::AlignRight | Qt::AlignTop;
    case 2: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// One bit per key, so combinations add up: Control with Alt gives 2 + 4 = 6.
short ShiftState(Qt::KeyboardModifiers m)
{
    return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

// The workstation's key codes, which the host's handlers compare against.
short KeyCode(int key)
{
    // For digits and capital letters Qt's key values equal the character codes, so they pass
    // through unchanged; A is 65 whether or not Shift is held.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return short(key);
    // The function keys are consecutive in both numberings, so the distance from F1 carries over:
    // F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return short(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    // Keys without an entry keep the low 16 bits of Qt's own value, since the handlers receive a
    // short.
    default: return short(key & 0xFFFF);
    }
}

// Maps the host's pointer numbers to Qt shapes. ApplyCursor deals with 0 and CustomPointer itself,
// and a number without an entry gives the arrow.
Qt::CursorShape PointerShape(qint16 pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

// An application that has set no name is titled with the message module's error title, so the
// message box and the log line still carry a name.
QString ProgramTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? modMessage::ErrorTitle : name;
}

// Brings the version to three parts: missing ones read as 0, so "2.5" becomes "2.5.0" and an empty
// version "0.0.0".
QString ProgramVersion()
{
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

// Returns false when the folder is unknown, the file cannot be opened or the line was not taken
// whole; WriteErrorLog then tries its next folder.
[[nodiscard]] bool AppendLine(const QString& folder, const QByteArray& line)
{
    // An empty folder has to be caught first: QDir takes an empty path as the current directory,
    // and the log would be started there.
    if (folder.isEmpty())
        return false;
    QFile f(QDir(folder).filePath(Frame3D::ErrorLogName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return f.write(line) == line.size();
}

} // namespace

// Names the routine that runs and how its failures are handled, for the
// statements and the surface calls made while it runs.
class Frame3D::Routine
{
public:
    // The frame's present name and mode are saved by the initialisers before the body overwrites
    // them, so routines can nest. DrawGradiant, called from UserControl_Resize, ignores its
    // failures, and on its return the caller logs again.
    Routine(Frame3D& frame, const char* name, OnError mode)
        : m_frame(frame), m_name(frame.m_routine), m_mode(frame.m_onError)
    {
        frame.m_routine = name;
        frame.m_onError = mode;
    }
    // Restores the caller's name and mode on every way out, early returns included.
    ~Routine()
    {
        m_frame.m_routine = m_name;
        m_frame.m_onError = m_mode;
    }
    // A copy would restore the saved state a second time, possibly after another routine has
    // started.
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

private:
    Frame3D& m_frame;
    // Holds the pointer and not a copy of the text, so names must outlive the routine; the callers
    // pass string literals.
    const char* m_name;
    OnError m_mode;
};

// Runs one statement and turns whatever it throws into a call of Fail, after which the caller goes
// on with its next statement. Values a failed statement should have set keep their earlier
// content, which is why the callers initialise their locals first. Fail must not throw, because an
// exception leaving this noexcept function would end the program.
template <class F>
void Frame3D::Try(F&& statement) noexcept
{
    try {
        statement();
    } catch (...) {
        Fail(TorvikError::FromCurrent());
    }
}

// Sets up the surface and the three labels with their starting colours. The surface is not drawn
// here; that happens at the first resize event or setter that redraws.
Frame3D::Frame3D(QWidget* parent)
    : cUserControl(parent), m_surface(*this), m_captionForeColor(DefaultLabelForeColor),
      m_shadowForeColor(DefaultHighlight)
{
    m_surface.SetForeColor(InitialForeColor);
    m_surface.SetFillColor(InitialFillColor);
    m_surface.SetFillStyle(cRetainedSurface::fsTransparent);
    m_surface.SetDrawStyle(cRetainedSurface::dsSolid);
    // Surface calls stand outside Try in the drawing routines: their failures arrive here and are
    // reported under the name and mode of the routine then running.
    m_surface.SetFailureSink([this](const TorvikError& err) { Fail(err); });
    // paintEvent covers the widget with the surface's image, so Qt need not erase the background
    // first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held, and MouseMove would not
    // be raised for a pointer just passing over.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // Created bottom first: the caption lies over its relief copy, both over the blank strip.
    lblCaptionBlank = new QLabel(this);
    lblCaptionShadow = new QLabel(this);
    lblCaption = new QLabel(this);
    lblCaptionBlank->setObjectName(QStringLiteral("lblCaptionBlank"));
    lblCaptionShadow->setObjectName(QStringLiteral("lblCaptionShadow"));
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    // The strip is filled with the background colour to hide the piece of border line that would
    // otherwise run through the caption.
    lblCaptionBlank->setAutoFillBackground(true);
    // Plain text keeps a caption with angle brackets from being read as markup. The labels lie
    // over the frame and receive the mouse there, so the event filter reports what happens on them
    // as the frame's own.
    for (QLabel* l : {lblCaptionBlank, lblCaptionShadow, lblCaption}) {
        l->setTextFormat(Qt::PlainText);
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    // Labels start with the access key on; a label with a buddy shows it.
    for (QLabel* l : {lblCaptionShadow, lblCaption}) {
        l->setAlignment(LabelAlignment(0));
        l->setBuddy(this);
        l->adjustSize();
    }
    // The colours are applied after the labels exist, since this writes into their palettes.
    ApplyCaptionColors();
}

// ---- Properties ---------------------------------------------------------

// Every setter stores, then tells the host, then redraws.
template <class T>
void Frame3D::Store(T& field, T value, const char* key)
{
    // The value is in place before the signal goes out, so a handler that reads the property gets
    // the new one. If the handler throws, the value stays stored and the redraw does not take
    // place.
    field = value;
    emit PropertyChanged(QString::fromLatin1(key));
    UserControl_Resize();
}

void Frame3D::SetBackColor(quint32 value) { Store(m_BackColor, value, "BackColor"); }

void Frame3D::SetBevelInner(qint32 value) { Store(m_BevelInner, value, "BevelInner"); }

// The bevel is kept at least 3 pixels from the edge: a width of 1 is stored as 3.
void Frame3D::SetBevelWidth(qint32 value) { Store(m_BevelWidth, std::max(value, qint32(3)), "BevelWidth"); }

void Frame3D::SetBorderType(qint32 value) { Store(m_BorderType, value, "BorderType"); }

// The highlight also colours the relief copy of the caption, so the label palettes are updated
// along with the border colour.
void Frame3D::SetBorder3DHighlight(quint32 value)
{
    m_Border3DHighlight = value;
    m_shadowForeColor = value;
    ApplyCaptionColors();
    emit PropertyChanged(QStringLiteral("Border3DHighlight"));
    UserControl_Resize();
}

void Frame3D::SetBorder3DShadow(quint32 value) { Store(m_Border3DShadow, value, "Border3DShadow"); }

// The label is the single store of the caption; there is no field beside it that could disagree.
QString Frame3D::Caption() const { return lblCaption->text(); }

void Frame3D::SetCaption(const QString& value)
{
    SetLabelsText(value);
    emit PropertyChanged(QStringLiteral("Caption"));
    UserControl_Resize();
}

void Frame3D::SetCaptionAlignment(qint32 value) { Store(m_CaptionAlignment, value, "CaptionAlignment"); }

// Sets how lines are aligned inside the caption labels, whereas SetCaptionAlignment chooses the
// place of the caption in the frame. Both labels must get it, or the relief copy would no longer
// lie under its caption.
void Frame3D::SetCaptionMAlignment(qint32 value)
{
    m_captionMAlignment = modConvert::ToInt16(qint64(value));
    for (QLabel* l : {lblCaption, lblCaptionShadow})
        l->setAlignment(LabelAlignment(m_captionMAlignment));
    emit PropertyChanged(QStringLiteral("CaptionMAlignment"));
    UserControl_Resize();
}

void Frame3D::SetCaptionLocation(qint32 value) { Store(m_CaptionLocation, value, "CaptionLocation"); }

void Frame3D::SetCaption3D(qint32 value) { Store(m_Caption3D, value, "Caption3D"); }

// Stores the radius together with its double, so 7 gives a diameter of 14. The host is told of
// "CornerDiameter", the key under which the radius is also saved and read.
void Frame3D::SetCornerRadius(qint32 value)
{
    m_CornerRadius = value;
    // Too large a radius fails here, after storing it: the diameter keeps its value.
    m_CornerDiameter = modConvert::MulInt32(2, value);
    emit PropertyChanged(QStringLiteral("CornerDiameter"));
    UserControl_Resize();
}

void Frame3D::SetDrawStyle(qint32 value)
{
    m_surface.SetDrawStyle(modConvert::ToInt16(qint64(value)));
    emit PropertyChanged(QStringLiteral("DrawStyle"));
    UserControl_Resize();
}

void Frame3D::SetEnabled(bool value) { Store(m_Enabled, value, "Enabled"); }

void Frame3D::SetFillColor(quint32 value)
{
    m_surface.SetFillColor(value);
    emit PropertyChanged(QStringLiteral("FillColor"));
    UserControl_Resize();
}

void Frame3D::SetFillGradient(qint32 value) { Store(m_FillGradient, value, "FillGradient"); }

void Frame3D::SetFillStyle(qint32 value)
{
    m_surface.SetFillStyle(modConvert::ToInt16(qint64(value)));
    emit PropertyChanged(QStringLiteral("FillStyle"));
    UserControl_Resize();
}

// Paints the bar over the present picture without rebuilding it: the bar keeps its size, so the
// new colour covers the old one completely. At 0 percent DrawFlood has no bar to paint.
void Frame3D::SetFloodColor(quint32 value)
{
    m_FloodColor = value;
    emit PropertyChanged(QStringLiteral("FloodColor"));
    DrawFlood();
}

void Frame3D::SetFloodPercent(qint32 value)
{
    // Out-of-range values are brought to the nearest end, so 120 is stored as 100 and -5 as 0.
    value = std::clamp(value, qint32(0), qint32(100));
    // The old percentage must be taken before it is overwritten, as the test at the end compares
    // with it. From 40 to 60 the longer bar covers the old one and painting it is enough; from 60
    // to 40 the whole picture is rebuilt.
    const qint32 old = m_FloodPercent;
    m_FloodPercent = value;
    emit PropertyChanged(QStringLiteral("FloodPercent"));
    DrawFlood();
    // A bar that stayed or shrank leaves its old end behind: draw everything again.
    if (value <= old)
        UserControl_Resize();
}

// The percentage is written into the caption labels and replaces their text. Turning it off leaves
// the caption empty; the text it had before is not kept.
void Frame3D::SetFloodShowPct(bool value)
{
    m_FloodShowPct = value;
    emit PropertyChanged(QStringLiteral("FloodShowPct"));
    SetLabelsText(value ? PercentText() : QString());
}

void Frame3D::SetFloodType(qint32 value) { Store(m_FloodType, value, "FloodType"); }

QFont Frame3D::Font() const { return lblCaption->font(); }

void Frame3D::SetFont(const QFont& value)
{
    SetLabelsFont(value);
    emit PropertyChanged(QStringLiteral("Font"));
    UserControl_Resize();
}

bool Frame3D::FontBold() const { return lblCaption->font().bold(); }

void Frame3D::SetFontBold(bool value)
{
    ChangeLabelsFont([&](QFont& f) { f.setBold(value); });
    emit PropertyChanged(QStringLiteral("FontBold"));
    UserControl_Resize();
}

bool Frame3D::FontItalic() const { return lblCaption->font().italic(); }

void Frame3D::SetFontItalic(bool value)
{
    ChangeLabelsFont([&](QFont& f) { f.setItalic(value); });
    emit PropertyChanged(QStringLiteral("FontItalic"));
    UserControl_Resize();
}

QString Frame3D::FontName() const { return lblCaption->font().family(); }

void Frame3D::SetFontName(const QString& value)
{
    ChangeLabelsFont([&](QFont& f) { f.setFamily(value); });
    emit PropertyChanged(QStringLiteral("FontName"));
    UserControl_Resize();
}

// Rounded to a whole number of points. Qt gives -1 as the point size of a font whose size was set
// in pixels, and that is then what is returned.
qint32 Frame3D::FontSize() const { return ToInt32(lblCaption->font().pointSizeF()); }

void Frame3D::SetFontSize(qint32 value)
{
    // Refused before either label is touched, so the font and the host's view of it stay as they
    // were.
    if (value <= 0)
        modConvert::RaiseInvalidProperty();
    ChangeLabelsFont([&](QFont& f) { f.setPointSizeF(float(value)); });
    emit PropertyChanged(QStringLiteral("FontSize"));
    UserControl_Resize();
}

bool Frame3D::FontUnderline() const { return lblCaption->font().underline(); }

void Frame3D::SetFontUnderline(bool value)
{
    ChangeLabelsFont([&](QFont& f) { f.setUnderline(value); });
    emit PropertyChanged(QStringLiteral("FontUnderline"));
}

// The caption is a child widget that repaints itself when its palette changes, so the surface need
// not be drawn again.
void Frame3D::SetForeColor(quint32 value)
{
    m_captionForeColor = value;
    ApplyCaptionColors();
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

// Gives callers the image that paintEvent shows, so they can draw on the frame themselves.
// UserControl_Resize clears this surface before it draws, so such drawing has to be repeated after
// a redraw.
QPaintDevice* Frame3D::hdc() { return &m_surface.Image(); }

// The picture is kept whatever the pointer setting, but is used while that setting is
// CustomPointer.
void Frame3D::SetMouseIcon(const QPixmap& value)
{
    // Neither a picture the pointer cannot take nor a failing host stops this setter.
    try {
        m_mouseIcon = value;
        ApplyCursor();
    } catch (...) {
    }
    try {
        emit PropertyChanged(QStringLiteral("MouseIcon"));
    } catch (...) {
    }
}

void Frame3D::SetMousePointer(qint32 value)
{
    m_mousePointer = modConvert::ToInt16(qint64(value));
    ApplyCursor();
    emit PropertyChanged(QStringLiteral("MousePointer"));
}

void Frame3D::SetPicture(const QPixmap& value)
{
    // Each half has its own try block, so the host is still told when the surface refuses the
    // picture.
    try {
        m_surface.SetPicture(value);
    } catch (...) {
    }
    try {
        emit PropertyChanged(QStringLiteral("Picture"));
    } catch (...) {
    }
}

// The access key has no field of its own: it is on exactly when the caption label has a buddy.
bool Frame3D::UseMnemonic() const { return lblCaption->buddy() != nullptr; }

// With a buddy a label shows "&Save" as Save with the S underlined; without one it shows the
// ampersand too. The text's width changes with this, so both labels are measured again before the
// frame is redrawn.
void Frame3D::SetUseMnemonic(bool value)
{
    for (QLabel* l : {lblCaption, lblCaptionShadow}) {
        l->setBuddy(value ? this : nullptr);
        l->adjustSize();
    }
    emit PropertyChanged(QStringLiteral("UseMnemonic"));
    UserControl_Resize();
}

// ---- Placement, restore, save -------------------------------------------

void Frame3D::UserControl_InitProperties()
{
    const Routine routine(*this, "UserControl_InitProperties", OnError::Show);
    Try([&] { m_BevelWidth = 3; });
    Try([&] { m_BorderType = bdrEtched; });
    // Fails for a frame without a parent; the colour then keeps its value and the remaining
    // defaults still follow.
    Try([&] { m_BackColor = ContainerBackColor(); });
    Try([&] { m_Border3DHighlight = DefaultHighlight; });
    Try([&] { m_Border3DShadow = DefaultShadow; });
    Try([&] { m_Enabled = true; });
    Try([&] { m_FloodPercent = 0; });
    Try([&] { m_FloodShowPct = false; });
    Try([&] { m_FloodType = fldHorizontal; });
    Try([&] { m_FloodColor = m_surface.FillColor(); });
    Try([&] {
        m_shadowForeColor = m_Border3DHighlight;
        ApplyCaptionColors();
    });
    // New frames start without the access key, although the constructor gave the labels one.
    Try([&] {
        lblCaption->setBuddy(nullptr);
        lblCaption->adjustSize();
    });
    Try([&] {
        lblCaptionShadow->setBuddy(nullptr);
        lblCaptionShadow->adjustSize();
    });
    Try([&] { m_CaptionLocation = locInside; });
    Try([&] { m_CornerRadius = 7; });
    Try([&] { m_CornerDiameter = 14; });
}

// Restores a saved frame, with the present or standard value as the default for a key the bag
// lacks. The fields are written without signals and the surface is not redrawn here. Order matters
// in places: the diameter needs the radius, the caption needs its font before it is measured, and
// the relief copy comes last because it repeats what the caption has become.
void Frame3D::UserControl_ReadProperties(const cPropertyBag& PropBag)
{
    const Routine routine(*this, "UserControl_ReadProperties", OnError::Show);
    const auto read = [&](const char* key, const QVariant& def) {
        return PropBag.ReadProperty(QString::fromLatin1(key), def);
    };
    const auto readInt = [&](const char* key, qint32 def) { return ToInt32(read(key, def)); };
    // The saved number is signed; the cast gives back the colour's original bits, the system
    // colour flag in the top one included.
    const auto readColour = [&](const char* key, quint32 def) { return quint32(ToInt32(read(key, Int(def)))); };
    const auto readBool = [&](const char* key, bool def) { return modConvert::ToBool(read(key, def)); };
    const auto readShort = [&](const char* key, qint16 def) { return modConvert::ToInt16(read(key, Short(def))); };
    // Changes one attribute of the caption's font and keeps the others. The relief copy is left
    // alone here and receives the finished font further down.
    const auto setCaptionFont = [&](auto change) {
        QFont f = lblCaption->font();
        change(f);
        lblCaption->setFont(f);
    };

    Try([&] { m_BorderType = readInt("BorderType", bdrEtched); });
    Try([&] { m_BevelWidth = readInt("BevelWidth", 3); });
    Try([&] { m_BevelInner = readInt("BevelInner", bevNone); });
    Try([&] { m_Caption3D = readInt("Caption3D", c3DNone); });
    Try([&] { m_CaptionAlignment = readInt("CaptionAlignment", capTopLeft); });
    Try([&] { m_CaptionLocation = readInt("CaptionLocation", locInside); });
    Try([&] { m_BackColor = readColour("BackColor", ContainerBackColor()); });
    Try([&] { m_Border3DHighlight = readColour("Border3DHighlight", DefaultHighlight); });
    Try([&] { m_Border3DShadow = readColour("Border3DShadow", DefaultShadow); });
    Try([&] { m_Enabled = readBool("Enabled", true); });
    // The radius is kept under the diameter's key.
    Try([&] { m_CornerRadius = readInt("CornerDiameter", 7); });
    // Repeated from the radius and not read, so the two cannot disagree: a stored 7 gives 14.
    Try([&] { m_CornerDiameter = modConvert::MulInt32(2, m_CornerRadius); });
    Try([&] { m_FloodPercent = readInt("FloodPercent", 0); });
    Try([&] { m_FloodShowPct = readBool("FloodShowPct", false); });
    Try([&] { m_FloodType = readInt("FloodType", fldHorizontal); });
    // The default is the fill colour as it stands at this point, before the bag's own FillColor is
    // applied two lines further on.
    Try([&] { m_FloodColor = readColour("FloodColor", m_surface.FillColor()); });
    Try([&] { m_FillGradient = readInt("FillGradient", grdNone); });
    Try([&] { m_surface.SetFillColor(readColour("FillColor", m_surface.FillColor())); });
    Try([&] { m_surface.SetFillStyle(readShort("FillStyle", m_surface.FillStyle())); });
    Try([&] { m_surface.SetDrawStyle(readShort("DrawStyle", m_surface.DrawStyle())); });
    Try([&] {
        m_mousePointer = readShort("MousePointer", m_mousePointer);
        ApplyCursor();
    });
    Try([&] {
        m_mouseIcon = ToPicture(read("MouseIcon", QVariant::fromValue(m_mouseIcon)));
        ApplyCursor();
    });
    Try([&] { m_surface.SetPicture(ToPicture(read("Picture", QVariant::fromValue(m_surface.Picture())))); });
    Try([&] {
        m_captionMAlignment = readShort("CaptionMAlignment", m_captionMAlignment);
        lblCaption->setAlignment(LabelAlignment(m_captionMAlignment));
    });
    // Only the face of the stored font is taken; its attributes follow under their own keys.
    Try([&] {
        const QString face = ToFont(read("Font", QVariant::fromValue(lblCaption->font()))).family();
        setCaptionFont([&](QFont& f) { f.setFamily(face); });
    });
    Try([&] {
        const bool v = readBool("FontBold", lblCaption->font().bold());
        setCaptionFont([&](QFont& f) { f.setBold(v); });
    });
    Try([&] {
        const bool v = readBool("FontItalic", lblCaption->font().italic());
        setCaptionFont([&](QFont& f) { f.setItalic(v); });
    });
    // Comes after the stored font, so where both are present this face is the one that stays.
    Try([&] {
        const QString v = modConvert::ToText(read("FontName", lblCaption->font().family()));
        setCaptionFont([&](QFont& f) { f.setFamily(v); });
    });
    Try([&] {
        const float v = modConvert::ToFloat(read("FontSize", float(lblCaption->font().pointSizeF())));
        // Checked before the font is touched; a refused size leaves the caption at the size it
        // had.
        if (v <= 0)
            modConvert::RaiseInvalidProperty();
        setCaptionFont([&](QFont& f) { f.setPointSizeF(v); });
    });
    Try([&] {
        const bool v = readBool("FontStrikethru", lblCaption->font().strikeOut());
        setCaptionFont([&](QFont& f) { f.setStrikeOut(v); });
    });
    Try([&] {
        const bool v = readBool("FontUnderline", lblCaption->font().underline());
        setCaptionFont([&](QFont& f) { f.setUnderline(v); });
    });
    Try([&] {
        m_captionForeColor = readColour("ForeColor", m_captionForeColor);
        ApplyCaptionColors();
    });
    Try([&] { lblCaption->setText(modConvert::ToText(read("Caption", lblCaption->text()))); });
    Try([&] { lblCaption->setBuddy(readBool("UseMnemonic", UseMnemonic()) ? this : nullptr); });

    // Needs the flood settings and the font read above. With the percentage shown, it takes the
    // place of the caption text just restored.
    Try([&] {
        if (m_FloodShowPct) {
            lblCaption->setText(PercentText());
            lblCaptionShadow->setText(PercentText());
        } else {
            // Measured again in the restored font, the text unchanged.
            const QString text = lblCaption->text();
            lblCaption->setText(text + QLatin1Char(' '));
            lblCaption->setText(text);
        }
        lblCaption->adjustSize();
    });
    // The relief copy follows the caption: alignment, font, text, access key; its colour the highlight.
    Try([&] { lblCaptionShadow->setAlignment(lblCaption->alignment()); });
    Try([&] { lblCaptionShadow->setFont(lblCaption->font()); });
    Try([&] { lblCaptionShadow->setText(lblCaption->text()); });
    Try([&] { lblCaptionShadow->setBuddy(lblCaption->buddy()); });
    Try([&] { lblCaptionShadow->adjustSize(); });
    Try([&] {
        m_shadowForeColor = m_Border3DHighlight;
        ApplyCaptionColors();
    });
}

// Saves under the keys that UserControl_ReadProperties reads; a key added to one must be added to
// the other, with the same type.
void Frame3D::UserControl_WriteProperties(cPropertyBag& PropBag)
{
    const Routine routine(*this, "UserControl_WriteProperties", OnError::Show);
    // The value is passed as a function and computed inside Try, so a value that cannot be
    // obtained or stored costs its own key and the others are still written.
    const auto write = [&](const char* key, auto value) {
        Try([&] { PropBag.WriteProperty(QString::fromLatin1(key), QVariant(value())); });
    };
    // The font attributes below come from this one copy of the caption's font, so the keys
    // describe the same font.
    const QFont font = lblCaption->font();
    write("BorderType", [&] { return Int(m_BorderType); });
    write("BevelWidth", [&] { return Int(m_BevelWidth); });
    write("BevelInner", [&] { return Int(m_BevelInner); });
    write("Caption3D", [&] { return Int(m_Caption3D); });
    write("CaptionAlignment", [&] { return Int(m_CaptionAlignment); });
    write("CaptionLocation", [&] { return Int(m_CaptionLocation); });
    write("BackColor", [&] { return Int(m_BackColor); });
    // The radius goes under this key, as the reading side expects: a frame of radius 7 stores 7,
    // not 14.
    write("CornerDiameter", [&] { return Int(m_CornerRadius); });
    write("FillColor", [&] { return Int(m_surface.FillColor()); });
    write("FillStyle", [&] { return Short(m_surface.FillStyle()); });
    write("DrawStyle", [&] { return Short(m_surface.DrawStyle()); });
    write("FloodPercent", [&] { return Int(m_FloodPercent); });
    write("FloodShowPct", [&] { return QVariant(m_FloodShowPct); });
    write("FloodType", [&] { return Int(m_FloodType); });
    write("FloodColor", [&] { return Int(m_FloodColor); });
    write("FillGradient", [&] { return Int(m_FillGradient); });
    write("MousePointer", [&] { return Short(m_mousePointer); });
    write("MouseIcon", [&] { return QVariant::fromValue(m_mouseIcon); });
    write("Picture", [&] { return QVariant::fromValue(m_surface.Picture()); });
    write("Border3DHighlight", [&] { return Int(m_Border3DHighlight); });
    write("Border3DShadow", [&] { return Int(m_Border3DShadow); });
    write("Enabled", [&] { return QVariant(m_Enabled); });
    write("CaptionMAlignment", [&] { return Short(m_captionMAlignment); });
    write("Font", [&] { return QVariant::fromValue(font); });
    write("FontBold", [&] { return QVariant(font.bold()); });
    write("FontItalic", [&] { return QVariant(font.italic()); });
    write("FontName", [&] { return QVariant(font.family()); });
    write("FontSize", [&] { return QVariant(float(font.pointSizeF())); });
    write("FontStrikethru", [&] { return QVariant(font.strikeOut()); });
    write("FontUnderline", [&] { return QVariant(font.underline()); });
    write("ForeColor", [&] { return Int(m_captionForeColor); });
    write("Caption", [&] { return QVariant(lblCaption->text()); });
    write("UseMnemonic", [&] { return QVariant(UseMnemonic()); });
}

// ---- Drawing ------------------------------------------------------------

void Frame3D::UserControl_Resize()
{
    const Routine routine(*this, "UserControl_Resize", OnError::Log);
    const float W = this->W(), H = this->H();
    float t = 0, b = H;
    qint32 D = 0;

    // Hidden first and shown again just for a caption that sits on the border line, so a strip
    // from an earlier setting does not stay behind.
    Try([&] { lblCaptionBlank->hide(); });
    // A caption on the border line moves that line to the middle of its text.
    Try([&] {
        // The border stays at the frame's edge when there is an inner bevel, when the caption lies
        // inside, or when there is no text.
        if (m_BevelInner != bevNone || m_CaptionLocation != locOnBorder || lblCaption->text().isEmpty())
            return;
        const float h = float(lblCaption->height());
        if (m_CaptionAlignment >= capTopLeft && m_CaptionAlignment <= capTopRight) {
            // The division puts the line slightly above half the label's height: a label 18 pixels
            // high moves the top line to 8. Captions of the middle row move neither line.
            t = h / 2.25f;
            lblCaptionBlank->show();
        } else if (m_CaptionAlignment >= capBottomLeft && m_CaptionAlignment <= capBottomRight) {
            b = H - h / 2.25f;
            lblCaptionBlank->show();
        }
    });
    // DrawBevelInner and DrawFlood run after this and read the offset to stay clear of the lowered
    // top line.
    Try([&] { m_CaptionOffset = t; });
    Try([&] { D = modConvert::MulInt32(2, m_CornerRadius); });
    Try([&] {
        m_surface.Clear();
        m_surface.SetBackColor(m_BackColor);
    });
    // The strip must have the frame's own background colour, or it would show as a patch behind
    // the caption.
    Try([&] {
        QPalette p = lblCaptionBlank->palette();
        p.setColor(QPalette::Window, m_surface.ColorOf(m_BackColor));
        lblCaptionBlank->setPalette(p);
    });
    Try([&] { setEnabled(m_Enabled); });
    // Drawn before the borders so that the lines lie on top of the gradient.
    if (m_FillGradient != grdNone)
        DrawGradiant();

    const double px = TwipsPerPixelX(), py = TwipsPerPixelY();
    const bool doubleLine = m_BorderType == bdrEtched || m_BorderType == bdrBump || m_BorderType == bdrEtchedRound
        || m_BorderType == bdrBumpRound;
    // A double line takes two pixels on each side, a single one takes one. The usable inside is
    // kept in twips: a frame 100 pixels high with an etched border has (100 - 4) * 15 = 1440 of
    // them at 96 dots per inch.
    const float edges = doubleLine ? 4 : 2, inset = doubleLine ? 2 : 1;
    Try([&] { m_InsideHeight = ToInt32((H - edges) * py); });
    Try([&] { m_InsideWidth = ToInt32((W - edges) * px); });
    Try([&] { m_InsideLeft = ToInt32(inset * px); });
    Try([&] { m_InsideTop = ToInt32(inset * py); });

    const quint32 Hi = m_Border3DHighlight, Sh = m_Border3DShadow, back = m_surface.BackColor();
    const auto fore = [&](quint32 c) { m_surface.SetForeColor(c); };
    // The mask cuts the widget to the shape of its border: pixels outside it are not shown and let
    // the mouse through to what lies behind.
    const auto region = [&](float l, float tp, float r, float bt, qint32 e) {
        Try([&] { setMask(cRetainedSurface::RoundRectRegion(l, tp, r, bt, e)); });
    };
    // Two rectangles one pixel apart, down and to the right, make the groove or ridge. The inner
    // one is drawn second and wins where they meet. Exchanging the two colours turns etched into
    // bump.
    const auto twoLines = [&](quint32 outer, quint32 inner, qint32 e) {
        fore(outer);
        m_surface.Rect(0, t, W - 1, b - 1, e);
        fore(inner);
        m_surface.Rect(1, t + 1, W, b, e);
        region(0, 0, W + 1, H + 1, e);
    };
    switch (m_BorderType) {
    case bdrEtched: twoLines(Sh, Hi, 0); break;
    case bdrBump: twoLines(Hi, Sh, 0); break;
    case bdrEtchedRound: twoLines(Sh, Hi, D); break;
    case bdrBumpRound: twoLines(Hi, Sh, D); break;
    case bdrShadowLine:
        fore(Sh);
        m_surface.Rect(0, t, W - 1, b - 1, 0);
        region(0, 0, W + 1, H + 1, 0);
        break;
    case bdrHighlightLine:
        fore(Hi);
        m_surface.Rect(0, t, W, b, 0);
        region(0, 0, W + 1, H + 1, 0);
        break;
    case bdrRaised:
    case bdrSunken: {
        const bool raised = m_BorderType == bdrRaised;
        const quint32 topLeft = raised ? Hi : Sh, bottomRight = raised ? Sh : Hi;
        // The sunken edge's shadow lines stop one pixel earlier.
        const float shorten = raised ? 0 : 1;
        // These borders run along the frame's edge and ignore t, so there is no line behind the
        // caption to hide.
        Try([&] { lblCaptionBlank->hide(); });
        // The outline is laid in the background colour before the edges are drawn over it. The top
        // and left lines come last and so win any corner pixel they share with the other two.
        fore(back);
        m_surface.Rect(0, 0, W, H, 0);
        m_surface.Line(W - 1, H - 1, W - 1, 0, bottomRight);
        m_surface.Line(W - 1, H - 1, 0, H - 1, bottomRight);
        m_surface.Line(W - 1 - shorten, 0, 0, 0, topLeft);
        m_surface.Line(0, H - 1 - shorten, 0, 0, topLeft);
        region(0, 0, W + 1, H + 1, 0);
        break;
    }
    case bdrShadowLineRound:
    case bdrHighlightLineRound:
        fore(m_BorderType == bdrShadowLineRound ? Sh : Hi);
        m_surface.Rect(0, t, W, b, D);
        region(0, 0, W + 1, H + 1, D);
        break;
    case bdrRaisedRound:
    case bdrSunkenRound: {
        const bool raised = m_BorderType == bdrRaisedRound;
        Try([&] { lblCaptionBlank->hide(); });
        fore(back);
        m_surface.Rect(0, 0, W, H, D);
        // Draws the edges with gap 0 and keeps the arcs even at radius 0, which the inner bevel
        // leaves out.
        DrawRoundEdges(0, m_CornerRadius, raised ? Hi : Sh, raised ? Sh : Hi, true);
        region(0, 0, W + 1, H + 1, D);
        break;
    }
    // Takes the borderless types and any unknown value. An outline in the background colour shows
    // no line against a plain background; the rounded one also has its mask drawn in by a pixel,
    // which cuts that outline away.
    default:
        fore(back);
        m_surface.Rect(0, 0, W, H, 0);
        if (m_BorderType == bdrNoneRound)
            region(1, 1, W, H, D);
        else
            region(0, 0, W + 1, H + 1, 0);
        break;
    }

    // The bevel comes before the caption because it hides the strip and replaces the inside
    // measures set above. It also draws the flood bar, over which the caption label then lies.
    DrawBevelInner();
    DrawCaptionAlignment();
}

// Draws a two-coloured outline at distance g from the frame's edge with corner radius r. The
// straight lines stop short of the corners and quarter arcs join them: at width 100, g 0 and r 7
// the top line runs from 7 to 92 and the right edge stands at 99. Both left corners take the
// topLeft colour and both right ones the bottomRight colour.
void Frame3D::DrawRoundEdges(float g, qint32 r, quint32 topLeft, quint32 bottomRight, bool arcsOfNoRadius)
{
    const float W = this->W(), H = this->H();
    const float R = float(r);
    m_surface.Line(g + R, g, W - R - 1 - g, g, topLeft);
    m_surface.Line(g, g + R, g, H - g - R - 1, topLeft);
    m_surface.Line(W - g - 1, g + R, W - g - 1, H - g - R - 1, bottomRight);
    m_surface.Line(g + R, H - g - 1, W - g - R - 1, H - g - 1, bottomRight);
    if (r == 0 && !arcsOfNoRadius)
        return;
    m_surface.Arc(g + R, g + R, R, topLeft, HalfPi, Pi);
    m_surface.Arc(g + R, H - g - R - 1, R, topLeft, Pi, ThreeHalfPi);
    // This quarter crosses the zero angle, so its start is the full turn and its end the quarter
    // turn.
    m_surface.Arc(W - g - R - 1, g + R, R, bottomRight, TwoPi, HalfPi);
    m_surface.Arc(W - g - R - 1, H - g - R - 1, R, bottomRight, ThreeHalfPi);
}

void Frame3D::DrawBevelInner()
{
    const Routine routine(*this, "DrawBevelInner", OnError::Log);
    const float W = this->W(), H = this->H();
    if (m_BevelInner != bevNone) {
        // The caption never sits on the border line with a bevel, so the offset is 0 here.
        float g = 0;
        qint32 r = 0;
        // The bevel's distance from the frame's edge; the inside measures below follow from it.
        Try([&] { g = float(m_BevelWidth) + m_CaptionOffset; });
        Try([&] { lblCaptionBlank->hide(); });
        // The bevel has round corners just when the border has, with the same radius.
        Try([&] { r = IsRounded(m_BorderType) ? m_CornerRadius : 0; });
        switch (m_BevelInner) {
        case bevInset: DrawRoundEdges(g, r, m_Border3DShadow, m_Border3DHighlight, false); break;
        case bevRaised: DrawRoundEdges(g, r, m_Border3DHighlight, m_Border3DShadow, false); break;
        case bevShadowLine:
        case bevHighlightLine:
            m_surface.SetForeColor(m_BevelInner == bevShadowLine ? m_Border3DShadow : m_Border3DHighlight);
            // The bevel's corner ellipse is the radius, not the diameter.
            m_surface.Rect(g, g, W - g, H - g, r);
            break;
        default: break;
        }
        const double px = TwipsPerPixelX(), py = TwipsPerPixelY();
        // Overrides the measures taken from the border: the inside now begins one pixel within the
        // bevel. A height of 100 with a gap of 3 leaves 100 - 6 - 2 = 92 pixels, or 1380 twips at
        // 96 dots per inch.
        Try([&] { m_InsideHeight = ToInt32((double(H) - 2.0 * g - 2) * py); });
        Try([&] { m_InsideWidth = ToInt32((double(W) - 2.0 * g - 2) * px); });
        Try([&] { m_InsideLeft = ToInt32((double(g) + 1) * px); });
        Try([&] { m_InsideTop = ToInt32((double(g) + 1) * py); });
    }
    // Outside the bevel's condition, since a frame without a bevel has its bar too.
    if (m_FloodPercent > 0)
        DrawFlood();
}

// Works out where the caption goes from the border, the bevel and the label's size, then has
// DrawCaptionStyle move the labels. The labels must already have been measured with their final
// text and font.
void Frame3D::DrawCaptionAlignment()
{
    const Routine routine(*this, "DrawCaptionAlignment", OnError::Log);
    if (lblCaption->text().isEmpty()) {
        // Without a caption there is nothing to place, but the surface drawn so far still has to
        // be refreshed.
        Try([&] { m_surface.Refresh(); });
        return;
    }
    qint32 m = 0;
    Try([&] {
        // The caption's distance from the left or right side. It must clear a rounded corner, so
        // there it is the radius, and 3 more for a caption outside the inside position: radius 7
        // gives 10.
        if (IsRounded(m_BorderType))
            m = m_CornerRadius;
        else if (m_BorderType >= bdrEtched && m_BorderType <= bdrSunken)
            m = m_CaptionLocation != locInside ? 6 : 3;
        else
            m = 1;
    });
    Try([&] {
        if (IsRounded(m_BorderType) && m_CaptionLocation != locInside)
            m = modConvert::AddInt32(m, 3);
    });
    float Wa = W(), Ha = H();
    Try([&] {
        // With a bevel the caption is placed in the smaller area and moved in by the bevel's width
        // afterwards. At width 200, bevel 3 and caption 50 this gives (194 - 50) / 2 + 3 = 75, the
        // same centre as without a bevel, while captions at the sides move in.
        if (m_BevelInner != bevNone) {
            const float bevels = float(modConvert::MulInt32(2, m_BevelWidth));
            Wa = W() - bevels;
            Ha = H() - bevels;
        }
    });
    const float w = float(lblCaption->width()), h = float(lblCaption->height());
    const float M = float(m);
    Try([&] {
        switch (m_CaptionAlignment) {
        case capTopLeft: m_CaptionX = M; m_CaptionY = 1; break;
        case capTopCenter: m_CaptionX = (Wa - w) / 2; m_CaptionY = 1; break;
        case capTopRight: m_CaptionX = Wa - w - M; m_CaptionY = 1; break;
        // The middle row keeps 3 pixels from the sides, whatever the border.
        case capMiddleLeft: m_CaptionX = 3; m_CaptionY = (Ha - h) / 2; break;
        case capMiddleCenter: m_CaptionX = (Wa - w) / 2; m_CaptionY = (Ha - h) / 2; break;
        case capMiddleRight: m_CaptionX = Wa - w - 3; m_CaptionY = (Ha - h) / 2; break;
        case capBottomLeft: m_CaptionX = M; m_CaptionY = Ha - h - 3; break;
        case capBottomCenter: m_CaptionX = (Wa - w) / 2; m_CaptionY = Ha - h - 3; break;
        case capBottomRight: m_CaptionX = Wa - w - M; m_CaptionY = Ha - h - 3; break;
        // An unknown alignment leaves the coordinates of the previous drawing in place.
        default: break;
        }
    });
    Try([&] {
        if (m_BevelInner != bevNone) {
            m_CaptionX += float(m_BevelWidth);
            m_CaptionY += float(m_BevelWidth);
        }
    });
    DrawCaptionStyle();
    Try([&] { m_surface.Refresh(); });
}

void Frame3D::DrawCaptionStyle()
{
    const Routine routine(*this, "DrawCaptionStyle", OnError::Log);
    // Must come first: the relief copy and the blank strip take their places from the caption's.
    Try([&] { lblCaption->move(ToInt32(m_CaptionX), ToInt32(m_CaptionY)); });
    Try([&] {
        switch (m_Caption3D) {
        case c3DNone: lblCaptionShadow->hide(); break;
        // The copy in the highlight colour lies one pixel down and right, so the text looks
        // pressed in; one pixel up and left makes it look raised. An unknown style leaves the copy
        // as it was.
        case c3DInset:
            lblCaptionShadow->show();
            lblCaptionShadow->move(lblCaption->x() + 1, lblCaption->y() + 1);
            break;
        case c3DRaised:
            lblCaptionShadow->show();
            lblCaptionShadow->move(lblCaption->x() - 1, lblCaption->y() - 1);
            break;
        default: break;
        }
    });
    Try([&] {
        // One pixel larger than the caption on each side. It is placed even while hidden;
        // UserControl_Resize decides whether it shows.
        lblCaptionBlank->setGeometry(lblCaption->x() - 1, lblCaption->y() - 1, lblCaption->width() + 2,
                                     lblCaption->height() + 2);
    });
}

// Resolves a system colour to its actual value first, because its low byte is an index and not an
// amount of red. The parts come back as floats so that DrawGradiant can step between them in
// fractions.
void Frame3D::SplitColor(quint32 colour, float& red, float& green, float& blue) const
{
    if (colour & cRetainedSurface::SystemColorFlag)
        colour = m_surface.SysColor(int(colour & 0xFF));
    red = float(colour & 0xFF);
    green = float((colour >> 8) & 0xFF);
    blue = float((colour >> 16) & 0xFF);
}

// Blends from the fill colour at the left or top to the background colour, one line per pixel.
// Failures are dropped without a log entry, unlike in the other drawing routines.
void Frame3D::DrawGradiant()
{
    const Routine routine(*this, "DrawGradiant", OnError::Ignore);
    const float W = this->W(), H = this->H();
    float R1 = 0, G1 = 0, B1 = 0, R2 = 0, G2 = 0, B2 = 0;
    Try([&] { SplitColor(m_surface.FillColor(), R1, G1, B1); });
    Try([&] { SplitColor(m_surface.BackColor(), R2, G2, B2); });
    const bool horizontal = m_FillGradient == grdHorizontal;
    if (!horizontal && m_FillGradient != grdVertical)
        return;
    qint32 n = 0;
    // The blend ends one corner radius before the far edge; the strip beyond it keeps the
    // background, which is the end colour anyway. For width 107 and radius 7, n is 100, and red
    // going from 159 to 255 grows by 0.96 a line. A radius larger than the extent makes n
    // negative, and the loop draws nothing.
    Try([&] { n = ToInt32((horizontal ? W : H) - float(m_CornerRadius)); });
    // With n = 0 the steps would divide by zero: they stay 0 and one line is drawn.
    float dR = 0, dG = 0, dB = 0;
    if (n != 0) {
        dR = (R2 - R1) / float(n);
        dG = (G2 - G1) / float(n);
        dB = (B2 - B1) / float(n);
    }
    float R = R1, G = G1, B = B1;
    // Lines past the surface's edge change no pixel: stop there.
    const qint32 last = std::min(n, ToInt32(horizontal ? W : H));
    for (qint32 i = 0; i <= last; ++i) {
        // The running parts stay fractional and are rounded for each line, so the rounding does
        // not add up across the frame.
        const quint32 colour = quint32(ToInt32(R)) | (quint32(ToInt32(G)) << 8) | (quint32(ToInt32(B)) << 16);
        if (horizontal)
            m_surface.Line(i, 0, i, H, colour);
        else
            m_surface.Line(0, i, W, i, colour);
        R += dR;
        G += dG;
        B += dB;
    }
}

// Paints the progress bar and, when the percentage is shown, puts it into the caption. It runs
// within a full redraw, through DrawBevelInner, and alone from the flood setters.
void Frame3D::DrawFlood()
{
    const Routine routine(*this, "DrawFlood", OnError::Log);
    const float W = this->W(), H = this->H();
    // Done before the test for 0, so the label also follows when the bar goes back to nothing. The
    // new text may be wider, so the caption is measured and placed again.
    if (m_FloodShowPct) {
        Try([&] {
            lblCaption->setText(PercentText());
            lblCaption->adjustSize();
        });
        Try([&] {
            lblCaptionShadow->setText(PercentText());
            lblCaptionShadow->adjustSize();
        });
        DrawCaptionAlignment();
    }
    if (m_FloodPercent == 0)
        return;
    // A caption on the top border moves the bar in from every side.
    float i = 0;
    Try([&] {
        i = m_BevelInner != bevNone ? m_CaptionOffset + float(m_BevelWidth) + 1 : m_CaptionOffset + 1;
    });
    const float pct = float(m_FloodPercent);
    if (m_FloodType == fldHorizontal) {
        // For width 202, i = 1 and 50 percent, e is 200 * 50 / 100 = 100 and the bar covers
        // columns 1 to 100.
        const float e = (W - 2 * i) * pct / 100;
        m_surface.Box(i, i, i + e - 1, H - i - 1, m_FloodColor);
    } else {
        // Types other than horizontal fill upwards. Here e becomes the empty part above the bar:
        // at height 103, i = 1 and 25 percent it goes from 100 to 75, and the bar reaches from row
        // 101 up to row 76.
        float e = H - 2 * i - 1;
        e = e - e * (pct / 100);
        m_surface.Box(i, H - i - 1, W - i - 1, e + i, m_FloodColor);
    }
}

// ---- Error log ----------------------------------------------------------

void Frame3D::Fail(const TorvikError& err) noexcept
{
    if (m_onError == OnError::Ignore)
        return;
    WriteErrorLog(m_onError == OnError::Show, QString::number(err.Number()), err.Description(), ModuleName,
                  QString::fromLatin1(m_routine));
}

// The message box comes first, so the line is written after the user has closed it. Each part of
// the message is left out when empty, while the log line keeps its empty fields so that the
// columns stay in place.
void Frame3D::WriteErrorLog(bool show, const QString& number, const QString& description, const QString& module,
                            const QString& procedure) noexcept
{
    try {
        const QString crlf = QStringLiteral("\r\n");
        if (show) {
            QString text = QStringLiteral("Error occured: ") + number + crlf;
            if (!description.isEmpty())
                text += QStringLiteral("Description: ") + description + crlf;
            if (!module.isEmpty())
                text += QStringLiteral("Module: ") + module + crlf;
            if (!procedure.isEmpty())
                text += QStringLiteral("Function: ") + procedure;
            modMessage::MsgBox(text, modMessage::OkOnly | modMessage::Critical,
                               ProgramTitle() + QStringLiteral(" - ERROR"), this);
        }
        const auto quoted = [](const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
        // One line per failure: the time between # signs, then seven quoted fields for number,
        // description, module, routine, program with version, user and computer.
        const QString line = QLatin1Char('#') + modEnvironment::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QLatin1Char('#') + QLatin1Char(',') + QStringList{
                quoted(number), quoted(description), quoted(module), quoted(procedure),
                quoted(ProgramTitle() + QStringLiteral(" v") + ProgramVersion()),
                quoted(qEnvironmentVariable("USER")), quoted(ApiExtender::ComputerName())}.join(QLatin1Char(','))
            + crlf;
        // Encoded once, so both attempts write the same bytes and AppendLine can compare the count
        // written with the line's size in bytes.
        const QByteArray bytes = line.toUtf8();
        // A program folder without write access sends the log to the user's data folder.
        if (!AppendLine(modEnvironment::ProgramFolder(), bytes) && !AppendLine(modEnvironment::UserDataFolder(), bytes))
            qWarning("Frame3D: %s cannot be written", qPrintable(ErrorLogName));
    } catch (...) {
        // The log is the last resort: nothing of it may reach the caller.
    }
}

// ---- Helpers ------------------------------------------------------------

void Frame3D::SetLabelsText(const QString& text)
{
    lblCaption->setText(text);
    lblCaption->adjustSize();
    lblCaptionShadow->setText(lblCaption->text());
    lblCaptionShadow->adjustSize();
}

// The change is applied to each label's own font, so it runs twice and must give the same result
// both times. The labels are measured again because the font decides their size.
void Frame3D::ChangeLabelsFont(const std::function<void(QFont&)>& change)
{
    for (QLabel* l : {lblCaption, lblCaptionShadow}) {
        QFont f = l->font();
        change(f);
        l->setFont(f);
        l->adjustSize();
    }
}

void Frame3D::SetLabelsFont(const QFont& font)
{
    for (QLabel* l : {lblCaption, lblCaptionShadow}) {
        l->setFont(font);
        l->adjustSize();
    }
}

// Must run after either colour field changes, as the labels take their colours from their
// palettes. Each palette is copied and given back with one role changed, which keeps the strip's
// and labels' other colours.
void Frame3D::ApplyCaptionColors()
{
    const auto paint = [&](QLabel* l, quint32 colour) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, m_surface.ColorOf(colour));
        l->setPalette(p);
    };
    paint(lblCaption, m_captionForeColor);
    paint(lblCaptionShadow, m_shadowForeColor);
}

// Pointer 0 gives up the frame's own cursor, so Qt shows the parent's. CustomPointer without a
// picture does the same. Runs after a change to the pointer or its picture, since either can alter
// the result.
void Frame3D::ApplyCursor()
{
    if (m_mousePointer == 0)
        unsetCursor();
    else if (m_mousePointer == CustomPointer)
        m_mouseIcon.isNull() ? unsetCursor() : setCursor(QCursor(m_mouseIcon));
    else
        setCursor(PointerShape(m_mousePointer));
}

// Throws when the frame has no parent; the callers run it inside Try, which reports that and
// leaves the colour field as it was.
quint32 Frame3D::ContainerBackColor() const
{
    const QWidget* container = parentWidget();
    if (!container)
        throw TorvikError(91, ModuleName, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    // A container that keeps its colour as a property gives it; any other its painted background.
    const QVariant own = container->property("BackColor");
    if (own.isValid())
        return quint32(ToInt32(own));
    return modColors::FromQColor(container->palette().color(container->backgroundRole()));
}

// There are 1440 twips to an inch, so a screen of 96 dots per inch has 15 to the pixel. The two
// directions are kept apart because their resolutions may differ.
double Frame3D::TwipsPerPixelX() const { return 1440.0 / logicalDpiX(); }

double Frame3D::TwipsPerPixelY() const { return 1440.0 / logicalDpiY(); }

// ---- Events -------------------------------------------------------------

template <class F>
void Frame3D::Raise(const char* event, F&& raise) noexcept
{
    // A failing handler of the window is reported here: it must not unwind through Qt's event delivery.
    try {
        raise();
    } catch (...) {
        modMessage::ReportCurrentError(ModuleName + QStringLiteral("->") + QLatin1String(event));
    }
}

// Copies the finished image; nothing is computed here, so exposing the window again does not
// repeat the drawing.
void Frame3D::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_surface.Image());
}

// Qt delivers a resize event before a widget is first shown, so this also produces the first
// picture.
void Frame3D::resizeEvent(QResizeEvent*) { UserControl_Resize(); }

// The base class is not called, so the event counts as handled and does not travel on to the
// parent widget.
void Frame3D::mousePressEvent(QMouseEvent* event) { RaiseMouse(event->type(), this, event); }

void Frame3D::mouseReleaseEvent(QMouseEvent* event) { RaiseMouse(event->type(), this, event); }

void Frame3D::mouseMoveEvent(QMouseEvent* event) { RaiseMouse(event->type(), this, event); }

void Frame3D::mouseDoubleClickEvent(QMouseEvent* event) { RaiseMouse(event->type(), this, event); }

void Frame3D::keyPressEvent(QKeyEvent* event)
{
    RaiseKey(event, true);
    // Left to the window as well, so that its default and cancel buttons still answer.
    cUserControl::keyPressEvent(event);
}

void Frame3D::keyReleaseEvent(QKeyEvent* event)
{
    RaiseKey(event, false);
    cUserControl::keyReleaseEvent(event);
}

bool Frame3D::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* label = qobject_cast<QLabel*>(watched);
    // A watched object that is no label gives a null pointer, which differs from the three labels
    // and goes to the base class.
    if (label != lblCaption && label != lblCaptionShadow && label != lblCaptionBlank)
        return cUserControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        RaiseMouse(event->type(), label, static_cast<QMouseEvent*>(event));
        // The label must not handle the event as well; otherwise Qt could pass it on to the frame
        // and the signal would be raised twice.
        return true;
    case QEvent::Shortcut:
        // The caption's access key: one Click, whichever key it was.
        Raise("Click", [&] { emit Click(); });
        return true;
    default:
        return cUserControl::eventFilter(watched, event);
    }
}

// Turns a mouse event on the frame or one of its labels into the host's signals. A click gives
// MouseDown, MouseUp, Click; a double click goes on with DblClick and a last MouseUp. The
// coordinates are relative to source, so on a label they count from the label's corner.
void Frame3D::RaiseMouse(QEvent::Type type, QWidget* source, QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    // A move reports the buttons held down, other events the one that changed. The mask keeps left
    // 1, right 2 and middle 4, so moving with left and right held gives 3.
    short button = short((type == QEvent::MouseMove ? int(event->buttons()) : int(event->button())) & 0x7);
    short shift = ShiftState(event->modifiers());
    float x = float(event->position().x()), y = float(event->position().y());
    switch (type) {
    case QEvent::MouseButtonPress:
        // Remembers where the press began, for the release to compare with.
        m_pressedOn = source;
        Raise("MouseDown", [&] { emit MouseDown(button, shift, x, y); });
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click raises DblClick in place of MouseDown, and no Click follows.
        if (left) {
            // Cleared so that the release that follows finds no matching press and raises MouseUp
            // without a second Click.
            m_pressedOn = nullptr;
            Raise("DblClick", [&] { emit DblClick(); });
        } else {
            m_pressedOn = source;
            Raise("MouseDown", [&] { emit MouseDown(button, shift, x, y); });
        }
        break;
    case QEvent::MouseButtonRelease: {
        // A click needs the left button, a press on the same widget and a release still within it;
        // dragging off before letting go cancels it. This is settled before m_pressedOn is cleared
        // and before the MouseUp handler runs.
        const bool click = left && m_pressedOn == source && source->rect().contains(event->position().toPoint());
        m_pressedOn = nullptr;
        Raise("MouseUp", [&] { emit MouseUp(button, shift, x, y); });
        if (click)
            Raise("Click", [&] { emit Click(); });
        break;
    }
    case QEvent::MouseMove: Raise("MouseMove", [&] { emit MouseMove(button, shift, x, y); }); break;
    default: break;
    }
}

// A press raises KeyDown and then, for a key that yields text, KeyPress. Typing a small a gives
// KeyDown with 65 and KeyPress with 97, while F5 gives KeyDown alone.
void Frame3D::RaiseKey(QKeyEvent* event, bool press)
{
    short code = KeyCode(event->key());
    short shift = ShiftState(event->modifiers());
    if (!press) {
        // While a key is held Qt sends repeated release and press pairs. The repeated releases are
        // dropped, so the host sees several KeyDown and one KeyUp at the end.
        if (!event->isAutoRepeat())
            Raise("KeyUp", [&] { emit KeyUp(code, shift); });
        return;
    }
    Raise("KeyDown", [&] { emit KeyDown(code, shift); });
    if (!event->text().isEmpty()) {
        // The first UTF-16 unit of the text is passed on; whatever follows it in the same event is
        // not reported.
        short ascii = short(event->text().at(0).unicode());
        Raise("KeyPress", [&] { emit KeyPress(ascii); });
    }
}
