#include "WorkbookFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

const QByteArray ZipMagic("PK\x03\x04", 4);
const QByteArray ZipEmpty("PK\x05\x06", 4);
const QByteArray OleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

[[noreturn]] void Refuse(const QString& path, const QString& reason)
{
    throw WorkbookRefusal(QFileInfo(path).fileName(), reason);
}

// An encrypted .xlsx is an OLE file holding the package as one stream; its
// directory names it in UTF-16.
bool HoldsEncryptedPackage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    const QString name = QStringLiteral("EncryptedPackage");
    const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    return bytes.contains(utf16);
}

class Xls
{
public:
    explicit Xls(const QString& path) : m_path(path) {}
    ~Xls()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Xls(const Xls&) = delete;
    Xls& operator=(const Xls&) = delete;

    WorkbookSheet Read(const WorkbookLimits& limits)
    {
        const QByteArray local = QFile::encodeName(m_path);
        const int rc = freexl_open(local.constData(), &m_handle);
        unsigned int info = 0;
        if (m_handle && freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED)
            Refuse(m_path, QStringLiteral("è protetto da password"));
        if (rc != FREEXL_OK)
            Fail(rc);
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
            Refuse(m_path, QStringLiteral("non contiene fogli di lavoro"));
        Check(freexl_select_active_worksheet(m_handle, 0));
        const char* name = nullptr;
        WorkbookSheet sheet;
        if (freexl_get_worksheet_name(m_handle, 0, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        Check(freexl_worksheet_dimensions(m_handle, &rows, &columns));
        const unsigned int lastRow = qMin<unsigned int>(rows, unsigned(limits.lastRow) + 1);
        const unsigned short lastCol = qMin<unsigned short>(columns, static_cast<unsigned short>(limits.lastColumn + 1));
        sheet.rows.resize(lastRow);
        for (unsigned int r = 0; r < lastRow; ++r) {
            auto& cells = sheet.rows[r];
            for (unsigned short c = 0; c < lastCol; ++c) {
                FreeXL_CellValue v{};
                const int got = freexl_get_cell_value(m_handle, r, c, &v);
                if (got == FREEXL_ILLEGAL_CELL_ROW_COL)
                    break;
                Check(got);
                const QVariant value = Value(v);
                if (!value.isValid())
                    continue;
                if (cells.size() <= c)
                    cells.resize(size_t(c) + 1);
                cells[c].value = value;
            }
        }
        while (!sheet.rows.empty() && sheet.rows.back().empty())
            sheet.rows.pop_back();
        return sheet;
    }

private:
    static QVariant Value(const FreeXL_CellValue& v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT: return double(v.value.int_value);
        case FREEXL_CELL_DOUBLE: return v.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE: {
            const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
            return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(v.value.text_value));
        }
        case FREEXL_CELL_DATETIME: {
            const QDateTime d =
                QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(v.value.text_value));
        }
        case FREEXL_CELL_TIME: return QString::fromLatin1(v.value.text_value);
        default: return QVariant();
        }
    }
    void Check(int rc)
    {
        if (rc != FREEXL_OK)
            Fail(rc);
    }
    [[noreturn]] void Fail(int rc)
    {
        switch (rc) {
        case FREEXL_FILE_NOT_FOUND: Refuse(m_path, QStringLiteral("non può essere aperto"));
        case FREEXL_INSUFFICIENT_MEMORY: Refuse(m_path, QStringLiteral("è troppo grande"));
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        case FREEXL_INVALID_CFBF_HEADER: Refuse(m_path, QStringLiteral("non è una cartella di lavoro"));
        default: Refuse(m_path, QStringLiteral("è danneggiato (errore %1 del formato .xls)").arg(rc));
        }
    }

    QString m_path;
    const void* m_handle = nullptr;
};

} // namespace

namespace WorkbookFile {

WorkbookSheet ReadFirstSheet(const QString& path, const WorkbookLimits& limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Refuse(path, QStringLiteral("non può essere aperto"));
    if (f.size() > limits.maxFileBytes)
        Refuse(path, QStringLiteral("è troppo grande"));
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(ZipMagic) || head.startsWith(ZipEmpty))
        return WorkbookReader::ReadFirstWorksheet(path, limits);
    if (head == OleMagic) {
        if (HoldsEncryptedPackage(path))
            Refuse(path, QStringLiteral("è protetto da password"));
        return Xls(path).Read(limits);
    }
    Refuse(path, QStringLiteral("non è una cartella di lavoro"));
}

} // namespace WorkbookFile
