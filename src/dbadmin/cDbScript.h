#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class clsDB;

// The scripts of the database administration window, without a widget: the
// creation part of tables and views, the data part of tables, their assembly,
// and the files they are written to and read from. Every script is made for
// the backend it runs back on (SQLite or MariaDB): the engine's own creation
// texts, names in double quotes, values through the dialect's one literal.
class cDbScript
{
public:
    // The window's options ("Agg. Commenti", "Drop Oggetti", "Agg. Script
    // Dati", "Agg. Use DB (Name)") and the database of the window.
    struct Options
    {
        bool header = true;
        bool drop = true;
        bool addData = false;
        bool useDb = false;
        QString database;
    };
    // One ticked row of the list: its name and type code ("U ", "V ", ...).
    struct Object
    {
        QString name;
        QString type;
    };
    // Where a script goes, part after part as it is built.
    using Sink = std::function<void(const QString&)>;

    cDbScript(clsDB& db, const Options& options);

    // The comment block of one part; empty when comments are off.
    QString pSetHeader(const QString& kind, const QString& name) const;
    // The creation part of one table (drop, creation text, indexes, triggers,
    // captions) and of one view.
    QString pTableGetScript(const QString& table) const;
    QString pViewGetScript(const QString& view) const;
    // The data part of one table: one INSERT per row naming every column but
    // the generated ones; nothing for a table without rows.
    void pFillTableScript(const QString& table, const Sink& out) const;
    QString pFillTableScript(const QString& table) const;

    // The creation parts of the ticked tables, then of the ticked views (each
    // after the views it reads), then with "Agg. Script Dati" the data parts.
    // An object whose part fails is reported in a box of its own and left out.
    void pCreateObjectScript(const std::vector<Object>& ticked, const Sink& out) const;
    // The data parts of the ticked tables. A table whose part fails is reported
    // in a box of its own and left out; the others are written.
    void pCreateFillScript(const std::vector<Object>& ticked, const Sink& out) const;
    // The database selection that begins a script with "Agg. Use DB (Name)";
    // SQLite has none (a script runs on the window's file).
    QString UseDatabase() const;

    // A name as the script writes it: in double quotes, each '"' doubled.
    static QString Quoted(const QString& name);
    // Views in an order where each follows the views its text names.
    std::vector<Object> ViewOrder(const std::vector<Object>& views) const;

    // Files: UTF-8 without BOM, written whole or not at all (the old file
    // stays until the new one is complete). A write that fails throws.
    class File
    {
    public:
        explicit File(const QString& path);
        ~File();
        File(const File&) = delete;
        File& operator=(const File&) = delete;
        void Write(const QString& text);
        void Commit();
        Sink AsSink();

    private:
        struct Impl;
        std::unique_ptr<Impl> m;
    };
    // A script file as text: UTF-8, else Latin-1.
    static QString ReadFile(const QString& path);

private:
    QString CreationPart(const QString& name, bool view) const;
    void DataParts(const std::vector<Object>& ticked, const Sink& out) const;

    clsDB& m_db;
    Options m_options;
};
