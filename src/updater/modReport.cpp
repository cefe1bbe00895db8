#include "modGlobal.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace modGlobal {

namespace {
QString Esc(const QString& s) { return s.toHtmlEscaped(); }
QString TF(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// "0,000": four digits at least, grouped as the locale groups.
QString FourDigits(qint64 n)
{
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(4, QLatin1Char('0'));
    const QString sep = QLocale().groupSeparator();
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return (n < 0 ? QStringLiteral("-") : QString()) + out;
}

QString StatusText(int status)
{
    switch (status) {
    case 0: return QStringLiteral("Installed Version Current - No Update Available");
    case 1: return QStringLiteral("Update Available");
    case 4: return QStringLiteral("Failed - Error Connecting to File");
    case 5: return QStringLiteral("Failed - Error During File Transfer");
    case 6: return QStringLiteral("Failed - Insufficient Privilege to Update");
    case 7: return QStringLiteral("Failed - Reason Unknown");
    case 8: return QStringLiteral("Success - Update Complete");
    case 9: return QStringLiteral("Success - Reboot Required to Complete Update");
    case 11: return QStringLiteral("Failed - File Must Be Present on Client to Update");
    default: return QStringLiteral("Update Available - Pending");
    }
}

struct Counter
{
    int count = 0;
    QString list = QStringLiteral("&nbsp;&nbsp;-&nbsp;&nbsp;");
    void Add(const QString& fileName)
    {
        ++count;
        list += Esc(fileName) + QStringLiteral(", ");
    }
    QString Value() const
    {
        if (list.size() <= 25)
            return QString::number(count);
        return QString::number(count) + list.left(list.size() - 2).toLower();
    }
};

// "dd mmm yy - h:mm AM/PM"
QString ReportDate(const QDateTime& t)
{
    const int h = t.time().hour() % 12 == 0 ? 12 : t.time().hour() % 12;
    return QLocale().toString(t.date(), QStringLiteral("dd MMM yy")) + QStringLiteral(" - ") + QString::number(h)
           + QLatin1Char(':') + QString::number(t.time().minute()).rightJustified(2, QLatin1Char('0'))
           + (t.time().hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}
} // namespace

QString ReportPath() { return QDir::tempPath() + QStringLiteral("/UpdateReport.htm"); }

QByteArray UpdateReportPage()
{
    const tRunState& r = Run();
    const tScriptSetup& s = r.ScriptSetup;
    Counter checked, available, completed, missing, errors;
    for (const tScriptFile& f : r.ScriptFiles) {
        checked.Add(f.FileName);
        switch (f.Status) {
        case 1: available.Add(f.FileName); break;
        case 8:
        case 9: completed.Add(f.FileName); break;
        case 11:
            missing.Add(f.FileName);
            errors.Add(f.FileName);
            break;
        case 4:
        case 5:
        case 6:
        case 7: errors.Add(f.FileName); break;
        default: break;
        }
    }
    const QString ind = QStringLiteral("       ");
    QStringList L;
    auto row = [&](const QString& label, const QString& value) {
        L << QStringLiteral("<tr class=tables>")
          << ind + QStringLiteral("<td width=210 height=24>&nbsp;&nbsp;") + label + QStringLiteral("</td>")
          << ind + QStringLiteral("<td width=540 height=24>") + value + QStringLiteral("</td>") << QStringLiteral("</tr>");
    };
    const QString app = Esc(s.AppShortName);
    L << QStringLiteral("<html>")
      << QStringLiteral("<head><META http-equiv=Content-Type content=text/html;charset=UTF-8>")
      << ind + QStringLiteral("<style>BODY{FONT-SIZE:10pt;FONT-FAMILY:MS Sans Serif,Arial}")
      << QStringLiteral("               .headers{FONT-SIZE: larger;COLOR: white;BACKGROUND-COLOR: #2C78A0}")
      << QStringLiteral("               .tables{FONT-SIZE: 10pt;COLOR: black;BACKGROUND-COLOR: #EBF2FA}")
      << ind + QStringLiteral("</style>") << QStringLiteral("</head>")
      << QStringLiteral("<title>") + app + QStringLiteral(" Novalink Report</title>") << QStringLiteral("<BR>")
      << QStringLiteral("<table width=750 border=0 align=center cellpadding=0 cellspacing=0>")
      << QStringLiteral("<tr class=headers>")
      << ind + QStringLiteral("<td width=750 colspan=2 align=center height=30><b>") + app
             + QStringLiteral(" Novalink Report</b></td>")
      << QStringLiteral("</tr>");
    row(QStringLiteral("Application Title:"), Esc(s.AppLongName));
    row(QStringLiteral("Files Checked:"), checked.Value());
    row(QStringLiteral("Updates Available:"), available.Value());
    row(QStringLiteral("Updates Completed:"), completed.Value());
    row(QStringLiteral("Required Files Missing:"), missing.Value());
    row(QStringLiteral("File Update Errors:"), errors.Value());
    row(QStringLiteral("Requires Admin to Update:"), TF(s.AdminRequired));
    row(QStringLiteral("Date Created:"), ReportDate(Now()));
    L << QStringLiteral("<tr class=headers>") << ind + QStringLiteral("<td width=750 colspan=2 height=2></td>")
      << QStringLiteral("</tr>") << QStringLiteral("<tr>") << ind + QStringLiteral("<td width=750 colspan=2 height=20></td>")
      << QStringLiteral("</tr>");
    const int n = static_cast<int>(r.ScriptFiles.size());
    for (int i = 1; i <= n; ++i) {
        const tScriptFile& f = r.ScriptFiles[static_cast<size_t>(i - 1)];
        L << QStringLiteral("<tr class=headers>")
          << ind + QStringLiteral("<td width=210 align=left height=24><font size=3><b>&nbsp;File ") + QString::number(i)
                 + QStringLiteral("</b></font></td>")
          << ind + QStringLiteral("<td width=540 align=right height=24><font size=3><b>") + Esc(f.Description)
                 + QStringLiteral("&nbsp;</b></font></td>")
          << QStringLiteral("</tr>");
        row(QStringLiteral("Install Path:"), Esc(f.InstallPath.toLower()));
        row(QStringLiteral("Installed Version:"),
            f.InstalledVersion == QLatin1String("0") || f.InstalledVersion == QLatin1String("0.0.0.0")
                ? QStringLiteral("Not Installed")
                : Esc(f.InstalledVersion));
        row(QStringLiteral("Updated Version:"), Esc(f.UpdateVersion));
        row(QStringLiteral("File Size:"), FourDigits(f.FileSize) + QStringLiteral(" Bytes"));
        row(QStringLiteral("Must Succeed to Update App:"), TF(f.MustUpdate));
        row(QStringLiteral("Must be Installed to Update:"), TF(f.MustExist));
        row(QStringLiteral("Status of Update:"), StatusText(f.Status));
        L << (i == n ? QStringLiteral("<tr class=headers>") : QStringLiteral("<tr class=tables>"))
          << ind + QStringLiteral("<td width=750 colspan=2 height=4></td>") << QStringLiteral("</tr>");
    }
    L << QStringLiteral("<tr>") << ind + QStringLiteral("<td width=750 colspan=2 height=20></td>")
      << QStringLiteral("</tr>") << QStringLiteral("</table>") << QStringLiteral("</html>");
    return (L.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")).toUtf8();
}

void WriteUpdateReport()
{
    QFile f(ReportPath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(UpdateReportPage());
    f.close();
    OpenDocument(ReportPath()); // a failed write still opens what is there
}

} // namespace modGlobal
