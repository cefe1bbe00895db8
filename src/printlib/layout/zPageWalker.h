#pragma once

#include "PagolyExport.h"
#include "model/zEnums.h"

#include <QElapsedTimer>
#include <QString>

class zcDocument;
class zcFormatBlock;
class zcImage;
class zSurface;
struct zLineSegment;

// The one placement engine of the library. Pagination runs it over the whole
// flow without drawing and records where every page starts; drawing replays
// those records page by page, so the page count of the preview, of a printed
// range and of a PDF are always the same.
class PAGOLY_EXPORT zPageWalker
{
public:
    explicit zPageWalker(zcDocument& doc);

    // Lays the document out when it is out of date; returns the page count.
    qint16 Paginate();
    // Draws pages first to last on a surface; pages after the end of the flow
    // show their absolute items, header and footer only.
    void PrintPages(zSurface& surface, qint16 first, qint16 last);

    // Where a page starts, carried from one page to the next.
    struct PageStart {
        qint32 Item = 1;
        qint32 CharIndex = 0;
        qint16 LineIndex = 0;
        bool Keep = false;
        qint32 PendingLeft = 0;
        qint32 PendingRight = 0;
        qint32 CurrentAlign = 0;
    };
    struct PageOutcome {
        bool FlowEnded = false;
        PageStart Next;
        // The first item of the last unit placed on the page (a row, a keep
        // chain or a single item): where the page may be ended early.
        qint32 LastUnitStart = 0;
    };
    // Lays out (and, with a surface, draws) one page from its start, with the
    // page geometry in effect. A break is forced before forceBreakBefore.
    PageOutcome RunPage(qint16 page, const PageStart& start, zSurface* surface, qint32 forceBreakBefore);

    // Lays out one block in a rectangle of the page, drawing when asked;
    // returns 0 when its text is finished, else where the next page goes on.
    qint32 pPrintBlock(zcFormatBlock& block, zSurface* surface, qint32 start, qint16& lineCounter, float left,
                       float right, float top, float bottom, bool draw, qint32 printType, bool forceFirstLine = false);
    float pRemainingHeight(const zcFormatBlock& block, qint16 line) const;
    void pPrintLine(zSurface& surface, const zcFormatBlock& block, const QString& text, qint32 from, qint32 to,
                    float spaceExtra, float charExtra);
    void pDrawBorder(zSurface& surface, float top, float left, float width, float height, qint16 lineWidth,
                     qint32 color, qint32 shading, qint32 style);
    void pPrintImage(zcImage& image, zSurface& surface, float y);

private:
    void PlaceSegment(zSurface& surface, zcFormatBlock& block, const QString& text, const zLineSegment& seg,
                      float left, float right, float y);
    void DrawAbsolutes(zSurface& surface, qint16 page);
    void DrawHeadFoot(zSurface& surface, qint16 page, bool header);
    void KeepEventsFlowing();

    zcDocument& m_doc;
    bool m_recording = false;
    QElapsedTimer m_slice;
};
