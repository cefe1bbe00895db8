#include "cDataScript.h"

#include "TorvikError.h"
#include "TorvikLog.h"
#include "clsDB.h"

#include <QStringDecoder>

#include <algorithm>

cDataScript::Result cDataScript::Run(clsDB& db, const QByteArray& content, const Callbacks& cb)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool utf8 = content.startsWith(bom);
    QStringDecoder decode = utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("windows-1252");
    if (!decode.isValid())
        throw TorvikError(5, QStringLiteral("cDataScript"), QStringLiteral("Codifica Windows-1252 non disponibile"));

    Result r;
    const qint64 total = content.size();
    qint64 pos = utf8 ? bom.size() : 0;
    while (pos < total) {
        qint64 end = pos;
        while (end < total && content[end] != '\r' && content[end] != '\n')
            ++end;
        qint64 next = end;
        if (next < total)
            next += (content[next] == '\r' && next + 1 < total && content[next + 1] == '\n') ? 2 : 1;
        const QString line = decode(QByteArrayView(content.constData() + pos, end - pos));
        pos = next;
        if (line.trimmed().isEmpty())
            continue;
        ++r.sent;
        if (cb.progress)
            cb.progress(r.sent, pos, total);
        try {
            db.Exec(line);
        } catch (...) {
            ++r.refused;
            const TorvikError e = TorvikError::FromCurrent();
            if (!e.Detail().isEmpty())
                TorvikLog::Detail(QStringLiteral("script di dati, step %1").arg(r.sent), e.Detail());
            if (cb.refused)
                cb.refused(r.sent, line, e.Description());
        }
    }
    return r;
}

QString cDataScript::ProgressText(int step, qint64 consumed, qint64 total)
{
    // Tenths of a percent, halves rounded up, in whole numbers.
    qint64 tenths = total > 0 ? (consumed * 2000 + total) / (2 * total) : 0;
    tenths = std::clamp<qint64>(tenths, 0, 1000);
    return QStringLiteral("Avanzamento: %1,%2% - Step %3").arg(tenths / 10).arg(tenths % 10).arg(step);
}
