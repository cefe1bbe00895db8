/*
 * Declares a document item that holds a picture, its size in twips and the measures of the frame
 * around it. Public setters take the scale unit; accessors ending in Twip, and the native, outer
 * and inset ones, return the stored values unconverted. The picture arrives directly, from a file
 * or through a bank key, and m_itemChanged tells whether one set by key is still to be delivered.
 * Size, margin and border setters renew the outer measures at once, so there is no separate
 * measuring step as a text block needs.
 */
#pragma once

#include "PagolyExport.h"
#include "model/zcObject.h"

#include <QImage>
#include <QString>

// A picture with a size, an alignment or a fixed place, and an optional
// border. Its picture comes from a file, a picture object or, by key, from the
// document's image bank.
class PAGOLY_EXPORT zcImage : public zcDocItem
{
public:
    zcImage();

    // Public members in slot order.
    void SetColumnSpan(qint32 value);
    qint32 ColumnSpan() const { return m_columnSpan; }
    bool VAlignNextItem() const override { return m_vAlignNextItem; }
    void SetVAlignNextItem(bool value);
    bool UseImageBank() const { return m_useImageBank; }
    QString ImageBankKey() const { return m_imageBankKey; }
    // Switches the item to the image bank and marks it changed. The picture held so far stays
    // until another is taken in.
    void SetImageBankKey(const QString& value);
    bool ItemChanged() const override { return m_itemChanged; }
    bool KeepWithNext() const override { return m_keepWithNext; }
    void SetKeepWithNext(bool value) { m_keepWithNext = value; }
    zeTextNewPageEnum NewPage() const override { return m_newPage; }
    // Ignored while the image has a fixed place.
    void SetNewPage(zeTextNewPageEnum value);
    zeDocumentObjectTypeEnum ItemType() const override { return Image_dot; }
    QString Key() const override { return m_key; }
    void ResetSize();
    void LoadImage(const QString& Path);
    qint16 AbsPage() const { return m_absPage; }
    void SetAbsPage(qint16 value) { m_absPage = value; }
    void SetAlignment(zePrinterAlign value) { m_alignment = value; }
    zePrinterAlign Alignment() const { return m_alignment; }
    // The full height with margins and border lines; the space above is not part of it.
    float HeightTwip() const { return m_heightTwip; }
    void SetLeft(float value);
    float Left() const;
    void SetTop(float value);
    float Top() const;
    // Affects later SetHeight and SetWidth calls only; the present size is not adjusted. While it
    // is on and a picture is held, the last of the two calls decides both sides.
    void SetAspectRatio(bool value) { m_aspectRatio = value; }
    bool AspectRatio() const { return m_aspectRatio; }
    void SetHeight(float value);
    float Height() const;
    void SetWidth(float value);
    float Width() const;
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value);
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 value);
    float BorderMargin() const;
    void SetBorderMargin(float value);
    qint16 BorderLine() const { return m_borderLine; }
    void SetBorderLine(qint16 value);
    qint32 BorderShading() const { return m_borderShading; }
    void SetBorderShading(qint32 value) { m_borderShading = value; }
    qint32 BorderColor() const { return m_borderColor; }
    void SetBorderColor(qint32 value) { m_borderColor = value; }

    // Library-internal.
    bool Absolute() const { return m_absolute; }
    void SetAbsolute(bool value);
    void SetUseImageBank(bool value) { m_useImageBank = value; }
    void SetKey(const QString& key) override { m_key = key; }
    // Takes a picture without touching a size already set or the bank switch.
    void SetBankPicture(const QImage& picture);
    // Keeps the display size as it is, unlike LoadImage, and does not record the path, so FilePath
    // still returns what LoadImage last stored.
    void LoadPictureFile(const QString& path);
    // As LoadPictureFile, for a picture already read.
    void SetLoadedPicture(const QImage& picture);
    const QString& FilePath() const { return m_filePath; }
    float TopOffset() const { return m_topOffset; }
    void SetTopOffset(float value) { m_topOffset = value; }
    float NativeWidth() const { return m_nativeWidth; }
    float NativeHeight() const { return m_nativeHeight; }
    // Width with margins and border lines, whereas InnerWidthTwip is the picture alone.
    float OuterWidth() const { return m_outerWidth; }
    float InnerWidthTwip() const { return m_width; }
    float InnerHeightTwip() const { return m_height; }
    // Distance from the outer left edge to the picture: the margin, plus the line when a left
    // border is drawn.
    float InsetLeft() const { return m_insetLeft; }
    float InsetTop() const { return m_insetTop; }
    float LeftTwip() const { return m_left; }
    float TopTwip() const { return m_top; }
    float BorderMarginTwip() const { return m_borderMargin; }
    float CellHeight() const { return m_cellHeight; }
    // Set this after the size and border are final, since their setters put the item's own height
    // back.
    void SetCellHeight(float value) { m_cellHeight = value; }
    void MarkChanged() { m_itemChanged = true; }

private:
    void TakeNativeSize();
    void Frame();

    qint32 m_columnSpan = 1;
    bool m_vAlignNextItem = false;
    bool m_useImageBank = false;
    QString m_imageBankKey;
    bool m_itemChanged = false;
    bool m_keepWithNext = false;
    zeTextNewPageEnum m_newPage = None_np;
    QString m_key;
    qint16 m_absPage = 0;
    zePrinterAlign m_alignment = eLeft;
    float m_heightTwip = 0;
    float m_left = 0;
    float m_top = 0;
    bool m_aspectRatio = false;
    float m_height = 0;
    float m_width = 0;
    QImage m_picture;
    bool m_showBorder = false;
    // A set of bits that Frame tests one by one: 1 is top, 2 bottom, 4 left and 8 right, so 15
    // means all four sides.
    qint32 m_borderStyle = 15;
    float m_borderMargin = 0;
    // In device pixels; with 0 no border line is added to the frame, even when the border is
    // switched on.
    qint16 m_borderLine = 0;
    qint32 m_borderShading = -1;
    qint32 m_borderColor = 0;

    bool m_absolute = false;
    QString m_filePath;
    float m_topOffset = 0;
    // The picture's own size in twips, kept apart from the display size so that the proportions
    // survive resizing.
    float m_nativeWidth = 0;
    float m_nativeHeight = 0;
    float m_outerWidth = 0;
    float m_insetLeft = 0;
    float m_insetTop = 0;
    float m_cellHeight = 0;
};
