#include "dataset/LongStatement.h"

#include "dataset/LongReadScope.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QTime>

#include <libpq-fe.h>
// Statements inside a transaction are sent with their savepoint in one
// pipeline.
#ifndef LIBPQ_HAS_PIPELINING
#error "the PostgreSQL client library 14 or later is needed (pipeline mode)"
#endif
#include <poll.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <map>
#include <vector>

namespace {

// How long one wait for the server's answer lasts at most before the scope
// is stepped again; an answer ends the wait at once.
constexpr int PollMs = 5;

// The type identifiers of the server's built-in types that the driver maps
// to something other than a text.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegProcOid = 24,
    XidOid = 28,
    CidOid = 29,
    AbsTimeOid = 702,
    RelTimeOid = 703,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

PGconn* Connection(const QSqlDatabase& DB)
{
    if (DB.driverName() != "QPSQL" || DB.driver() == nullptr || !DB.isOpen()) return nullptr;
    const QVariant H = DB.driver()->handle();
    // The driver declares the handle's type under the client library's
    // struct name.
    if (!H.isValid() || (qstrcmp(H.typeName(), "PGconn*") != 0 && qstrcmp(H.typeName(), "pg_conn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(H.data());
}

// The metatype the driver gives a column of the server type T.
QMetaType::Type ColumnType(Oid T)
{
    switch (T) {
    case BoolOid: return QMetaType::Bool;
    case Int8Oid: return QMetaType::LongLong;
    case Int2Oid:
    case Int4Oid:
    case RegProcOid:
    case XidOid:
    case CidOid: return QMetaType::Int;
    case NumericOid:
    case Float4Oid:
    case Float8Oid: return QMetaType::Double;
    case AbsTimeOid:
    case RelTimeOid:
    case DateOid: return QMetaType::QDate;
    case TimeOid:
    case TimeTzOid: return QMetaType::QTime;
    case TimestampOid:
    case TimestampTzOid: return QMetaType::QDateTime;
    case ByteaOid: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// A value as the server wrote it in text form, as the driver reads it.
QVariant ReadValue(const PGresult* R, int Row, int Col)
{
    const QMetaType::Type T = ColumnType(PQftype(R, Col));
    if (PQgetisnull(R, Row, Col)) return QVariant(QMetaType(T));
    const char* V = PQgetvalue(R, Row, Col);
    const int Len = PQgetlength(R, Row, Col);
    const QByteArray Text = QByteArray::fromRawData(V, Len);
    switch (T) {
    case QMetaType::Bool: return QVariant(V[0] == 't');
    case QMetaType::LongLong:
        if (V[0] == '-') return QVariant(Text.toLongLong());
        return QVariant(Text.toULongLong());
    case QMetaType::Int: return QVariant(std::atoi(V));
    case QMetaType::Double: {
        bool Ok = false;
        double D = Text.toDouble(&Ok);
        if (!Ok) {
            if (qstricmp(V, "NaN") == 0) D = std::numeric_limits<double>::quiet_NaN();
            else if (qstricmp(V, "Infinity") == 0) D = std::numeric_limits<double>::infinity();
            else if (qstricmp(V, "-Infinity") == 0) D = -std::numeric_limits<double>::infinity();
            else return QVariant();
        }
        return QVariant(D);
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(Text), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(Text), Qt::ISODate));
    case QMetaType::QDateTime:
        return QVariant(QDateTime::fromString(QString::fromLatin1(Text), Qt::ISODate).toLocalTime());
    case QMetaType::QByteArray: {
        size_t N = 0;
        unsigned char* Bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(V), &N);
        QByteArray B(reinterpret_cast<const char*>(Bytes), static_cast<qsizetype>(N));
        PQfreemem(Bytes);
        return QVariant(B);
    }
    default: return QVariant(QString::fromUtf8(Text));
    }
}

// A bound value as a parameter in text form, typed as the driver's literal
// for it would be: a whole number as an integer, a truth value as a
// boolean, a date and time as a moment in UTC; the others untyped, so the
// server takes them as the type they are compared with.
struct TParam {
    bool Null = false;
    Oid Type = 0;
    QByteArray Text;
};

TParam ParamOf(const QVariant& V)
{
    TParam P;
    if (!V.isValid() || V.isNull()) {
        P.Null = true;
        return P;
    }
    switch (V.typeId()) {
    case QMetaType::Bool:
        P.Type = BoolOid;
        P.Text = V.toBool() ? "t" : "f";
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const bool Unsigned = V.typeId() == QMetaType::ULongLong || V.typeId() == QMetaType::UInt;
        P.Text = V.toString().toLatin1();
        if (Unsigned ? V.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<int>::max())
                     : (V.toLongLong() >= std::numeric_limits<int>::min() && V.toLongLong() <= std::numeric_limits<int>::max()))
            P.Type = Int4Oid;
        else if (!Unsigned || V.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()))
            P.Type = Int8Oid;
        else
            P.Type = NumericOid;
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double D = V.toDouble();
        if (std::isnan(D)) P.Text = "NaN";
        else if (std::isinf(D)) P.Text = D > 0 ? "Infinity" : "-Infinity";
        else P.Text = QByteArray::number(D, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QMetaType::QDate:
        if (!V.toDate().isValid()) P.Null = true;
        else P.Text = V.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QTime:
        if (!V.toTime().isValid()) P.Null = true;
        else P.Text = V.toTime().toString(u"hh:mm:ss.zzz").toLatin1();
        break;
    case QMetaType::QDateTime:
        if (!V.toDateTime().isValid()) {
            P.Null = true;
        } else {
            // The server keeps the moment, not the zone it was written in,
            // so UTC serves a column with a zone and one without alike.
            P.Type = TimestampTzOid;
            P.Text = QLocale::c().toString(V.toDateTime().toUTC(), u"yyyy-MM-ddThh:mm:ss.zzz").toLatin1() + 'Z';
        }
        break;
    case QMetaType::QByteArray: P.Text = "\\x" + V.toByteArray().toHex(); break;
    default: P.Text = V.toString().toUtf8(); break;
    }
    return P;
}

// Sql with its ? placeholders numbered ($1, $2, ...) as the server wants
// them; a ? inside a quoted name or a text literal is left alone.
QByteArray Numbered(const QString& Sql)
{
    QString R;
    R.reserve(Sql.size() + 16);
    QChar Quote;
    int N = 0;
    for (const QChar C : Sql) {
        if (!Quote.isNull()) {
            if (C == Quote) Quote = QChar();   // a doubled quote closes and opens again
            R += C;
        } else if (C == '\'' || C == '"') {
            Quote = C;
            R += C;
        } else if (C == '?') {
            R += '$' + QString::number(++N);
        } else {
            R += C;
        }
    }
    return R.toUtf8();
}

QSqlError PgError(const QString& Text, const char* SqlState = nullptr)
{
    return QSqlError("QPSQL: Unable to create query", Text.trimmed(), QSqlError::StatementError,
                     SqlState != nullptr ? QString::fromLatin1(SqlState) : QString());
}

bool Command(PGconn* C, const char* Sql)
{
    PGresult* R = PQexec(C, Sql);
    const bool Ok = PQresultStatus(R) == PGRES_COMMAND_OK;
    PQclear(R);
    return Ok;
}

// The statements prepared on a connection's session, by their text and
// parameter types. A session is known by its connection and its server
// process: a connection opened again, even at the same address, starts
// with none.
struct TPreparedSet {
    int Pid = 0;
    qulonglong Made = 0;   // names given out on the session
    std::map<QByteArray, QByteArray> Names;
};

TPreparedSet& Prepared(PGconn* C)
{
    static std::map<PGconn*, TPreparedSet> Sessions;
    TPreparedSet& S = Sessions[C];
    const int Pid = PQbackendPID(C);
    if (S.Pid != Pid) S = TPreparedSet{Pid, 0, {}};
    return S;
}

} // namespace

// A statement sent through the client library and its result.
class TPgStatement {
public:
    explicit TPgStatement(PGconn* C) : FConn(C) {}
    ~TPgStatement() { Clear(); }
    TPgStatement(const TPgStatement&) = delete;
    TPgStatement& operator=(const TPgStatement&) = delete;

    // Keep: prepared on the server once for the session, then run again
    // with new values.
    bool Exec(const QString& Sql, const QVariantList& Values, bool Keep);
    bool Next() { return ++FRow < (FResult != nullptr ? PQntuples(FResult) : 0); }
    QVariant Value(int Col) const
    {
        if (FResult == nullptr || FRow < 0 || FRow >= PQntuples(FResult) || Col < 0 || Col >= PQnfields(FResult))
            return QVariant();
        return ReadValue(FResult, FRow, Col);
    }
    void Clear()
    {
        if (FResult != nullptr) PQclear(FResult);
        FResult = nullptr;
        FRow = -1;
    }
    const QSqlError& Error() const { return FError; }
    // The rows the statement wrote (or returned), as the server counted them.
    int RowsAffected() const { return FResult != nullptr ? std::atoi(PQcmdTuples(FResult)) : -1; }

private:
    bool Wait();
    bool TakeResults();
    bool ExecPiped(const QByteArray& Text, int N, const std::vector<Oid>& Types, const std::vector<const char*>& Texts,
                   const std::vector<int>& Lengths, const std::vector<int>& Formats, bool Keep);
    void Cancel();

    PGconn* FConn;
    PGresult* FResult = nullptr;
    int FRow = -1;
    bool FCancelled = false;
    QSqlError FError;
};

// While the server works the scope steps (the wait handler keeps the
// windows alive); when it says stop, the server is asked to cancel, and the
// wait goes on until its answer is there: an error if the cancel came in
// time, the statement's own result if it had already finished. Returns
// false only when the connection is lost.
bool TPgStatement::Wait()
{
    for (;;) {
        if (PQconsumeInput(FConn) == 0) {
            FError = PgError(QString::fromUtf8(PQerrorMessage(FConn)));
            return false;
        }
        if (PQisBusy(FConn) == 0) return true;
        if (!FCancelled && !TLongReadScope::StepCurrent()) {
            Cancel();
            FCancelled = true;
        }
        pollfd P{PQsocket(FConn), POLLIN, 0};
        if (::poll(&P, 1, PollMs) < 0 && errno != EINTR) {
            FError = PgError("Cannot wait for the server");
            return false;
        }
    }
}

// Every result is read, whatever happened, so that nothing of the statement
// is left on the connection for the driver to stumble on. A statement that
// finished before the cancel reached the server counts as done, whatever
// the user asked: a write it made is there. False when the server refused
// it (FError says why).
bool TPgStatement::TakeResults()
{
    bool Ok = true;
    while (PGresult* R = PQgetResult(FConn)) {
        const ExecStatusType S = PQresultStatus(R);
        if (S == PGRES_TUPLES_OK || S == PGRES_COMMAND_OK) {
            if (FResult == nullptr) {
                FResult = R;
                continue;
            }
        } else {
            if (FError.type() == QSqlError::NoError)
                FError = PgError(QString::fromUtf8(PQresultErrorMessage(R)), PQresultErrorField(R, PG_DIAG_SQLSTATE));
            Ok = false;
        }
        PQclear(R);
    }
    return Ok;
}

void TPgStatement::Cancel()
{
    if (PGcancel* C = PQgetCancel(FConn)) {
        char Buf[256];
        PQcancel(C, Buf, sizeof Buf);
        PQfreeCancel(C);
    }
}

bool TPgStatement::Exec(const QString& Sql, const QVariantList& Values, bool Keep)
{
    Clear();
    FError = QSqlError();
    // The driver reads what its last statement left (the end of its rows)
    // only when its next statement starts; this one starts first, so it
    // does that itself, stepping the scope in case that statement is still
    // at work.
    // Rows still on their way are waited for between results, so that no
    // read of them blocks.
    FCancelled = false;
    for (;;) {
        if (PQisBusy(FConn) != 0 && !Wait()) {
            while (PGresult* R = PQgetResult(FConn)) PQclear(R);
            return false;
        }
        PGresult* R = PQgetResult(FConn);
        if (R == nullptr) break;
        PQclear(R);
    }
    // Stopped before it was sent: nothing to undo.
    if (FCancelled) {
        FError = PgError("The statement was stopped", "57014");
        return false;
    }
    // Inside the program's transaction a failed or cancelled statement would
    // abort all of it and lose the edits it holds; a savepoint confines the
    // failure to this read.
    const bool Savepoint = PQtransactionStatus(FConn) == PQTRANS_INTRANS;
    std::vector<TParam> Params;
    Params.reserve(static_cast<size_t>(Values.size()));
    for (const QVariant& V : Values) Params.push_back(ParamOf(V));
    std::vector<Oid> Types;
    std::vector<const char*> Texts;
    std::vector<int> Lengths, Formats;
    for (const TParam& P : Params) {
        Types.push_back(P.Type);
        Texts.push_back(P.Null ? nullptr : P.Text.constData());
        Lengths.push_back(static_cast<int>(P.Text.size()));
        Formats.push_back(0);
    }
    const QByteArray Text = Numbered(Sql);
    const int N = static_cast<int>(Params.size());
    bool Ok = true;
    if (Savepoint) {
        Ok = ExecPiped(Text, N, Types, Texts, Lengths, Formats, Keep);
    } else if (Keep) {
        // Prepared once per session and kind of values bound (their types
        // are fixed when it is prepared).
        QByteArray Key = Text;
        Key.append('\0').append(reinterpret_cast<const char*>(Types.data()), static_cast<qsizetype>(Types.size() * sizeof(Oid)));
        TPreparedSet& Set = Prepared(FConn);
        std::map<QByteArray, QByteArray>& Names = Set.Names;
        auto It = Names.find(Key);
        if (It == Names.end()) {
            const QByteArray Name = "grid_kept_" + QByteArray::number(++Set.Made);
            Ok = PQsendPrepare(FConn, Name.constData(), Text.constData(), N, Types.data()) != 0;
            if (!Ok) FError = PgError(QString::fromUtf8(PQerrorMessage(FConn)));
            if (Ok && !Wait()) Ok = false;
            if (TakeResults() && Ok) {
                // Kept even when the user stopped it just after: it is there.
                Clear();
                It = Names.emplace(Key, Name).first;
                if (FCancelled) Ok = false;
            } else {
                Ok = false;
            }
        }
        if (Ok) {
            Ok = PQsendQueryPrepared(FConn, It->second.constData(), N, Texts.data(), Lengths.data(), Formats.data(), 0) != 0;
            if (!Ok) FError = PgError(QString::fromUtf8(PQerrorMessage(FConn)));
            if (Ok && !Wait()) Ok = false;
            if (!TakeResults()) {
                Ok = false;
                // Gone from the session (DISCARD, DEALLOCATE), or planned for
                // columns that changed since: prepared again next time.
                const QString State = FError.nativeErrorCode();
                if (State == "26000" || State == "0A000") Names.erase(It);
            }
        }
    } else {
        Ok = PQsendQueryParams(FConn, Text.constData(), N, Types.data(), Texts.data(), Lengths.data(), Formats.data(), 0) != 0;
        if (!Ok) FError = PgError(QString::fromUtf8(PQerrorMessage(FConn)));
        if (Ok && !Wait()) Ok = false;
        if (!TakeResults()) Ok = false;
    }
    if (!Ok) Clear();
    // The statement failed after its savepoint: the transaction is as it
    // was before it once the savepoint is rolled back to.
    if (Savepoint && PQtransactionStatus(FConn) == PQTRANS_INERROR) {
        Command(FConn, "ROLLBACK TO SAVEPOINT grid_long_read");
        Command(FConn, "RELEASE SAVEPOINT grid_long_read");
    }
    if (Ok && FResult == nullptr) {
        FError = PgError(QString::fromUtf8(PQerrorMessage(FConn)));
        Ok = false;
    }
    if (!Ok && FError.type() == QSqlError::NoError) FError = PgError("The statement was stopped", "57014");
    return Ok;
}

// Inside the program's transaction: the savepoint, the statement (prepared
// first when it is kept and not yet prepared) and the savepoint's release
// go to the server in one round trip, so that the savepoint costs no wait
// of its own. A failure of the statement skips the release; the caller
// then rolls back to the savepoint.
bool TPgStatement::ExecPiped(const QByteArray& Text, int N, const std::vector<Oid>& Types,
                             const std::vector<const char*>& Texts, const std::vector<int>& Lengths,
                             const std::vector<int>& Formats, bool Keep)
{
    if (PQenterPipelineMode(FConn) != 1) {
        FError = PgError(QString::fromUtf8(PQerrorMessage(FConn)));
        return false;
    }
    auto Send = [&](const char* Sql) { return PQsendQueryParams(FConn, Sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0; };
    TPreparedSet* Set = Keep ? &Prepared(FConn) : nullptr;
    QByteArray Key, Name;
    bool Preparing = false;
    if (Keep) {
        Key = Text;
        Key.append('\0').append(reinterpret_cast<const char*>(Types.data()), static_cast<qsizetype>(Types.size() * sizeof(Oid)));
        const auto It = Set->Names.find(Key);
        Preparing = It == Set->Names.end();
        Name = Preparing ? "grid_kept_" + QByteArray::number(++Set->Made) : It->second;
    }
    bool Sent = Send("SAVEPOINT grid_long_read");
    if (Sent && Preparing) Sent = PQsendPrepare(FConn, Name.constData(), Text.constData(), N, Types.data()) != 0;
    if (Sent)
        Sent = Keep ? PQsendQueryPrepared(FConn, Name.constData(), N, Texts.data(), Lengths.data(), Formats.data(), 0) != 0
                    : PQsendQueryParams(FConn, Text.constData(), N, Types.data(), Texts.data(), Lengths.data(), Formats.data(), 0) != 0;
    if (Sent) Sent = Send("RELEASE SAVEPOINT grid_long_read");
    if (Sent) Sent = PQpipelineSync(FConn) == 1;
    if (!Sent) FError = PgError(QString::fromUtf8(PQerrorMessage(FConn)));
    // The results, query by query, up to the sync; the statement's own is
    // kept. A query after a failed one comes back aborted.
    const int Queries = 3 + (Preparing ? 1 : 0);
    const int Main = Preparing ? 2 : 1;
    bool Ok = Sent;
    bool Prepared = false;
    bool Lost = false;
    for (int Q = 0; Sent && !Lost && Q <= Queries; ++Q) {
        for (;;) {
            if (!Wait()) {
                Lost = true;
                break;
            }
            PGresult* R = PQgetResult(FConn);
            if (R == nullptr) break;
            const ExecStatusType S = PQresultStatus(R);
            if (S == PGRES_PIPELINE_SYNC) {
                PQclear(R);
                break;
            }
            if (S == PGRES_TUPLES_OK || S == PGRES_COMMAND_OK) {
                if (Q == 1 && Preparing) Prepared = true;
                if (Q == Main && FResult == nullptr) {
                    FResult = R;
                    continue;
                }
            } else {
                if (S != PGRES_PIPELINE_ABORTED && FError.type() == QSqlError::NoError)
                    FError = PgError(QString::fromUtf8(PQresultErrorMessage(R)), PQresultErrorField(R, PG_DIAG_SQLSTATE));
                if (Q <= Main) Ok = false;
            }
            PQclear(R);
        }
    }
    if (Lost) Ok = false;
    PQexitPipelineMode(FConn);
    if (Prepared) Set->Names.emplace(Key, Name);
    if (Keep && !Preparing && !Ok) {
        const QString State = FError.nativeErrorCode();
        if (State == "26000" || State == "0A000") Set->Names.erase(Key);
    }
    return Ok;
}

bool RunsAsynchronously(const QSqlDatabase& DB)
{
    return Connection(DB) != nullptr;
}

TLongStatement::TLongStatement(QSqlDatabase& DB, QSqlQuery& Query, const QString& Sql, bool Prepare)
    : FDB(&DB), FQuery(&Query), FSql(Sql), FPrepare(Prepare)
{
}
TLongStatement::~TLongStatement() = default;
TLongStatement::TLongStatement(TLongStatement&&) noexcept = default;
TLongStatement& TLongStatement::operator=(TLongStatement&&) noexcept = default;

void TLongStatement::BindValue(int Position, const QVariant& Value)
{
    if (FValues.size() <= Position) FValues.resize(Position + 1);
    FValues[Position] = Value;
}

void TLongStatement::AddBindValue(const QVariant& Value)
{
    FValues.append(Value);
}

bool TLongStatement::Exec()
{
    FPg.reset();
    PGconn* C = Connection(*FDB);
    if (C == nullptr || PQstatus(C) != CONNECTION_OK) {
        if (!FPrepare) return FQuery->exec(FSql);
        if (FQuery->lastQuery() != FSql && !FQuery->prepare(FSql)) return false;
        for (qsizetype P = 0; P < FValues.size(); ++P) FQuery->bindValue(static_cast<int>(P), FValues[P]);
        return FQuery->exec();
    }
    FPg = std::make_unique<TPgStatement>(C);
    return FPg->Exec(FSql, FValues, FKeep);
}

bool TLongStatement::Next()
{
    return FPg != nullptr ? FPg->Next() : FQuery->next();
}

QVariant TLongStatement::Value(int Column) const
{
    return FPg != nullptr ? FPg->Value(Column) : FQuery->value(Column);
}

void TLongStatement::Finish()
{
    if (FPg != nullptr) FPg->Clear();
    else FQuery->finish();
}

QSqlError TLongStatement::LastError() const
{
    return FPg != nullptr ? FPg->Error() : FQuery->lastError();
}

int TLongStatement::RowsAffected() const
{
    return FPg != nullptr ? FPg->RowsAffected() : FQuery->numRowsAffected();
}

QVariant TLongStatement::LastInsertId() const
{
    // A server table reports its new key through RETURNING instead.
    return FPg != nullptr ? QVariant() : FQuery->lastInsertId();
}
