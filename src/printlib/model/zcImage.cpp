/*
 * Keeps a picture together with its display size and works out the space the item takes up with
 * margin and border. The ways of taking a picture differ in what they do to the size: LoadImage
 * and SetPicture overwrite it, SetBankPicture fills in only a zero side, and SetLoadedPicture
 * leaves it alone. Each of them reads the native size first and then calls Frame, which derives
 * the outer measures from the current size.
 */
#include "model/zcImage.h"

#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zPicture.h"

using modDeclare::FromTwips;
using modDeclare::ToTwips;

zcImage::zcImage() : m_borderMargin(zPrinterDevice::Current().TwipsPerPixelX()) {}

void zcImage::SetColumnSpan(qint32 value)
{
    if (value > 0)
        m_columnSpan = value;
}

void zcImage::SetVAlignNextItem(bool value)
{
    m_vAlignNextItem = m_absolute ? false : value;
}

void zcImage::SetImageBankKey(const QString& value)
{
    m_imageBankKey = value;
    m_useImageBank = true;
    // The flag stays up until a picture is taken in, for instance through SetBankPicture.
    m_itemChanged = true;
    modDeclare::SetRepaginate();
}

void zcImage::SetNewPage(zeTextNewPageEnum value)
{
    if (m_absolute)
        return;
    m_newPage = value;
    modDeclare::SetRepaginate();
}

void zcImage::ResetSize()
{
    m_width = m_nativeWidth;
    m_height = m_nativeHeight;
}

// Reads m_picture, so the new picture has to be assigned before this call.
void zcImage::TakeNativeSize()
{
    m_nativeWidth = zPicture::WidthTwips(m_picture);
    m_nativeHeight = zPicture::HeightTwips(m_picture);
}

void zcImage::LoadImage(const QString& Path)
{
    // Lets go of the old picture before the new one is read, so that this object does not hold
    // both at once.
    m_picture = QImage();
    m_picture = zPicture::Load(Path);
    TakeNativeSize();
    m_width = m_nativeWidth;
    m_height = m_nativeHeight;
    Frame();
    m_useImageBank = false;
    m_itemChanged = false;
    m_filePath = Path;
}

void zcImage::SetLeft(float value)
{
    m_left = ToTwips(value);
}

float zcImage::Left() const
{
    return FromTwips(m_left);
}

void zcImage::SetTop(float value)
{
    m_top = ToTwips(value);
    modDeclare::SetRepaginate();
}

float zcImage::Top() const
{
    return FromTwips(m_top);
}

void zcImage::SetHeight(float value)
{
    m_height = ToTwips(value);
    // With a native size of 2000 by 1000, a height of 500 gives a width of 2 * 500 = 1000. The
    // test for a positive native height keeps the division from a zero divisor.
    if (!m_picture.isNull() && m_aspectRatio && m_nativeHeight > 0)
        m_width = m_nativeWidth / m_nativeHeight * m_height;
    Frame();
    modDeclare::SetRepaginate();
}

float zcImage::Height() const
{
    return FromTwips(m_height);
}

void zcImage::SetWidth(float value)
{
    m_width = ToTwips(value);
    if (!m_picture.isNull() && m_aspectRatio && m_nativeWidth > 0)
        m_height = m_nativeHeight / m_nativeWidth * m_width;
    Frame();
    modDeclare::SetRepaginate();
}

float zcImage::Width() const
{
    return FromTwips(m_width);
}

void zcImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    TakeNativeSize();
    m_width = m_nativeWidth;
    m_height = m_nativeHeight;
    Frame();
    m_useImageBank = false;
    m_itemChanged = false;
}

void zcImage::SetShowBorder(bool value)
{
    m_showBorder = value;
    Frame();
    modDeclare::SetRepaginate();
}

void zcImage::SetBorderStyle(qint32 value)
{
    m_borderStyle = value;
    Frame();
    modDeclare::SetRepaginate();
}

float zcImage::BorderMargin() const
{
    return FromTwips(m_borderMargin);
}

void zcImage::SetBorderMargin(float value)
{
    m_borderMargin = ToTwips(value);
    Frame();
    modDeclare::SetRepaginate();
}

void zcImage::SetBorderLine(qint16 value)
{
    m_borderLine = value;
    Frame();
    modDeclare::SetRepaginate();
}

void zcImage::SetAbsolute(bool value)
{
    m_absolute = value;
    if (value)
        m_vAlignNextItem = false;
}

void zcImage::SetBankPicture(const QImage& picture)
{
    m_picture = picture;
    TakeNativeSize();
    // Zero stands for a size not set yet; each side is decided by itself.
    if (m_width == 0)
        m_width = m_nativeWidth;
    if (m_height == 0)
        m_height = m_nativeHeight;
    Frame();
    m_itemChanged = false;
}

void zcImage::LoadPictureFile(const QString& path)
{
    SetLoadedPicture(zPicture::Load(path));
}

void zcImage::SetLoadedPicture(const QImage& picture)
{
    m_picture = picture;
    TakeNativeSize();
    Frame();
    m_useImageBank = false;
    m_itemChanged = false;
}

// Has to run after each change of size, margin or border. A width of 3000 with a margin of 15 and
// lines of 30 twips on both sides gives an outer width of 3000 + 30 + 60 = 3090 and a left inset
// of 45.
void zcImage::Frame()
{
    m_insetLeft = m_borderMargin;
    m_insetTop = m_borderMargin;
    float w = 2 * m_borderMargin;
    float h = 2 * m_borderMargin;
    if (m_showBorder && m_borderStyle != 0 && m_borderLine > 0) {
        const zPrinterDevice& p = zPrinterDevice::Current();
        const float lx = p.TwipsPerPixelX() * static_cast<float>(m_borderLine);
        const float ly = p.TwipsPerPixelY() * static_cast<float>(m_borderLine);
        if (m_borderStyle & 4) {
            m_insetLeft += lx;
            w += lx;
        }
        // Right and bottom lines add to the outer size only; the picture's offset depends on the
        // left and top ones.
        if (m_borderStyle & 8)
            w += lx;
        if (m_borderStyle & 1) {
            m_insetTop += ly;
            h += ly;
        }
        if (m_borderStyle & 2)
            h += ly;
    }
    m_outerWidth = w + m_width;
    m_heightTwip = h + m_height;
    // Any cell height given through SetCellHeight before this point is overwritten.
    m_cellHeight = m_heightTwip;
}
