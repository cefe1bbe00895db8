/*
 * Declares a document item that keeps a text, the key of its template and the results of measuring
 * it. Setters for text, template, border and new page raise the changed flag, and
 * SetMeasuredHeight lowers it. The line and width figures are plain storage filled from outside.
 * The template pointer is cached with a generation number, so a lookup can be skipped while that
 * number stays the same.
 */
#pragma once

#include "PagolyExport.h"
#include "model/zcObject.h"

#include <QString>
#include <QVector>

// A text with inline tags and no formatting of its own: it is measured and
// drawn with the template named by its Template key, and keeps a copy of the
// measurement it got from that template.
class PAGOLY_EXPORT zcTextBlock : public zcDocItem
{
public:
    zcTextBlock();

    // Public members in slot order.
    qint32 TemplateRevision() const { return m_revision; }
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 value);
    bool VAlignNextItem() const override { return m_vAlignNextItem; }
    void SetVAlignNextItem(bool value) { m_vAlignNextItem = value; }
    bool UseTemplateKeepNext() const { return m_useTemplateKeepNext; }
    void SetUseTemplateKeepNext(bool value) { m_useTemplateKeepNext = value; }
    bool KeepWithNext() const override { return m_keepWithNext; }
    void SetKeepWithNext(bool value) { m_keepWithNext = value; }
    bool ItemChanged() const override { return m_itemChanged; }
    zeTextNewPageEnum NewPage() const override { return m_newPage; }
    void SetNewPage(zeTextNewPageEnum value);
    zeDocumentObjectTypeEnum ItemType() const override { return TextBlock_dot; }
    QString Key() const override { return m_key; }
    QString Template() const { return m_template; }
    void SetTemplate(const QString& value);
    QString Text() const { return m_text; }
    void SetText(const QString& value);
    float Height() const;
    float HeightTwip() const { return m_heightTwip; }

    // Library-internal.
    void SetKey(const QString& key) override { m_key = key; }
    void SetTemplateRevision(qint32 value) { m_revision = value; }
    float LeadingTwip() const { return m_leading; }
    void SetLeadingTwip(float value) { m_leading = value; }
    // Call after SetLeadingTwip, since the cell height is worked out here as height minus leading.
    // A SetCellHeight made earlier is overwritten.
    void SetMeasuredHeight(float height);
    float CellHeight() const { return m_cellHeight; }
    void SetCellHeight(float value) { m_cellHeight = value; }
    qint32 LineCount() const { return m_lineCount; }
    void SetLineCount(qint32 value) { m_lineCount = value; }
    void GetLineHeights(QVector<float>& out) const { out = m_lineHeights; }
    void SetLineHeights(const QVector<float>& list) { m_lineHeights = list; }
    // Refers to the block's own list, so the next SetLineHeights changes what the caller sees;
    // GetLineHeights hands out a separate value.
    const QVector<float>& LineHeights() const { return m_lineHeights; }
    qint32 TotalLineWidth() const { return m_totalLineWidth; }
    void SetTotalLineWidth(qint32 value) { m_totalLineWidth = value; }
    float MaxWordWidth() const { return m_maxWordWidth; }
    void SetMaxWordWidth(float value) { m_maxWordWidth = value; }
    void MarkChanged() { m_itemChanged = true; }
    // The template found for the key last time, valid while the templates are unchanged.
    class zcFormatBlock* CachedTemplate(quint64 generation) const
    {
        // A null answer means nothing is cached for this generation, and the caller has to search
        // by key.
        return generation == m_templateGeneration ? m_cachedTemplate : nullptr;
    }
    void CacheTemplate(class zcFormatBlock* block, quint64 generation) const
    {
        m_cachedTemplate = block;
        m_templateGeneration = generation;
    }

private:
    qint32 m_revision = 0;
    qint32 m_borderStyle = 0;
    bool m_vAlignNextItem = false;
    bool m_useTemplateKeepNext = false;
    bool m_keepWithNext = false;
    bool m_itemChanged = false;
    zeTextNewPageEnum m_newPage = None_np;
    QString m_key;
    QString m_template;
    QString m_text;
    float m_heightTwip = 0;
    float m_leading = 0;
    float m_cellHeight = 0;
    qint32 m_lineCount = 0;
    // Starts with one entry of height 0 although the line count starts at 0.
    QVector<float> m_lineHeights{0.0f};
    qint32 m_totalLineWidth = 0;
    float m_maxWordWidth = 0;
    // Not owned. Mutable because the const function CacheTemplate fills it.
    mutable class zcFormatBlock* m_cachedTemplate = nullptr;
    // All bits set stands for no generation yet; a counter that starts at 0 does not reach it in
    // practice.
    mutable quint64 m_templateGeneration = ~quint64(0);
};
