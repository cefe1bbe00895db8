#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class clsDB;
class cBase;
struct AddressBlock;

// The partner tables' reads and writes, without windows: the lookups, the
// address blocks and the supplier-rating rows. Values are always bound.
class cPartnerData
{
public:
    // base gives the code texts of the address blocks; null leaves them empty.
    cPartnerData(clsDB& db, cBase* base) : m_db(db), m_base(base) {}
    clsDB& Db() const { return m_db; }

    // A partner id as a number; 0 for an empty, non-numeric or non-positive one.
    static qint32 PartnerId(const QVariant& id);

    QString Name(qint32 bpsid);
    // BPTYP trimmed; empty without a row.
    QString Kind(qint32 bpsid);
    QString RoleText(const QString& roleCode);
    // TYDID (which 0) or PAYID (which 1) as stored; invalid without a row.
    QVariant Defaults(qint32 which, qint32 bpsid);
    QString BankText(const QString& bankId);

    // Fills the block from the MBPS2 row (through LBPROLELIST) or the MBPS1
    // row; throws when there is no row. Fields 1-21 only.
    void RoleAddress(AddressBlock& block, const QString& parid);
    void MasterAddress(AddressBlock& block, const QString& bpsid);
    // Empties fields 1-21; the logo and its text stay.
    static void ClearBlock(AddressBlock& block);

    // ---- Supplier rating --------------------------------------------------
    static constexpr int CheckCount = 7;
    struct Evaluation
    {
        qint32 docId = 0;   // DESUP.DOCID; 0 for none stored
        qint32 supplierId = 0;
        qint32 docRif = 0;  // the purchase document
        QDate date;
        QString ddt;
        QString note;
        QString rcn;
        std::array<std::optional<bool>, CheckCount> checks{}; // empty: not applicable
        std::optional<int> score; // 0..10 step 2; empty: not rated
    };
    bool RatingEnabled(qint32 bpsid);
    std::optional<Evaluation> EvaluationById(qint32 docId);
    std::optional<Evaluation> EvaluationOfDocument(qint32 docRif);
    // By DOCRIF, in one transaction: inserted when loaded (the row as read
    // before the window opened) is none, else the columns that differ from
    // loaded rewritten. A row stored, changed or deleted elsewhere since the
    // read refuses it with DataError::ChangedElsewhere, nothing written.
    void StoreEvaluation(const Evaluation& e, const std::optional<Evaluation>& loaded);
    // The stored row by DOCID: delivery note, note, report, checks and score
    // where they differ from loaded (the row the window showed), each while
    // it still holds the loaded value, else ChangedElsewhere; supplier,
    // document and date stay.
    void UpdateEvaluation(const Evaluation& e, const Evaluation& loaded);
    QList<Evaluation> EvaluationsOf(qint32 supplierId);

    QList<int> RatingYears(qint32 supplierId);
    // Inserts the missing (supplier, year) rows; existing ones are skipped.
    void EnsureYearRows(qint32 supplierId, const QList<int>& years);
    QString YearClass(qint32 supplierId, int year);
    // Every year's class and date, in one transaction, each year's row still
    // holding the class loaded (the classes the window read), else
    // DataError::ChangedElsewhere and nothing written.
    void SaveYearClasses(qint32 supplierId, const QList<QPair<int, QString>>& classes, const QDate& date,
                         const QList<QPair<int, QString>>& loaded);

private:
    void WriteEvaluation(const QString& keyColumn, qint32 key, const Evaluation& e, const Evaluation& loaded,
                         const Evaluation& stored);

    clsDB& m_db;
    cBase* m_base;
};
