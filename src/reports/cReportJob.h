#pragma once

#include "cReportTemplate.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class clsDB;
class Recordset;
class zcPrinter;

// One print from a report template. The printer that needs it creates it,
// sets it up (template file, alias, parameters, datasets, title), runs it and
// drops it: nothing is carried from one print to the next.
//
// The template is read when its file is set; a damaged or missing file is
// refused there, and every other fault of the template (an unknown field, a
// failing query) is refused by Run before anything is shown.
class cReportJob
{
public:
    cReportJob();
    ~cReportJob();
    cReportJob(const cReportJob&) = delete;
    cReportJob& operator=(const cReportJob&) = delete;

    // A plain file name of the program folder's "res" folder.
    void SetTemplateFile(const QString& fileName);
    QString TemplateFile() const { return m_fileName; }
    const report::TemplateDef& Template() const;
    // The full path the name stands for; refuses anything but a plain file name.
    static QString TemplatePath(const QString& fileName);

    // The connection a template's alias reads through.
    void SetConnection(const QString& alias, clsDB& db);
    // A typed value; a name the template does not declare is kept as given.
    void SetParam(const QString& name, const QVariant& value);
    // The value after the run (the dialog's choice for the user's parameters).
    QVariant Param(const QString& name) const;
    // A dataset handed in by the caller, for a template's external dataset.
    void SetDataset(const QString& name, std::shared_ptr<Recordset> rs);

    void SetPreview(bool value) { m_preview = value; }
    bool Preview() const { return m_preview; }
    void SetShowProgress(bool value) { m_showProgress = value; }
    bool ShowProgress() const { return m_showProgress; }
    // The program is Italian: any language is accepted and changes nothing.
    void SetLanguage(qint32 value) { m_language = value; }
    qint32 Language() const { return m_language; }
    // The print's name: the job name and the PDF's title.
    void SetTitle(const QString& value) { m_title = value; }
    QString Title() const { return m_title; }

    // Prints to that PDF file instead of the preview (tests and benchmark).
    void SetPdfFile(const QString& path) { m_pdfFile = path; }

    // Asks the template's user parameters, reads the data, lays the pages out
    // and shows the preview (returning when it closes), prints to the PDF
    // file, or without preview prints on the current printer. False when the
    // user cancelled the parameter dialog: nothing was printed or changed.
    bool Run();
    // The pages laid out by the last run (the layout without showing it).
    int PageCount() const { return m_pages; }
    // Lays the document out into the printer's document without showing it.
    void Build(zcPrinter& printer);

private:
    struct Data;
    void LoadData();
    void CheckFields() const;

    QString m_fileName;
    std::unique_ptr<report::TemplateDef> m_template;
    QHash<QString, clsDB*> m_aliases;
    QHash<QString, QVariant> m_params; // by upper-case name
    QHash<QString, QString> m_paramNames;
    QHash<QString, std::shared_ptr<Recordset>> m_external;
    std::unique_ptr<Data> m_data;
    bool m_preview = false;
    bool m_showProgress = false;
    qint32 m_language = 0;
    QString m_title;
    QString m_pdfFile;
    int m_pages = 0;
};

namespace report {

// A parameter shown in the dialog: its label, type and value, changed in place.
struct UserParam
{
    QString name;
    QString label;
    ParamType type = ParamType::Bool;
    QVariant value;
};
// The dialog of the template's user parameters (src/reports/windows): false on Cancel.
bool AskUserParams(const QString& title, QList<UserParam>& params);

} // namespace report
