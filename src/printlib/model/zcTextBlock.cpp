/*
 * Setters that affect the layout mark the block changed and call SetRepaginate; SetMeasuredHeight
 * clears the mark once a measurement arrives.
 */
#include "model/zcTextBlock.h"

#include "model/modDeclare.h"

zcTextBlock::zcTextBlock() = default;

void zcTextBlock::SetBorderStyle(qint32 value)
{
    m_borderStyle = value;
    m_itemChanged = true;
    modDeclare::SetRepaginate();
}

void zcTextBlock::SetNewPage(zeTextNewPageEnum value)
{
    m_newPage = value;
    m_itemChanged = true;
    modDeclare::SetRepaginate();
}

void zcTextBlock::SetTemplate(const QString& value)
{
    m_template = value;
    // The cached pointer belongs to the old key, which the generation check alone cannot notice.
    m_cachedTemplate = nullptr;
    m_templateGeneration = ~quint64(0);
    m_itemChanged = true;
    modDeclare::SetRepaginate();
}

void zcTextBlock::SetText(const QString& value)
{
    m_text = value;
    m_itemChanged = true;
    modDeclare::SetRepaginate();
}

float zcTextBlock::Height() const
{
    return modDeclare::FromTwips(m_heightTwip);
}

void zcTextBlock::SetMeasuredHeight(float height)
{
    m_itemChanged = false;
    m_heightTwip = height;
    // Needs the leading set beforehand: 300 less 40 gives 260.
    m_cellHeight = height - m_leading;
}
