#pragma once

#include "PagolyExport.h"
#include "layout/zFontState.h"
#include "layout/zITextMetrics.h"

#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class zSurface;

// One entry of the system's list of printers. Printers are identified by their
// name (printers here have no port); an entry that prints to file writes a PDF.
struct PAGOLY_EXPORT zPrinterEntry {
    QString DeviceName;
    QString Port;
    bool PrintsToFile = false;
    int Resolution = 600;
};

// The library's current printer and the system's list of printers. The list
// ends with the virtual printer "PDF", so installed printers keep their
// positions; "PDF" is the current printer only when none is installed.
class PAGOLY_EXPORT zPrinterDevice
{
public:
    static zPrinterDevice& Current();
    static inline const QString VirtualName = QStringLiteral("PDF");

    QList<zPrinterEntry> Printers() const;
    int CurrentIndex() const { return m_index; }
    QString DeviceName() const { return m_entry.DeviceName; }
    QString Port() const { return m_entry.Port; }
    // The printer at that position becomes the current one, with its default paper and orientation.
    void Select(int position);

    qint32 PaperSize() const { return m_paper; }
    void SetPaperSize(qint32 code);
    qint32 Orientation() const { return m_orientation; }
    void SetOrientation(qint32 orientation);
    // The printable area for the current paper and orientation, twips.
    float ScaleWidth() const { return m_scaleWidth; }
    float ScaleHeight() const { return m_scaleHeight; }
    float TwipsPerPixelX() const { return m_twipsPerPixel; }
    float TwipsPerPixelY() const { return m_twipsPerPixel; }
    int Resolution() const { return m_entry.Resolution; }

    // The printer's current font, which all measuring starts from.
    zFontState& Font() { return m_font; }
    zITextMetrics& Metrics();
    float TextWidth(const QString& text) { return Metrics().TextWidth(m_font, text); }
    float TextHeight() { return Metrics().TextHeight(m_font); }

    // The printer of the current entry (page set-up of the print dialog).
    QPrinter& Printer() { return *m_printer; }

    // Starts a printer document; null when the user declines the file name of
    // a printer that prints to file.
    // The title is the document's own (its AppName), empty when it has none.
    std::unique_ptr<zSurface> StartDocument(const QString& title);
    // The file a document of that title is proposed to be saved as: the title
    // as a safe file name (no blanks at its ends, no path separators or
    // characters a file system refuses), "Stampa.pdf" when nothing is left.
    static QString ProposedFileName(const QString& title);

    // The screen's twips per pixel and the desktop area not covered by task bars.
    static float ScreenTwipsPerPixelX();
    static float ScreenTwipsPerPixelY();
    static std::optional<QRect> WorkArea();

    // Replacements for tests and hosts.
    static void SetInstalledPrinters(std::optional<QList<zPrinterEntry>> printers);
    static void SetMetrics(std::shared_ptr<zITextMetrics> metrics);
    // The file a printer that prints to file writes, without asking; empty asks.
    static void SetOutputFileName(const QString& path);
    static QString OutputFileName();
    // Printing goes to surfaces made by this function instead of the printer.
    static void SetSurfaceFactory(std::function<std::unique_ptr<zSurface>()> factory);
    // Back to the default printer with its default settings.
    void ResetToDefault();

private:
    zPrinterDevice();
    ~zPrinterDevice();
    void Configure();
    void Measure();

    zPrinterEntry m_entry;
    int m_index = 0;
    qint32 m_paper = 9;
    qint32 m_orientation = 1;
    float m_scaleWidth = 0;
    float m_scaleHeight = 0;
    float m_twipsPerPixel = 2.4f;
    zFontState m_font;
    std::unique_ptr<QPrinter> m_printer;
    std::shared_ptr<zITextMetrics> m_metrics;
};
