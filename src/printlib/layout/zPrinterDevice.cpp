/*
 * Keeps one current printer and turns its settings into the twips geometry and text metrics that
 * layout measures with. Selecting a printer builds a new QPrinter, applies paper and orientation,
 * then measures the printable area; a later change of paper or orientation repeats the last two
 * steps. Starting a document hands that same QPrinter to a surface. Replacements held in
 * function-local statics, shared by the whole process, are consulted first for the printer list,
 * the metrics, the output file and the surface.
 */
#include "layout/zPrinterDevice.h"

#include "layout/zSurface.h"
#include "zcUi.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {

// No value means the system is asked; a list that is present but empty means nothing is installed,
// which leaves only the virtual printer.
std::optional<QList<zPrinterEntry>>& InstalledOverride()
{
    static std::optional<QList<zPrinterEntry>> list;
    return list;
}

std::shared_ptr<zITextMetrics>& MetricsOverride()
{
    static std::shared_ptr<zITextMetrics> metrics;
    return metrics;
}

QString& OutputFile()
{
    static QString path;
    return path;
}

std::function<std::unique_ptr<zSurface>()>& SurfaceFactory()
{
    static std::function<std::unique_ptr<zSurface>()> factory;
    return factory;
}

QList<zPrinterEntry> Installed()
{
    if (InstalledOverride())
        return *InstalledOverride();
    QList<zPrinterEntry> list;
    // System entries start with resolution 0. Select writes the real figure into its own copy,
    // m_entry, so the entries handed out by Printers() keep the 0.
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        list.append(zPrinterEntry{info.printerName(), QString(), false, 0});
    return list;
}

zPrinterEntry VirtualPrinter()
{
    return zPrinterEntry{zPrinterDevice::VirtualName, QString(), true, 600};
}

int DefaultIndex(const QList<zPrinterEntry>& installed)
{
    if (installed.isEmpty())
        return 0;
    // A replacement list is not matched against the system's default printer; its first entry
    // counts as the default.
    if (!InstalledOverride()) {
        const QString def = QPrinterInfo::defaultPrinterName();
        for (int i = 0; i < installed.size(); ++i)
            if (installed[i].DeviceName == def)
                return i;
    }
    return 0;
}

} // namespace

zPrinterDevice& zPrinterDevice::Current()
{
    // Never destroyed: it outlives the application object, which its printer needs.
    static zPrinterDevice* device = new zPrinterDevice;
    return *device;
}

zPrinterDevice::zPrinterDevice()
{
    ResetToDefault();
}

// Defined here because deleting the unique_ptr's QPrinter needs the complete type, which the
// header only forward-declares.
zPrinterDevice::~zPrinterDevice() = default;

QList<zPrinterEntry> zPrinterDevice::Printers() const
{
    QList<zPrinterEntry> list = Installed();
    list.append(VirtualPrinter());
    return list;
}

void zPrinterDevice::ResetToDefault()
{
    const QList<zPrinterEntry> installed = Installed();
    // With none installed, position 0 of Printers() is the virtual printer; otherwise a position
    // means the same in both lists, because the virtual printer is appended last.
    Select(installed.isEmpty() ? 0 : DefaultIndex(installed));
}

void zPrinterDevice::Select(int position)
{
    const QList<zPrinterEntry> list = Printers();
    // The list holds at least the virtual printer, so its last position exists: with two printers
    // installed, position 7 becomes 2, the PDF entry.
    if (position < 0 || position >= list.size())
        position = list.size() - 1;
    m_index = position;
    m_entry = list[position];
    if (m_entry.PrintsToFile) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setResolution(m_entry.Resolution > 0 ? m_entry.Resolution : 600);
        m_printer->setFullPage(true);
        m_paper = 9;
        m_orientation = 1;
    } else {
        m_printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(m_entry.DeviceName), QPrinter::HighResolution);
        m_entry.Resolution = m_printer->resolution();
        // m_paper holds Windows paper ids, so a driver's page size without a positive id falls
        // back to 9, which is A4.
        const int id = m_printer->pageLayout().pageSize().windowsId();
        m_paper = id > 0 ? id : 9;
        m_orientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    }
    // An inch has 1440 twips, so 600 dots per inch give 2.4 twips per pixel. Measure() relies on
    // this value, so it is set before Configure().
    m_twipsPerPixel = 1440.0f / static_cast<float>(m_entry.Resolution > 0 ? m_entry.Resolution : 600);
    // The cached metrics point to the printer just replaced. Metrics() builds new ones on demand,
    // and a reference to the old ones must not be kept across Select.
    m_metrics.reset();
    Configure();
}

