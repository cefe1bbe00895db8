// The binary-field members of clsDB: pictures between columns and files.
#include "clsDB.h"
#include "TorvikLog.h"

#include "DataError.h"
#include "Variant.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

const QString Source = QStringLiteral("clsDB");
constexpr qsizetype Piece = 8192;

void RequireBinary(const Field& field)
{
    const ColumnKind kind = field.Info().kind;
    if (kind != ColumnKind::Binary && kind != ColumnKind::Unknown)
        DataError::Throw(DataError::TypeMismatch, Source,
                         QStringLiteral("Tipo non corrispondente: il campo %1 non contiene dati binari").arg(field.Name()));
}

} // namespace

QString clsDB::GetImagePathFromDB(const Field& field, const QString& ext)
{
    RequireBinary(field);
    // The extension names a kind of file; it never reaches outside the temporary folder.
    const QString suffix = ext.startsWith(u'.') ? ext.mid(1) : ext;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{0,16}$"));
    if (!plain.match(suffix).hasMatch())
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Estensione di file non valida: %1").arg(ext));
    const QVariant value = field.Value();
    QByteArray bytes;
    if (HasValue(value)) {
        if (value.typeId() != QMetaType::QByteArray)
            DataError::Throw(DataError::TypeMismatch, Source,
                             QStringLiteral("Tipo non corrispondente: il campo %1 non contiene dati binari").arg(field.Name()));
        bytes = value.toByteArray();
    }
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("TorvikXXXXXX") +
                                              (suffix.isEmpty() ? QString() : u'.' + suffix)));
    file.setAutoRemove(false);
    if (!file.open())
        DataError::Throw(DataError::FileAccess, Source,
                         QStringLiteral("Impossibile creare il file temporaneo: %1").arg(TorvikLog::FileError(file, TorvikLog::Access::Writing)));
    for (qsizetype at = 0; at < bytes.size(); at += Piece) {
        const qsizetype n = qMin(Piece, bytes.size() - at);
        if (file.write(bytes.constData() + at, n) != n) {
            const QString why = TorvikLog::FileError(file, TorvikLog::Access::Writing);
            file.remove();
            DataError::Throw(DataError::FileAccess, Source, QStringLiteral("Impossibile scrivere il file temporaneo: %1").arg(why));
        }
    }
    file.close();
    return file.fileName();
}

void clsDB::InsertImageFromPath(const QString& path, const Field& field)
{
    RequireBinary(field);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        DataError::Throw(DataError::FileAccess, Source,
                         QStringLiteral("Impossibile leggere il file %1: %2").arg(path, TorvikLog::FileError(file, TorvikLog::Access::Reading)));
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    while (!file.atEnd()) {
        const QByteArray piece = file.read(Piece);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            DataError::Throw(DataError::FileAccess, Source,
                             QStringLiteral("Impossibile leggere il file %1: %2").arg(path, TorvikLog::FileError(file, TorvikLog::Access::Reading)));
        bytes += piece;
    }
    field.SetValue(bytes);
}
