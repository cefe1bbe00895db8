#pragma once

#include "PagolyExport.h"
#include "model/zEnums.h"
#include "model/zcImageBank.h"
#include "model/zcolDocItems.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <array>
#include <memory>
#include <vector>

namespace modDeclare {
struct zLayoutValues;
}

class zcFormatBlock;
class zcImage;
class zcTextBlock;
class zPageWalker;

// One record of the page table: where a laid-out page starts.
struct PAGOLY_EXPORT zPageInfo {
    bool LaidOut = false;
    qint32 FirstItem = 0;
    qint32 FirstItemType = 0;
    bool Keep = false;
    qint16 LineIndex = 0;
    qint32 CharIndex = 0;
    qint32 PendingLeft = 0;
    qint32 PendingRight = 0;
    qint32 CurrentAlign = 0;
    // (index in AbsoluteItems, ItemType) of the absolute items drawn on the page.
    QList<QPair<qint32, qint32>> AbsoluteItems;
    // The page shows the last page's header and footer (decided when it was laid out).
    bool LastHeadFoot = false;
    bool HeadFootKnown = false;
    float HeaderHeight = 0;
    float FooterHeight = 0;
    float BodyHeight = 0;
};

// The printout a client builds: the flow of items, items at fixed places,
// templates, a bank of shared pictures, headers and footers by page type,
// and the page setup. Lengths are in the library's scale unit.
class PAGOLY_EXPORT zcDocument
{
public:
    zcDocument();
    ~zcDocument();
    zcDocument(const zcDocument&) = delete;
    zcDocument& operator=(const zcDocument&) = delete;

    // Public members in slot order.
    void AddTextBlock(const QString& Text, const QVariant& TemplateKey, bool KeepWithNext = false,
                      bool bUseTemplateKeepNext = true, bool bVAlignNextItem = false, const QString& sKey = QString(),
                      const QVariant& BeforeObject = QVariant(), const QVariant& AfterObject = QVariant(),
                      bool CalculateSize = false, bool bUseTemplateVAlign = true);
    void AddBankImage(const QString& sKey, const QImage& PictureFromObject = QImage(),
                      const QString& LoadFileName = QString());
    void AddImage(bool bAbsolute, const QImage& PictureFromObject = QImage(), const QString& LoadFileName = QString(),
                  const QString& ImageBankKey = QString(), bool bVAlignNextItem = false, const QString& sKey = QString(),
                  const QVariant& BeforeObject = QVariant(), const QVariant& AfterObject = QVariant());
    void AddFormatBlock(const QString& Text, const QString& FontName, float FontSize, bool FontBold = false,
                        bool FontItalic = false, bool FontUnderline = false, qint32 FontColor = 0,
                        zePrinterAlign Align = eLeft, float IndentLeft = 0, float IndentRight = 0, float Width = 0,
                        bool bVAlignNextItem = false, bool bAbsolute = false, bool KeepWithNext = false,
                        const QString& sKey = QString(), const QVariant& BeforeObject = QVariant(),
                        const QVariant& AfterObject = QVariant(), bool CalculateSize = false);
    void AddTemplateBlock(const QString& FontName, float FontSize, const QString& sKey, bool FontBold = false,
                          bool FontItalic = false, bool FontUnderline = false, qint32 FontColor = 0,
                          zePrinterAlign Align = eLeft, float IndentLeft = 0, float IndentRight = 0, float Width = 0,
                          bool bVAlignNextItem = false, bool KeepWithNext = false);
    zcolDocItems& DocumentItems() { return m_items; }
    zcolDocItems& AbsoluteItems() { return m_absolute; }
    zcolDocItems& Templates() { return m_templates; }
    // Both return true when they worked.
    [[nodiscard]] bool Load(const QString& Filename);
    [[nodiscard]] bool Save(const QString& Filename);
    float AvailableWidth();
    float AvailableHeight();
    void SetMarginBottom(float value);
    float MarginBottom() const;
    void SetMarginTop(float value);
    float MarginTop() const;
    void SetMarginRight(float value);
    float MarginRight() const;
    void SetMarginLeft(float value);
    float MarginLeft() const;
    void SetScaleMode(qint32 value);
    qint32 ScaleMode() const;
    void SetPageSize(qint32 value);
    qint32 PageSize() const { return m_pageSize; }
    qint16 Pages();
    void SetHeaderContent(qint32 PageType, const QString& Text, const QString& FontName, float FontSize,
                          bool FontBold = false, bool FontItalic = false, bool FontUnderline = false,
                          qint32 FontColor = 0, zePrinterAlign Align = eLeft, float IndentLeft = 0,
                          float IndentRight = 0, float Width = 0);
    void SetFooterContent(qint32 PageType, const QString& Text, const QString& FontName, float FontSize,
                          bool FontBold = false, bool FontItalic = false, bool FontUnderline = false,
                          qint32 FontColor = 0, zePrinterAlign Align = eLeft, float IndentLeft = 0,
                          float IndentRight = 0, float Width = 0);
    void HeaderCopy(qint32 FromItem, qint32 ToItem);
    std::shared_ptr<zcFormatBlock> Footer(qint32 PageType) const;
    // Copies the given block's content and formatting into the footer of that page type.
    void SetFooterBlock(qint32 PageType, const zcFormatBlock& block);
    void FooterCopy(qint32 FromItem, qint32 ToItem);
    bool SetFooter(qint32 PageType) const;
    void SetFooter(qint32 PageType, bool value);
    bool SetHeader(qint32 PageType) const;
    void SetHeader(qint32 PageType, bool value);
    std::shared_ptr<zcFormatBlock> Header(qint32 PageType) const;
    void SetHeaderBlock(qint32 PageType, const zcFormatBlock& block);
    QString AppName() const { return m_appName; }
    void SetAppName(const QString& value) { m_appName = value; }
    void Reset();
    QVariant CreateColumns(qint16 Columns, const QString& Key, bool CreateTemplates, const QString& FontName,
                           float FontSize, zePrinterAlign Alignment, float IndentLeft, float IndentRight,
                           zeCreateColumnRowType AutoStyleRowType, float GapBetweenColumns,
                           const QVariantList& WidthRatios);
    void InsertRow(const QString& Template, const QString& AppendKey, bool LastRow, const QVariantList& CellText);