void zPrinterDevice::Configure()
{
    QPageSize size(QPageSize::id(m_paper));
    if (!size.isValid())
        size = QPageSize(QPageSize::A4);
    m_printer->setPageSize(size);
    m_printer->setPageOrientation(m_orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Done after size and orientation and before measuring, so that the printable area of a PDF is
    // the whole sheet.
    if (m_entry.PrintsToFile)
        m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    Measure();
}

void zPrinterDevice::Measure()
{
    // Rounds to whole device pixels before converting: 4960 pixels at 2.4 twips give a width of
    // 11904 twips.
    const QRectF area = m_printer->pageRect(QPrinter::DevicePixel);
    m_scaleWidth = static_cast<float>(qRound(area.width())) * m_twipsPerPixel;
    m_scaleHeight = static_cast<float>(qRound(area.height())) * m_twipsPerPixel;
}

void zPrinterDevice::SetPaperSize(qint32 code)
{
    // An unknown code leaves the current paper and its measurements as they were.
    if (!QPageSize(QPageSize::id(code)).isValid())
        return;
    m_paper = code;
    Configure();
}

void zPrinterDevice::SetOrientation(qint32 orientation)
{
    if (orientation != 1 && orientation != 2)
        return;
    m_orientation = orientation;
    Configure();
}

zITextMetrics& zPrinterDevice::Metrics()
{
    if (MetricsOverride())
        return *MetricsOverride();
    if (!m_metrics)
        m_metrics = std::make_shared<zQtTextMetrics>(m_printer.get(), m_entry.Resolution);
    return *m_metrics;
}

std::unique_ptr<zSurface> zPrinterDevice::StartDocument(const QString& title)
{
    if (SurfaceFactory())
        return SurfaceFactory()();
    // The surface opens its painter on the printer as soon as it is built, so name, format and
    // file have to be set before that.
    m_printer->setDocName(title.trimmed().isEmpty() ? zcUi::AppTitle : title.trimmed());
    if (m_entry.PrintsToFile) {
        QString path = OutputFile();
        if (path.isEmpty())
            path = zcUi::GetSaveFileName(QStringLiteral("PDF"), QDir(zcUi::DocumentsFolder()).filePath(ProposedFileName(title)),
                                         QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return nullptr;
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(path);
    }
    // The surface refers to the printer without owning it; Select replaces the printer, so it must
    // not be called while the surface is in use.
    return std::make_unique<zPrinterSurface>(*m_printer, m_printer->resolution(), m_twipsPerPixel, m_twipsPerPixel);
}

QString zPrinterDevice::ProposedFileName(const QString& title)
{
    // Separators become dashes ("12/2026"), the other refused characters blanks.
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        if (c == u'/' || c == u'\\')
            name += u'-';
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u":*?\"<>|").contains(c))
            name += u' ';
        else
            name += c;
    }
    // Also collapses the blanks just put in: "a: b" has become "a  b" and ends as "a b".
    name = name.simplified();
    constexpr qsizetype MaxLength = 120; // well inside every file system's limit, with the extension
    if (name.size() > MaxLength)
        name = name.left(MaxLength).trimmed();
    // A name of dots alone, or ending in one, is refused or hidden by some systems.
    while (!name.isEmpty() && (name.front() == u'.' || name.back() == u'.' || name.back() == u' '))
        name = (name.front() == u'.' ? name.mid(1) : name.chopped(1)).trimmed();
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    // Windows reserves these names even with an extension. Checked after trimming, so "con." is
    // caught as "con" and gives "Stampa con.pdf"; "COM10" has five characters and passes.
    const bool device = devices.contains(name, Qt::CaseInsensitive)
                        || (name.size() == 4 && (name.startsWith(QLatin1StringView("COM"), Qt::CaseInsensitive)
                                                 || name.startsWith(QLatin1StringView("LPT"), Qt::CaseInsensitive))
                            && name.back().isDigit());
    if (name.isEmpty() || device)
        name = name.isEmpty() ? QStringLiteral("Stampa") : QStringLiteral("Stampa ") + name;
    return name + QStringLiteral(".pdf");
}

float zPrinterDevice::ScreenTwipsPerPixelX()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // 96 dots per inch give 15 twips per pixel, which is also the answer when there is no screen.
    return s ? static_cast<float>(1440.0 / s->logicalDotsPerInchX()) : 15.0f;
}

float zPrinterDevice::ScreenTwipsPerPixelY()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? static_cast<float>(1440.0 / s->logicalDotsPerInchY()) : 15.0f;
}

std::optional<QRect> zPrinterDevice::WorkArea()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return std::nullopt;
    return s->availableGeometry();
}

void zPrinterDevice::SetInstalledPrinters(std::optional<QList<zPrinterEntry>> printers)
{
    // The current printer stays selected until Select or ResetToDefault runs; no value brings back
    // the system's list.
    InstalledOverride() = std::move(printers);
}

void zPrinterDevice::SetMetrics(std::shared_ptr<zITextMetrics> metrics)
{
    // Null returns to the metrics of the current printer.
    MetricsOverride() = std::move(metrics);
}

void zPrinterDevice::SetOutputFileName(const QString& path)
{
    OutputFile() = path;
}

QString zPrinterDevice::OutputFileName()
{
    return OutputFile();
}

void zPrinterDevice::SetSurfaceFactory(std::function<std::unique_ptr<zSurface>()> factory)
{
    // An empty function sends documents to the printer again.
    SurfaceFactory() = std::move(factory);
}