    // Heading rows printed again on continued pages: the flow items first to
    // last are laid out once more at the top of every further page whose flow
    // starts after them and not after item through (0: the end of the flow).
    // Item numbers are those of the flow when it is laid out; where ranges
    // overlap, the one added last holds.
    struct RepeatedRows {
        qint32 First = 0;
        qint32 Last = 0;
        qint32 Through = 0;
    };
    void AddRepeatedRows(qint32 first, qint32 last, qint32 through = 0);
    void ClearRepeatedRows();
    const std::vector<RepeatedRows>& RepeatedRowsList() const { return m_repeated; }

    // Library-internal.
    qint16 PageCount() const { return m_pageCount; }
    zcImageBankList& BankImages() { return m_bank; }
    void MeasureTextBlock(zcTextBlock& textBlock, zcFormatBlock& templateBlock);
    void ReadPrinterArea();
    qint32 HeaderSlotForPage(qint16 page, bool mayBeLast, bool checkCount) const;
    qint32 FooterSlotForPage(qint16 page, bool mayBeLast, bool checkCount) const;
    zeHeadFootShowEnum HeadFootHeights(qint16 page, bool mayBeLast, bool checkCount);
    zcFormatBlock* HeaderBlockForPage(qint16 page);
    zcFormatBlock* FooterBlockForPage(qint16 page);
    void SetPageInfo(qint16 page, qint32 firstItem, qint32 charIndex, qint16 lineIndex, bool keep,
                     qint32 pendingLeft = 0, qint32 pendingRight = 0, qint32 currentAlign = 0);
    zPageInfo GetPageInfo(qint16 page) const;
    struct LaidOutPage {
        bool Found = false;
        qint16 Page = 1;
        qint32 FirstItem = 1;
        qint32 Kind = 0;
        qint32 CharIndex = 0;
        qint16 LineIndex = 0;
        bool Keep = false;
    };
    LaidOutPage FindLaidOutPage(qint16 page) const;
    void PlaceAbsoluteItems();
    float RowHeight(qint32 first);
    float KeepGroupHeight(qint32 first);
    bool IsLastRow(qint32 first) const;
    // The rows repeated above a page whose flow starts at the given item
    // (First 0: none).
    RepeatedRows RepeatedRowsFor(qint32 start) const;
    qint32 PageTableSize() const { return static_cast<qint32>(m_pages.size()) - 1; }

    // The template a text block names: a missing one fails with the collection's error.
    zcFormatBlock& TemplateOf(const zcTextBlock& textBlock);
    // Measures a flow item as the layout needs it and gives its height.
    float MeasureItem(qint32 index);
    // Whether an item keeps with the next (a text block may take its template's).
    bool ItemKeeps(qint32 index);
    qint32 MarginLeftTwip() const { return static_cast<qint32>(m_marginLeft); }
    float MarginTwips(int side) const;
    void SetMarginTwips(float left, float right, float top, float bottom);
    void SetStoredPageSize(qint32 value) { m_pageSize = value; }
    // Every item must be measured again (the page geometry changed).
    void MarkAllChanged();

private:
    friend class zPageWalker;

    void Initialise();
    void ClearPageTable();
    void CheckPageType(qint32 pageType) const;
    // One margin, kept here and in the layout values; the printable area follows.
    void SetMargin(float& margin, float modDeclare::zLayoutValues::*layoutMargin, float value);
    static void CopyBlock(const zcFormatBlock& from, zcFormatBlock& to);
    void SetContent(zcFormatBlock& block, const QString& Text, const QString& FontName, float FontSize, bool FontBold,
                    bool FontItalic, bool FontUnderline, qint32 FontColor, zePrinterAlign Align, float IndentLeft,
                    float IndentRight, float Width);

    zcolDocItems m_items;
    zcolDocItems m_absolute;
    zcolDocItems m_templates;
    zcolDocItems m_headFoot;
    std::array<std::shared_ptr<zcFormatBlock>, 5> m_headers;
    std::array<std::shared_ptr<zcFormatBlock>, 5> m_footers;
    std::array<bool, 5> m_headerOn{};
    std::array<bool, 5> m_footerOn{};
    zcImageBankList m_bank;
    qint32 m_pageSize = 9;
    float m_marginLeft = 567;
    float m_marginRight = 567;
    float m_marginTop = 567;
    float m_marginBottom = 567;
    QString m_appName;
    qint16 m_pageCount = 1;
    std::vector<zPageInfo> m_pages;
    std::vector<RepeatedRows> m_repeated;
    bool m_layingOut = false;
};
