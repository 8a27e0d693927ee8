#include "dataset/Table.h"

#include "dataset/LongReadScope.h"
#include "dataset/LongStatement.h"
#include "dataset/SqlDatabase.h"
#include "dataset/TableOrder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTime>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

QString Q(const std::string& S)
{
    return QString::fromStdString(S);
}

// The field type for an SQLite declared column type, by the same affinity
// rules SQLite applies, refined for the names that say more (DATE, MEMO...).
TFieldType SQLiteType(const QString& Declared, int& Size)
{
    const QString T = Declared.trimmed().toUpper();
    Size = 0;
    const qsizetype Open = T.indexOf('(');
    if (Open >= 0) Size = T.mid(Open + 1).section(')', 0, 0).section(',', 0, 0).trimmed().toInt();
    if (T.startsWith("BOOL")) return ftBoolean;
    if (T.startsWith("DATETIME") || T.startsWith("TIMESTAMP")) return ftDateTime;
    if (T.startsWith("DATE")) return ftDate;
    if (T.startsWith("TIME")) return ftTime;
    if (T.contains("INT")) return ftInteger;
    if (T.contains("MEMO") || T.contains("CLOB")) return ftMemo;
    if (T.contains("CHAR") || T.contains("TEXT") || T.isEmpty()) {
        if (T.isEmpty() || Open < 0) Size = 0;
        return ftString;
    }
    if (T.contains("BLOB") || T.contains("BINARY")) return ftBlob;
    if (T.contains("REAL") || T.contains("FLOA") || T.contains("DOUB") || T.contains("NUMERIC") || T.contains("DECIMAL"))
        return ftFloat;
    return ftString;
}

TFieldType QtType(const QSqlField& F, int& Size)
{
    Size = 0;
    switch (F.metaType().id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return ftInteger;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default:
        Size = F.length() > 0 ? F.length() : 0;
        return ftString;
    }
}

TDateTime FromDate(const QDate& D)
{
    return EncodeDate(D.year(), D.month(), D.day());
}

TDateTime FromTime(const QTime& T)
{
    return EncodeTime(T.hour(), T.minute(), T.second(), T.msec());
}

// Whether V came as text: SQLite hands each value over in the class it is
// stored in, whatever the column's declared type.
bool IsText(const QVariant& V)
{
    return V.typeId() == QMetaType::QString;
}

bool IsWholeNumber(const QVariant& V)
{
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// The Julian day numbers SQLite's date functions read from a REAL, within
// the years 1 to 9999.
bool IsJulianDay(double D)
{
    return std::isfinite(D) && D >= 1721425.5 && D < 5373484.5;
}

// Bytes stored in a column that is not a blob: their text when they are
// UTF-8, else the SQL literal that writes them (x'00ff'), which shows
// what is there where the bytes themselves would paint as noise.
TVariant BytesAsText(const QByteArray& B)
{
    QStringDecoder Decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString Text = Decode(B);
    if (!Decode.hasError() && !B.contains('\0')) return TVariant(Text.toStdString());
    return TVariant("x'" + B.toHex().toStdString() + "'");
}

// A stored value in the kind of the field's type where it converts without
// loss, else as it is stored: a text in an INTEGER column stays that text,
// never a 0 that was not written, and a text that is no date stays a text.
// The fields show such a value as its text.
TVariant FromQVariant(const QVariant& V, TFieldType Type)
{
    if (V.isNull() || !V.isValid()) return TVariant();
    auto AsStored = [&V]() -> TVariant {
        if (IsWholeNumber(V)) return TVariant(static_cast<int64_t>(V.toLongLong()));
        if (V.typeId() == QMetaType::Double || V.typeId() == QMetaType::Float) return TVariant(V.toDouble());
        if (V.typeId() == QMetaType::QByteArray) return BytesAsText(V.toByteArray());
        return TVariant(V.toString().toStdString());
    };
    switch (Type) {
    case ftInteger: {
        if (IsWholeNumber(V) || V.typeId() == QMetaType::Bool) return TVariant(static_cast<int64_t>(V.toLongLong()));
        if (IsText(V)) {
            bool Ok = false;
            const qlonglong N = V.toString().toLongLong(&Ok);
            if (Ok) return TVariant(static_cast<int64_t>(N));
        }
        return AsStored();
    }
    case ftFloat: {
        if (IsWholeNumber(V) || V.typeId() == QMetaType::Double || V.typeId() == QMetaType::Float)
            return TVariant(V.toDouble());
        if (IsText(V)) {
            bool Ok = false;
            const double D = V.toString().toDouble(&Ok);
            if (Ok && std::isfinite(D)) return TVariant(D);
        }
        return AsStored();
    }
    case ftBoolean: {
        if (IsText(V)) {
            const QString S = V.toString().trimmed().toLower();
            if (S == "1" || S == "true" || S == "t" || S == "yes" || S == "y") return TVariant(true);
            if (S == "0" || S == "false" || S == "f" || S == "no" || S == "n") return TVariant(false);
            return AsStored();
        }
        if (V.typeId() == QMetaType::QByteArray) return AsStored();
        // A number other than 0 and 1 is no truth value somebody wrote.
        if (V.typeId() != QMetaType::Bool && V.toDouble() != 0 && V.toDouble() != 1) return AsStored();
        return TVariant(V.toBool());
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TDateTime D = 0;
        // Qt's PostgreSQL driver hands over an invalid date or time for a
        // value it cannot read (infinity, -infinity, a year before 1 or
        // after 9999); its text is gone by then, so the cell says that much
        // rather than raising from the fetch or showing a made-up date.
        if ((V.typeId() == QMetaType::QDate && !V.toDate().isValid()) ||
            (V.typeId() == QMetaType::QTime && !V.toTime().isValid()) ||
            (V.typeId() == QMetaType::QDateTime && !V.toDateTime().isValid()))
            return TVariant(std::string(UnreadableDateText));
        switch (V.typeId()) {
        case QMetaType::QDate: D = FromDate(V.toDate()); break;
        case QMetaType::QTime: D = FromTime(V.toTime()); break;
        case QMetaType::QDateTime: {
            const QDateTime DT = V.toDateTime();
            D = FromDate(DT.date()) + FromTime(DT.time());
            break;
        }
        default: {
            // The forms other programs store: a whole number is a Unix
            // time, a REAL in range a Julian day number (as SQLite's date
            // functions read them); a time of day has no such number.
            // Both only within the years 1 to 9999; another number is shown
            // as the number it is.
            if (Type != ftTime && IsWholeNumber(V) && V.toLongLong() >= -62135596800LL &&
                V.toLongLong() <= 253402300799LL) {
                D = UnixTimeToDateTime(V.toLongLong());
                break;
            }
            if (Type != ftTime && (V.typeId() == QMetaType::Double) && IsJulianDay(V.toDouble())) {
                D = V.toDouble() - 2415018.5;
                break;
            }
            if (!IsText(V)) return AsStored();
            const std::string S = V.toString().toStdString();
            const bool Ok = Type == ftTime ? TryStrToTime(S, D) : TryStrToDateTime(S, D);
            // A stored text that is no date shows as it is rather than as
            // a made-up date.
            if (!Ok) return TVariant(S);
        }
        }
        return TVariant::FromDateTime(D);
    }
    case ftBlob: {
        const QByteArray B = V.toByteArray();
        return TVariant(std::string(B.constData(), static_cast<size_t>(B.size())));
    }
    default:
        if (V.typeId() == QMetaType::QByteArray) return BytesAsText(V.toByteArray());
        return TVariant(V.toString().toStdString());
    }
}

QVariant ToQVariant(const TVariant& V, TFieldType Type, bool SQLite)
{
    auto NullOf = [](QMetaType::Type T) { return QVariant(QMetaType(T)); };
    // A value kept as it was stored (a text in a number column, see
    // FromQVariant) goes back as it came, so that a key of that kind still
    // finds its record.
    if (Type != ftString && Type != ftMemo && Type != ftBlob) {
        if (V.VarType() == varString) return QVariant(Q(V.AsString()));
        if (Type != ftFloat && V.VarType() == varFloat) return QVariant(V.AsFloat());
        if (Type != ftInteger && V.VarType() == varInteger) return QVariant(static_cast<qlonglong>(V.AsInteger()));
    }
    switch (Type) {
    case ftInteger: return V.IsNull() ? NullOf(QMetaType::LongLong) : QVariant(static_cast<qlonglong>(V.AsInteger()));
    case ftFloat: return V.IsNull() ? NullOf(QMetaType::Double) : QVariant(V.AsFloat());
    case ftBoolean: return V.IsNull() ? NullOf(QMetaType::Bool) : QVariant(V.AsBoolean());
    case ftDate:
    case ftTime:
    case ftDateTime: {
        const QMetaType::Type T = Type == ftDate ? QMetaType::QDate : Type == ftTime ? QMetaType::QTime : QMetaType::QDateTime;
        if (V.IsNull()) return NullOf(T);
        if (V.VarType() == varString) return QVariant(Q(V.AsString()));
        const TDateTime D = V.AsDateTime();
        int Y, Mo, Da, H, Mi, S, Ms;
        DecodeDate(D, Y, Mo, Da);
        DecodeTime(D, H, Mi, S, Ms);
        const QDate QD(Y, Mo, Da);
        const QTime QT(H, Mi, S, Ms);
        // SQLite keeps dates as text; the ISO forms with a blank separator
        // are the ones its date functions read.
        if (SQLite) {
            if (Type == ftDate) return QVariant(Q(DateToStr(D)));
            if (Type == ftTime) return QVariant(Q(TimeToStr(D)));
            return QVariant(Q(DateTimeToStr(D)));
        }
        if (Type == ftDate) return QVariant(QD);
        if (Type == ftTime) return QVariant(QT);
        return QVariant(QDateTime(QD, QT));
    }
    case ftBlob: {
        if (V.IsNull()) return NullOf(QMetaType::QByteArray);
        const std::string S = V.AsString();
        return QVariant(QByteArray(S.data(), static_cast<qsizetype>(S.size())));
    }
    default: return V.IsNull() ? NullOf(QMetaType::QString) : QVariant(Q(V.AsString()));
    }
}

// The unquoted parts of Quoted when it is a run of identifiers, each between
// Open and Close with Close doubled inside, joined by dots (one part only
// unless Qualified); false for anything else.
bool SplitQuoted(const QString& Quoted, const QString& Open, const QString& Close, bool Qualified, QStringList& Parts)
{
    Parts.clear();
    qsizetype P = 0;
    for (;;) {
        if (!Quoted.mid(P).startsWith(Open)) return false;
        P += Open.size();
        QString Part;
        for (;;) {
            if (P >= Quoted.size()) return false;
            if (Quoted.mid(P).startsWith(Close)) {
                if (Quoted.mid(P + Close.size()).startsWith(Close)) {
                    Part += Close;
                    P += 2 * Close.size();
                    continue;
                }
                P += Close.size();
                break;
            }
            Part += Quoted[P++];
        }
        Parts << Part;
        if (P == Quoted.size()) return true;
        if (!Qualified || Quoted[P] != '.') return false;
        ++P;
    }
}

// Name as an identifier in the driver's quoting. Drivers hand a name that
// already looks quoted ("x", [x], or one that merely starts with a quote)
// back untouched, and some split a column name at its dots; either would name
// another object or break the statement. Such a name is quoted whole with the
// delimiters the driver uses for a plain one, the closing one doubled inside.
// Qualified: a table name the driver may split into schema and table.
QString QuoteIdentifier(const QSqlDriver* Drv, const QString& Name, QSqlDriver::IdentifierType Type, bool Qualified)
{
    const QString Probe = Drv->escapeIdentifier("x", Type);
    const qsizetype X = Probe.indexOf('x');
    QString Open = Probe.left(X), Close = Probe.mid(X + 1);
    if (X < 0 || Open.isEmpty() || Close.isEmpty()) Open = Close = "\"";
    const QString Escaped = Drv->escapeIdentifier(Name, Type);
    QStringList Parts;
    if (SplitQuoted(Escaped, Open, Close, Qualified, Parts) && Parts.join('.') == Name) return Escaped;
    QString Inner = Name;
    Inner.replace(Close, Close + Close);
    return Open + Inner + Close;
}

// Whether a file the database needs to write exists writable, or can be
// created in its folder. The check asks the system with the caller's rights,
// so a user who may write anyway (the superuser) is not told otherwise.
bool CanWriteFile(const QString& Path)
{
    const QFileInfo F(Path);
    if (F.exists()) return F.isWritable();
    return QFileInfo(F.absolutePath()).isWritable();
}

// SQLite opens a file it may not write in read-only mode without saying so,
// and a folder it may not write in makes every write fail when the rollback
// journal or the write-ahead log is to be created; the first post would then
// be refused. The same holds for the connection's own read-only options.
bool SQLiteReadOnly(QSqlDatabase& DB)
{
    for (const QString& O : DB.connectOptions().split(';', Qt::SkipEmptyParts))
        if (O.trimmed().compare("QSQLITE_OPEN_READONLY", Qt::CaseInsensitive) == 0) return true;
    {
        QSqlQuery Q(DB);
        if (Q.exec("PRAGMA query_only") && Q.next() && Q.value(0).toInt() != 0) return true;
    }
    QString Path = DB.databaseName();
    if (Path.isEmpty() || Path == ":memory:") return false;
    if (Path.startsWith("file:", Qt::CaseInsensitive)) {
        const QUrl Url(Path);
        const QUrlQuery Query(Url);
        if (Query.queryItemValue("mode") == "ro" || Query.queryItemValue("immutable") == "1") return true;
        if (Query.queryItemValue("mode") == "memory") return false;
        Path = Url.path();
        if (Path.isEmpty()) return false;
    }
    if (!CanWriteFile(Path)) return true;
    QString Mode;
    {
        QSqlQuery Q(DB);
        if (Q.exec("PRAGMA journal_mode") && Q.next()) Mode = Q.value(0).toString().toLower();
    }
    if (Mode == "wal") return !CanWriteFile(Path + "-wal") || !CanWriteFile(Path + "-shm");
    if (Mode == "delete" || Mode == "truncate" || Mode == "persist") return !CanWriteFile(Path + "-journal");
    return false;
}

// A server connection in a read-only transaction mode (a standby, or a
// session made read-only), or a user who may neither insert, update nor
// delete in the table.
bool PostgresReadOnly(QSqlDatabase& DB, const QString& QuotedTable)
{
    {
        QSqlQuery Q(DB);
        if (Q.exec("SHOW transaction_read_only") && Q.next() && Q.value(0).toString() == "on") return true;
    }
    QSqlQuery Q(DB);
    if (!Q.prepare("SELECT has_table_privilege(?, 'INSERT') OR has_table_privilege(?, 'UPDATE') OR "
                   "has_table_privilege(?, 'DELETE')"))
        return false;
    for (int I = 0; I < 3; ++I) Q.addBindValue(QuotedTable);
    return Q.exec() && Q.next() && !Q.value(0).toBool();
}

// The catalogue's spelling of Name, so that a table opens by the same name
// on every driver: the name itself when a table or view has it exactly, else
// the one name that differs from it only in case (SQLite ignores ASCII case
// on its own, PostgreSQL keeps the case of quoted names and folds unquoted
// ones to lower case). A name the catalogue does not list (a table of an
// attached database or of another schema) goes to the driver as given.
QString CatalogueName(const QSqlDatabase& DB, const QString& Name, const std::string& DatabaseName)
{
    const QStringList All = DB.tables(QSql::Tables) + DB.tables(QSql::Views);
    if (All.contains(Name)) return Name;
    QStringList Matches;
    for (const QString& T : All)
        if (T.compare(Name, Qt::CaseInsensitive) == 0) Matches << T;
    if (Matches.size() > 1)
        throw EDatabaseError("Table name '" + Name.toStdString() + "' is ambiguous in database '" + DatabaseName +
                             "': it matches " + Matches.join(", ").toStdString() + "; give the exact name");
    return Matches.isEmpty() ? Name : Matches[0];
}

// True when the primary key of the SQLite table may hold NULLs, which SQLite
// allows in a rowid table unless the key is its INTEGER PRIMARY KEY or its
// columns are declared NOT NULL. Such a key cannot identify a record (NULLs
// are all distinct) nor order a keyset walk (a comparison with NULL is never
// true), so the table is read and written by its row id instead.
// KeyNotNull: the NOT NULL flag of each key column.
bool SQLiteKeyAdmitsNulls(QSqlDatabase& DB, const QString& QuotedTable, const std::vector<bool>& KeyNotNull)
{
    if (std::all_of(KeyNotNull.begin(), KeyNotNull.end(), [](bool B) { return B; })) return false;
    // An INTEGER PRIMARY KEY is the row id itself and has no index of its
    // own; any other key of a rowid table has one, of origin "pk".
    QSqlQuery Indexes(DB);
    if (!Indexes.exec("PRAGMA index_list(" + QuotedTable + ")")) return false;
    while (Indexes.next())
        if (Indexes.value(3).toString() == "pk") return true;
    return false;
}

// A server's histogram of a column: about a hundred values splitting the
// column's values into parts of equal size, in the column's order.
struct THistogram {
    bool Read = false;   // asked for already (it may have had none)
    QStringList Bounds;
    QString Text;        // the bounds as the server wrote them, an array literal
    QString TypeName;    // the column's type, as the server names it
    bool Usable() const { return Bounds.size() >= 2; }
};

// The keyset statements of one open table, prepared on first use and kept
// while the table is open: a move by one record runs one of them again with
// new values instead of having the database parse and plan it anew. One per
// shape (see TTable::FetchRecords). A statement executed again reads the
// table as it is then, so records posted or deleted since are seen.
struct TStatementSet {
    std::unique_ptr<QSqlQuery> Fetch[16];
    QString FetchSql[16];   // the text of each, for the statement that runs it
    std::unique_ptr<QSqlQuery> KeyRange;
    // The segment statements of an order or a filter, by their text.
    std::map<QString, std::unique_ptr<QSqlQuery>> Ordered;
    void Drop()
    {
        for (std::unique_ptr<QSqlQuery>& Q : Fetch) Q.reset();
        KeyRange.reset();
        Ordered.clear();
    }
};

// The statement sets kept on each connection, so that all of them go before
// a lost connection is closed: a statement of a closed connection cannot be
// freed on the server any more, and one freed after the connection opened
// again would be asked of a session that never knew it.
std::multimap<QString, TStatementSet*>& KeptStatements()
{
    static std::multimap<QString, TStatementSet*> M;
    return M;
}

void KeepStatements(const QString& Connection, TStatementSet* Set)
{
    KeptStatements().emplace(Connection, Set);
}

void ForgetStatements(TStatementSet* Set)
{
    Set->Drop();
    auto& M = KeptStatements();
    for (auto It = M.begin(); It != M.end();)
        It = It->second == Set ? M.erase(It) : std::next(It);
}

void DropStatementsOf(const QString& Connection)
{
    const auto Range = KeptStatements().equal_range(Connection);
    for (auto It = Range.first; It != Range.second; ++It) It->second->Drop();
}

} // namespace

// Whether Name is a view of the SQLite database (of its main schema or the
// connection's temporary one).
bool SQLiteIsView(QSqlDatabase& DB, const QString& Name)
{
    QSqlQuery Q(DB);
    if (!Q.prepare("SELECT type FROM sqlite_master WHERE name = ? "
                   "UNION ALL SELECT type FROM sqlite_temp_master WHERE name = ?"))
        return false;
    Q.addBindValue(Name);
    Q.addBindValue(Name);
    return Q.exec() && Q.next() && Q.value(0).toString() == "view";
}

// The columns and primary key of a PostgreSQL table from the server's own
// catalogue, the table named by its quoted name as a bound value: the
// driver's own record() and primaryIndex() put the name into their
// statements as it is, so a name with an apostrophe finds nothing.
// Whether the driver's type for a PostgreSQL column loses what it holds, so
// that the column is read as the server's text of it: a numeric with more
// digits than a double keeps (or with no limit), a date, a time of day or a
// timestamp without zone (the driver takes a date BC for the same date AD,
// and 24:00:00 for midnight at the start of the day; a value it cannot read
// at all, such as infinity, would show only as unreadable), or a time of day
// with zone (the driver reads none of them: its time parser stops at the
// offset). The text of an ordinary date or time still reads as that date or
// time; any other shows as the server wrote it.
bool PostgresReadsAsText(qlonglong Type, int TypeMod)
{
    constexpr qlonglong NumericOid = 1700, DateOid = 1082, TimeOid = 1083, TimestampOid = 1114, TimeTzOid = 1266;
    if (Type == DateOid || Type == TimeOid || Type == TimestampOid || Type == TimeTzOid) return true;
    if (Type != NumericOid) return false;
    if (TypeMod < 4) return true;   // no precision given
    const int Precision = ((TypeMod - 4) >> 16) & 0xffff;
    return Precision > 15;
}

// The program's time zone as a literal the server knows, for reading a
// timestamp with time zone as the wall-clock text of this zone (a value the
// driver cannot read, BC or infinity, then shows as stored and an ordinary
// one reads as the local date and time the driver would give); empty when
// the zone has no name the server accepts, and such columns are read by
// the driver as before.
QString LocalZoneLiteral(QSqlDatabase& DB)
{
    const QString Zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    if (Zone.isEmpty()) return QString();
    for (const QChar C : Zone)
        if (!C.isLetterOrNumber() && C != '/' && C != '_' && C != '-' && C != '+') return QString();
    QSqlQuery Probe(DB);
    Probe.setForwardOnly(true);
    if (!Probe.prepare("SELECT CAST(now() AT TIME ZONE ? AS TEXT)")) return QString();
    Probe.addBindValue(Zone);
    if (!Probe.exec() || !Probe.next()) return QString();
    return "'" + Zone + "'";
}

void PostgresColumns(QSqlDatabase& DB, const QString& QuotedTable, const std::string& TableName,
                     std::vector<TFieldDef>& Defs, std::vector<std::pair<int, int>>& Pk, std::vector<bool>& AsText,
                     std::vector<bool>& Zoned)
{
    const std::string What = "Cannot read table '" + TableName + "'";
    // The types as the driver maps them, from a result with no rows.
    QSqlQuery Shape(DB);
    Shape.setForwardOnly(true);
    if (!Shape.exec("SELECT * FROM " + QuotedTable + " LIMIT 0"))
        throw EDatabaseError("Table '" + TableName + "' cannot be read: " + SqlErrorText(Shape.lastError()));
    const QSqlRecord Rec = Shape.record();
    Shape.finish();
    QSqlQuery Info(DB);
    // The type of a column of a domain is the domain's base type, as the
    // server hands its values over.
    if (!Info.prepare("SELECT a.attname, a.attnotnull, a.atthasdef OR a.attidentity <> '' OR a.attgenerated <> '', "
                      "COALESCE((SELECT k.n FROM unnest(i.indkey) WITH ORDINALITY AS k(att, n) WHERE k.att = a.attnum), 0), "
                      "(CASE WHEN t.typbasetype <> 0 THEN t.typbasetype ELSE a.atttypid END)::bigint, "
                      "CASE WHEN t.typbasetype <> 0 THEN t.typtypmod ELSE a.atttypmod END "
                      "FROM pg_attribute a LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
                      "JOIN pg_type t ON t.oid = a.atttypid "
                      "WHERE a.attrelid = ?::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"))
        throw EDatabaseError(What + ": " + SqlErrorText(Info.lastError()));
    Info.addBindValue(QuotedTable);
    if (!Info.exec()) throw EDatabaseError(What + ": " + SqlErrorText(Info.lastError()));
    struct TFacts {
        bool Required = false;
        int KeyPosition = 0;   // 1-based, 0 outside the key
        bool AsText = false;
        bool Zoned = false;   // a timestamp with time zone
        bool TimeTz = false;  // a time of day with zone
    };
    std::map<QString, TFacts> Facts;
    while (Info.next())
        Facts[Info.value(0).toString()] = {Info.value(1).toBool() && !Info.value(2).toBool(), Info.value(3).toInt(),
                                           PostgresReadsAsText(Info.value(4).toLongLong(), Info.value(5).toInt()),
                                           Info.value(4).toLongLong() == 1184, Info.value(4).toLongLong() == 1266};
    AsText.assign(static_cast<size_t>(Rec.count()), false);
    Zoned.assign(static_cast<size_t>(Rec.count()), false);
    for (int C = 0; C < Rec.count(); ++C) {
        const QSqlField F = Rec.field(C);
        TFieldDef D;
        D.Name = F.name().toStdString();
        D.DataType = QtType(F, D.Size);
        const auto It = Facts.find(F.name());
        if (It != Facts.end()) {
            D.Required = It->second.Required;
            if (It->second.KeyPosition > 0) Pk.emplace_back(It->second.KeyPosition, C);
            AsText[static_cast<size_t>(C)] = It->second.AsText;
            Zoned[static_cast<size_t>(C)] = It->second.Zoned && D.DataType == ftDateTime;
            // A number read as text is a text field: it shows the digits
            // the server keeps and an edit goes back as the digits typed.
            if (It->second.AsText && D.DataType == ftFloat) {
                D.DataType = ftString;
                D.NumberAsText = true;
            }
            // A time with its offset is none of our times (a time field
            // would drop the offset, and write the session's back): it is
            // its text, as the server writes it, and an edit sends the
            // text typed for the server to read.
            if (It->second.TimeTz) D.DataType = ftString;
        }
        Defs.push_back(D);
    }
}

struct TTable::TImpl {
    QString ConnectionName;
    QString Table;                   // quoted
    std::vector<QString> Columns;    // quoted, in FieldDefs order
    std::vector<int> KeyColumns;     // indexes into FieldDefs; empty with RowId
    std::vector<std::string> KeyNames;
    bool RowId = false;              // keyed by SQLite's row id
    bool View = false;               // an SQLite view, read in the order of all its columns (TTable::FetchView)
    bool SQLite = false;
    bool Returning = false;          // INSERT ... RETURNING is understood
    bool ConnectionReadOnly = false; // the database refuses every write from this connection
    QString SelectList;
    // What the select list reads for each column: the column, or its text
    // where the driver's type would lose some of it.
    std::vector<QString> ReadColumns;
    QStringList Keys;                // quoted key columns, in key order
    QString KeyList;                 // "k1, k2"
    QString KeyTuple;                // "k1" or "(k1, k2)"
    QString ParamTuple;              // "?" or "(?, ?)"
    QString KeyEquals;               // "k1 = ? AND k2 = ?"
    std::vector<TFieldType> KeyTypes;
    // An order of the table's fields or a filter (see TableOrder.h). Order
    // is empty while the table is read in key order without a filter; else
    // it holds the sort columns (SortFields gives their FieldDefs indexes)
    // and then the key columns, and a record's Key is the values of all of
    // them, the key's own last.
    std::vector<tableorder::TColumn> Order;
    std::vector<int> SortFields;
    QString FilterSql;               // empty: no filter
    std::vector<tableorder::TParam> FilterParams;
    bool NullsFirstAscending = true;
    // Whether an index starts with the order's first field: -1 not asked
    // yet since the order was set (see TTable::OrderRange).
    int OrderIndexed = -1;
    // The server's histogram of the order's first field (TTable::OrderHistogram).
    THistogram OrderHistogram;
    // A server's histogram of the key column (see TTable::KeyHistogram):
    // read once per open.
    THistogram KeyHistogram;
    // Registered under ConnectionName while the table is open; a statement
    // that fails is dropped, all of them when the connection is lost.
    TStatementSet Statements;

    QSqlDatabase Database() const { return QSqlDatabase::database(ConnectionName, false); }
};

TTable::TTable(TComponent* AOwner) : TDataSet(AOwner), FImpl(std::make_unique<TImpl>()) {}

TTable::~TTable()
{
    CloseDiscarding();
}

void TTable::SetDatabaseName(const std::string& Value)
{
    if (Value == FDatabaseName) return;
    CheckInactive();
    FDatabaseName = Value;
}

void TTable::SetTableName(const std::string& Value)
{
    if (Value == FTableName) return;
    CheckInactive();
    FTableName = Value;
}

void TTable::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    CheckInactive();
    FReadOnly = Value;
}

bool TTable::CanModify() const
{
    return Active() && !FReadOnly && !FImpl->ConnectionReadOnly;
}

std::vector<std::string> TTable::KeyFieldNames() const
{
    std::vector<std::string> Names;
    for (int F : FImpl->SortFields) Names.push_back(FieldDefs()[static_cast<size_t>(F)].Name);
    for (const std::string& K : FImpl->KeyNames) Names.push_back(K);
    return Names;
}

void TTable::InternalOpen()
{
    if (FTableName.empty()) throw EDatabaseError("No table name given");
    QString Conn;
    QSqlDatabase DB = AcquireDatabase(FDatabaseName, Conn);
    TImpl& I = *FImpl;
    I = TImpl();
    I.ConnectionName = Conn;
    KeepStatements(Conn, &I.Statements);
    try {
        const QSqlDriver* Drv = DB.driver();
        I.SQLite = DB.driverName() == "QSQLITE";
        WatchLongReads(DB);
        I.Returning = I.SQLite || DB.driverName() == "QPSQL";
        auto Ident = [Drv](const QString& N) { return QuoteIdentifier(Drv, N, QSqlDriver::FieldName, false); };
        if (I.SQLite) {
            // The catalogue is read by calls that keep their errors to
            // themselves: a file another program keeps locked is found out
            // here, after one wait, rather than after one wait per call.
            QSqlQuery Probe(DB);
            if (!Probe.exec("SELECT 1 FROM sqlite_master LIMIT 1"))
                throw EDatabaseError("Cannot open table '" + FTableName + "' of database '" + FDatabaseName +
                                     "': " + SqlErrorText(Probe.lastError()));
        }
        const QString Name = CatalogueName(DB, Q(FTableName), FDatabaseName);
        std::vector<TFieldDef> Defs;
        std::vector<std::pair<int, int>> Pk;   // (position in key, column)
        std::vector<bool> AsText;              // columns read as the server's text of them
        std::vector<bool> Zoned;               // timestamps with zone, read as local text when the server knows the zone
        QString Zone;
        if (I.SQLite) {
            // The whole name is one identifier ("ANIMALS.DBF" is a table, not
            // a schema and a table).
            I.Table = Ident(Name);
            // table_xinfo lists generated columns too (table_info leaves
            // them out, and with them values the file holds); they are read
            // and never written. Its "hidden" column: 1 a hidden column of a
            // virtual table, 2 and 3 generated ones.
            QSqlQuery Info(DB);
            const bool XInfo = Info.exec("PRAGMA table_xinfo(" + I.Table + ")");
            if (!XInfo && !Info.exec("PRAGMA table_info(" + I.Table + ")"))
                throw EDatabaseError("Cannot read table '" + FTableName + "': " + SqlErrorText(Info.lastError()));
            std::vector<bool> KeyNotNull;
            while (Info.next()) {
                const int Hidden = XInfo ? Info.value(6).toInt() : 0;
                if (Hidden == 1) continue;
                TFieldDef D;
                D.ReadOnly = Hidden == 2 || Hidden == 3;
                D.Name = Info.value(1).toString().toStdString();
                D.DataType = SQLiteType(Info.value(2).toString(), D.Size);
                D.Required = !D.ReadOnly && Info.value(3).toInt() != 0 && Info.value(4).isNull();
                if (Info.value(5).toInt() > 0) {
                    Pk.emplace_back(Info.value(5).toInt(), static_cast<int>(Defs.size()));
                    KeyNotNull.push_back(Info.value(3).toInt() != 0);
                }
                Defs.push_back(D);
            }
            I.View = SQLiteIsView(DB, Name);
            if (!Pk.empty() && !I.View && SQLiteKeyAdmitsNulls(DB, I.Table, KeyNotNull)) Pk.clear();
        } else if (DB.driverName() == "QPSQL") {
            I.Table = QuoteIdentifier(Drv, Name, QSqlDriver::TableName, true);
            PostgresColumns(DB, I.Table, FTableName, Defs, Pk, AsText, Zoned);
            if (std::find(Zoned.begin(), Zoned.end(), true) != Zoned.end()) Zone = LocalZoneLiteral(DB);
            if (Pk.empty() && DB.tables(QSql::Views).contains(Name))
                throw EDatabaseError("'" + FTableName + "' is a view of database '" + FDatabaseName +
                                     "', not a table: it has no primary key to order and find its records by");
        } else {
            I.Table = QuoteIdentifier(Drv, Name, QSqlDriver::TableName, true);
            const QSqlRecord Rec = DB.record(Name);
            const QSqlIndex PkIndex = DB.primaryIndex(Name);
            for (int C = 0; C < Rec.count(); ++C) {
                const QSqlField F = Rec.field(C);
                TFieldDef D;
                D.Name = F.name().toStdString();
                D.DataType = QtType(F, D.Size);
                // Some drivers report a missing default as an empty text.
                const bool HasDefault = !F.defaultValue().toString().isEmpty();
                D.Required = F.requiredStatus() == QSqlField::Required && !HasDefault && !F.isAutoValue();
                const int K = PkIndex.indexOf(F.name());
                if (K >= 0) Pk.emplace_back(K, C);
                Defs.push_back(D);
            }
        }
        if (Defs.empty()) throw EDatabaseError("Table '" + FTableName + "' does not exist in database '" + FDatabaseName + "'");
        std::sort(Pk.begin(), Pk.end());
        for (const TFieldDef& D : Defs) I.Columns.push_back(Ident(Q(D.Name)));
        QStringList Select;
        for (size_t C = 0; C < I.Columns.size(); ++C) {
            if (C < Zoned.size() && Zoned[C] && !Zone.isEmpty())
                I.ReadColumns.push_back("CAST(" + I.Columns[C] + " AT TIME ZONE " + Zone + " AS TEXT)");
            else
                I.ReadColumns.push_back(C < AsText.size() && AsText[C] ? "CAST(" + I.Columns[C] + " AS TEXT)" : I.Columns[C]);
            Select << I.ReadColumns.back();
        }
        QStringList Keys, Equals;
        if (I.View) {
            // A view has no row id and no key: its rows are read by keyset
            // in the order of all its columns (see FetchView).
            I.ConnectionReadOnly = true;
        } else if (Pk.empty()) {
            if (!I.SQLite)
                throw EDatabaseError("Table '" + FTableName + "' has no primary key to order and find its records by");
            I.RowId = true;
            Select << "rowid";
            Keys << "rowid";
            I.KeyNames.push_back("rowid");
            I.KeyTypes.push_back(ftInteger);
        } else {
            for (auto [Pos, Col] : Pk) {
                (void)Pos;
                I.KeyColumns.push_back(Col);
                Keys << I.Columns[static_cast<size_t>(Col)];
                I.KeyNames.push_back(Defs[static_cast<size_t>(Col)].Name);
                I.KeyTypes.push_back(Defs[static_cast<size_t>(Col)].DataType);
            }
        }
        for (const QString& K : Keys) Equals << K + " = ?";
        I.SelectList = Select.join(", ");
        I.Keys = Keys;
        I.KeyList = Keys.join(", ");
        I.KeyTuple = Keys.size() == 1 ? Keys[0] : "(" + I.KeyList + ")";
        QStringList Params;
        for (qsizetype K = 0; K < Keys.size(); ++K) Params << "?";
        I.ParamTuple = Params.size() == 1 ? Params[0] : "(" + Params.join(", ") + ")";
        I.KeyEquals = Equals.join(" AND ");
        // Asked once: every decision of a control consults CanModify.
        if (I.View)
            I.ConnectionReadOnly = true;
        else if (I.SQLite)
            I.ConnectionReadOnly = SQLiteReadOnly(DB);
        else if (DB.driverName() == "QPSQL")
            I.ConnectionReadOnly = PostgresReadOnly(DB, I.Table);
        const QString Driver = DB.driverName();
        I.NullsFirstAscending = I.SQLite || Driver == "QMYSQL" || Driver == "QMARIADB";
        FieldDefsRef() = std::move(Defs);
        BuildOrder();
    } catch (...) {
        ForgetStatements(&FImpl->Statements);
        DB = QSqlDatabase();
        ReleaseDatabase(Conn);
        FImpl->ConnectionName.clear();
        throw;
    }
}

void TTable::InternalClose()
{
    if (FImpl->ConnectionName.isEmpty()) return;
    const QString Conn = FImpl->ConnectionName;
    // The statements go before the connection they were prepared on.
    ForgetStatements(&FImpl->Statements);
    *FImpl = TImpl();
    ReleaseDatabase(Conn);
}

namespace {

// Server connections that broke under a statement. They are closed then
// (the driver still thinks them open) and opened again by the next
// statement, so that the user's next attempt can succeed; the statement that
// failed is never repeated on its own.
std::set<QString>& LostConnections()
{
    static std::set<QString> S;
    return S;
}

void CheckOpen(QSqlDatabase& DB, const std::string& What, const std::string& DatabaseName)
{
    if (DB.isValid() && !DB.isOpen() && LostConnections().count(DB.connectionName()) > 0) {
        if (!DB.open())
            throw EDatabaseError(What + ": the connection to database '" + DatabaseName +
                                 "' was lost and cannot be opened again: " + SqlErrorText(DB.lastError()));
        SetUpConnection(DB);
        LostConnections().erase(DB.connectionName());
    }
    if (!DB.isValid() || !DB.isOpen())
        throw EDatabaseError(What + ": the connection to database '" + DatabaseName + "' is closed");
}

// Raises the failure of Query with the database's message. A server
// connection that no longer answers at all is marked lost first.
[[noreturn]] void Refused(QSqlDatabase& DB, const QSqlError& Error, const std::string& What)
{
    const std::string Message = What + ": " + SqlErrorText(Error);
    if (DB.driverName() != "QSQLITE") {
        QSqlQuery Probe(DB);
        if (!Probe.exec("SELECT 1")) {
            LostConnections().insert(DB.connectionName());
            // Query may be one of them: it is not used from here on.
            DropStatementsOf(DB.connectionName());
            DB.close();
        }
    }
    throw EDatabaseError(Message);
}

[[noreturn]] void Refused(QSqlDatabase& DB, const QSqlQuery& Query, const std::string& What)
{
    Refused(DB, Query.lastError(), What);
}

[[noreturn]] void Refused(QSqlDatabase& DB, const TLongStatement& Statement, const std::string& What)
{
    Refused(DB, Statement.LastError(), What);
}

// Runs a statement of a user's action. A server may keep it waiting, for a
// lock that another session holds, for as long as that session likes; the
// window keeps painting meanwhile, and Escape stops it, which raises
// EDatabaseStopped with nothing of the statement done. A refusal raises
// What with the database's message.
void RunWaiting(QSqlDatabase& DB, TLongStatement& Run, const std::string& What)
{
    TLongReadScope Scope;
    if (!Run.Exec()) {
        Scope.ThrowIfStopped();
        Refused(DB, Run, What);
    }
}

} // namespace

std::vector<TRecordBuffer> TTable::FetchRecords(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                                int Skip, int Count)
{
    std::vector<TRecordBuffer> Result;
    if (Count <= 0) return Result;
    if (FImpl->View) return FetchView(FromKey, Forward, Inclusive, Skip, Count);
    if (!FImpl->Order.empty()) return FetchOrdered(FromKey, Forward, Inclusive, Skip, Count);
    TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    // The shape of the statement: from a key or from the start, which way,
    // whether the key's own record counts, whether records are skipped.
    const bool Keyed = FromKey != nullptr;
    const int Shape = (Keyed ? 1 : 0) | (Forward ? 2 : 0) | (Keyed && Inclusive ? 4 : 0) | (Skip > 0 ? 8 : 0);
    std::unique_ptr<QSqlQuery>& Kept = I.Statements.Fetch[Shape];
    QString& Sql = I.Statements.FetchSql[Shape];
    if (Kept == nullptr) {
        Sql = "SELECT " + I.SelectList + " FROM " + I.Table;
        if (Keyed) {
            const QString Op = Forward ? (Inclusive ? ">=" : ">") : (Inclusive ? "<=" : "<");
            Sql += " WHERE " + I.KeyTuple + " " + Op + " " + I.ParamTuple;
        }
        QStringList Order;
        for (const QString& K : I.Keys) Order << K + (Forward ? " ASC" : " DESC");
        Sql += " ORDER BY " + Order.join(", ") + " LIMIT ?";
        if (Skip > 0) Sql += " OFFSET ?";
        Kept = std::make_unique<QSqlQuery>(DB);
        Kept->setForwardOnly(true);
    }
    // Prepared once by the driver where it cannot wait for the server
    // (SQLite); on a server it is sent without waiting for the answer.
    TLongStatement Query(DB, *Kept, Sql);
    Query.KeepPrepared();
    // Whatever leaves this function before the records are read, the
    // statement goes: a half-run one is not run again.
    struct TDropOnError {
        std::unique_ptr<QSqlQuery>& Kept;
        bool Done = false;
        ~TDropOnError()
        {
            if (!Done) Kept.reset();
        }
    } Drop{Kept};
    int P = 0;
    if (Keyed)
        for (size_t K = 0; K < I.KeyTypes.size(); ++K)
            Query.BindValue(P++, K < FromKey->size() ? ToQVariant((*FromKey)[K], I.KeyTypes[K], I.SQLite)
                                                     : QVariant(QMetaType(QMetaType::LongLong)));
    Query.BindValue(P++, QVariant(static_cast<qlonglong>(Count)));
    if (Skip > 0) Query.BindValue(P++, QVariant(static_cast<qlonglong>(Skip)));
    RunWaiting(DB, Query, What);
    const std::vector<TFieldDef>& Defs = FieldDefs();
    const int N = static_cast<int>(Defs.size());
    while (Query.Next()) {
        TRecordBuffer B;
        B.Values.reserve(static_cast<size_t>(N));
        for (int C = 0; C < N; ++C) B.Values.push_back(FromQVariant(Query.Value(C), Defs[static_cast<size_t>(C)].DataType));
        if (I.RowId)
            B.Key.push_back(TVariant(static_cast<int64_t>(Query.Value(N).toLongLong())));
        else
            for (int C : I.KeyColumns) B.Key.push_back(B.Values[static_cast<size_t>(C)]);
        Result.push_back(std::move(B));
    }
    // The statement rests until the next fetch of its shape: no cursor
    // stays open, nor a read lock on the database file.
    Query.Finish();
    Drop.Done = true;
    return Result;
}

int TTable::CountRecords(const std::vector<TVariant>* FromKey, bool Forward)
{
    if (FImpl->View) return CountView(FromKey, Forward);
    if (!FImpl->Order.empty()) return CountOrdered(FromKey, Forward);
    const TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, "Cannot count the records of table '" + FTableName + "'", FDatabaseName);
    QString Sql = "SELECT COUNT(*) FROM " + I.Table;
    if (FromKey != nullptr) Sql += " WHERE " + I.KeyTuple + (Forward ? " > " : " < ") + I.ParamTuple;
    QSqlQuery Query(DB);
    Query.setForwardOnly(true);
    TLongStatement Run(DB, Query, Sql);
    if (FromKey != nullptr)
        for (size_t K = 0; K < FromKey->size() && K < I.KeyTypes.size(); ++K)
            Run.AddBindValue(ToQVariant((*FromKey)[K], I.KeyTypes[K], I.SQLite));
    // Counting a big table is a scan of it.
    TLongReadScope Scope;
    if (!Run.Exec() || !Run.Next()) {
        Scope.ThrowIfStopped();
        Refused(DB, Run, "Cannot count the records of table '" + FTableName + "'");
    }
    return static_cast<int>(Run.Value(0).toLongLong());
}

void TTable::InternalPost(TRecordBuffer& Buffer, bool Inserting)
{
    const TImpl& I = *FImpl;
    const std::vector<TFieldDef>& Defs = FieldDefs();
    const std::string What = "Cannot post the record to table '" + FTableName + "'";
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, What, FDatabaseName);
    std::vector<int> Cols;
    for (size_t C = 0; C < Defs.size() && C < Buffer.Assigned.size(); ++C)
        if (Buffer.Assigned[C]) Cols.push_back(static_cast<int>(C));
    if (!Inserting && Cols.empty()) return;   // nothing was changed
    // On a server the write returns the record's sort values as it now holds
    // them, so that finding the record again in the order is no statement of
    // its own: one that could wait, or be stopped, after the write was made.
    const bool SortReturned = !I.SQLite && I.Returning && !I.View && !I.SortFields.empty();
    QStringList SortCols;
    if (SortReturned)
        for (int F : I.SortFields) SortCols << I.ReadColumns[static_cast<size_t>(F)];
    QString Sql;
    if (Inserting) {
        if (Cols.empty()) {
            Sql = "INSERT INTO " + I.Table + " DEFAULT VALUES";
        } else {
            QStringList Names, Params;
            for (int C : Cols) {
                Names << I.Columns[static_cast<size_t>(C)];
                Params << "?";
            }
            Sql = "INSERT INTO " + I.Table + " (" + Names.join(", ") + ") VALUES (" + Params.join(", ") + ")";
        }
        if (I.Returning) Sql += " RETURNING " + I.KeyList + (SortReturned ? ", " + SortCols.join(", ") : QString());
    } else {
        QStringList Sets;
        for (int C : Cols) Sets << I.Columns[static_cast<size_t>(C)] + " = ?";
        Sql = "UPDATE " + I.Table + " SET " + Sets.join(", ") + " WHERE " + I.KeyEquals;
        if (SortReturned) Sql += " RETURNING " + SortCols.join(", ");
    }
    const std::vector<TVariant> OldKey = KeyPart(Buffer.Key);
    // A changed date goes back in the form the record held it in: a Unix
    // time stays a whole number and a Julian day a REAL, so that the other
    // programs of the file still read the column as they wrote it.
    std::map<int, QString> StoredAs;   // column -> SQLite's class of the stored value
    if (I.SQLite && !Inserting) {
        QStringList Classes;
        std::vector<int> DateCols;
        for (int C : Cols) {
            const TFieldType T = Defs[static_cast<size_t>(C)].DataType;
            if ((T == ftDate || T == ftDateTime) && Buffer.Values[static_cast<size_t>(C)].VarType() == varDateTime) {
                DateCols.push_back(C);
                Classes << "typeof(" + I.Columns[static_cast<size_t>(C)] + ")";
            }
        }
        if (!DateCols.empty()) {
            QSqlQuery Probe(DB);
            Probe.setForwardOnly(true);
            if (!Probe.prepare("SELECT " + Classes.join(", ") + " FROM " + I.Table + " WHERE " + I.KeyEquals))
                Refused(DB, Probe, What);
            for (size_t K = 0; K < OldKey.size() && K < I.KeyTypes.size(); ++K)
                Probe.addBindValue(ToQVariant(OldKey[K], I.KeyTypes[K], I.SQLite));
            if (!Probe.exec()) Refused(DB, Probe, What);
            if (Probe.next())
                for (size_t K = 0; K < DateCols.size(); ++K) StoredAs[DateCols[K]] = Probe.value(static_cast<int>(K)).toString();
        }
    }
    QSqlQuery Driver(DB);
    TLongStatement Query(DB, Driver, Sql);
    for (int C : Cols) {
        const TVariant& V = Buffer.Values[static_cast<size_t>(C)];
        const auto It = StoredAs.find(C);
        const QString Class = It != StoredAs.end() ? It->second : QString();
        const double Julian = Class.isEmpty() ? 0 : V.AsDateTime() + 2415018.5;
        if (Class == "integer")
            Query.AddBindValue(QVariant(static_cast<qlonglong>(std::llround((V.AsDateTime() - 25569.0) * 86400.0))));
        // A whole Julian day (noon) would be kept as an integer by the
        // column's affinity and read back as a Unix time: it goes as text.
        else if (Class == "real" && std::trunc(Julian) != Julian)
            Query.AddBindValue(QVariant(Julian));
        else
            Query.AddBindValue(ToQVariant(V, Defs[static_cast<size_t>(C)].DataType, I.SQLite));
    }
    if (!Inserting)
        for (size_t K = 0; K < OldKey.size() && K < I.KeyTypes.size(); ++K)
            Query.AddBindValue(ToQVariant(OldKey[K], I.KeyTypes[K], I.SQLite));
    // A stop leaves the record as it was on the server and the buffer as
    // the user left it (see TDataSet::Post).
    RunWaiting(DB, Query, What);
    std::vector<TVariant> NewKey;
    int SortFrom = 0;   // the column of the returned row where the sort values start
    bool Returned = false;
    if (Inserting) {
        if (I.Returning && Query.Next()) {
            Returned = true;
            for (size_t K = 0; K < I.KeyTypes.size(); ++K) NewKey.push_back(FromQVariant(Query.Value(static_cast<int>(K)), I.KeyTypes[K]));
            SortFrom = static_cast<int>(I.KeyTypes.size());
        } else if (I.RowId || (I.KeyColumns.size() == 1 && !Buffer.Assigned[static_cast<size_t>(I.KeyColumns[0])])) {
            NewKey.push_back(FromQVariant(Query.LastInsertId(), I.KeyTypes[0]));
        } else {
            for (int C : I.KeyColumns) NewKey.push_back(Buffer.Values[static_cast<size_t>(C)]);
        }
    } else {
        if (Query.RowsAffected() == 0)
            throw EDatabaseError(What + ": the record was deleted or its key changed by another user");
        Returned = SortReturned && Query.Next();
        if (I.RowId)
            NewKey = OldKey;
        else
            for (int C : I.KeyColumns) NewKey.push_back(Buffer.Values[static_cast<size_t>(C)]);
    }
    if (SortReturned && Returned && !NewKey.empty()) {
        std::vector<TVariant> Key;
        for (size_t S = 0; S < I.SortFields.size(); ++S)
            Key.push_back(FromQVariant(Query.Value(SortFrom + static_cast<int>(S)),
                                       Defs[static_cast<size_t>(I.SortFields[S])].DataType));
        Key.insert(Key.end(), NewKey.begin(), NewKey.end());
        Query.Finish();
        Buffer.Key = std::move(Key);
        return;
    }
    Query.Finish();
    Buffer.Key = OrderedKey(NewKey);
}

void TTable::InternalDelete(const TRecordBuffer& Buffer)
{
    const TImpl& I = *FImpl;
    const std::string What = "Cannot delete the record from table '" + FTableName + "'";
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, What, FDatabaseName);
    QSqlQuery Driver(DB);
    TLongStatement Query(DB, Driver, "DELETE FROM " + I.Table + " WHERE " + I.KeyEquals);
    const std::vector<TVariant> Key = KeyPart(Buffer.Key);
    for (size_t K = 0; K < Key.size() && K < I.KeyTypes.size(); ++K)
        Query.AddBindValue(ToQVariant(Key[K], I.KeyTypes[K], I.SQLite));
    RunWaiting(DB, Query, What);
    if (Query.RowsAffected() == 0) throw EDatabaseError(What + ": the record was deleted by another user");
}

TVariant TTable::Lookup(const std::string& KeyFields, const std::vector<TVariant>& KeyValues,
                        const std::string& ResultField)
{
    CheckActive();
    const TImpl& I = *FImpl;
    const std::vector<TFieldDef>& Defs = FieldDefs();
    auto Column = [&](const std::string& Name) -> int {
        for (size_t C = 0; C < Defs.size(); ++C)
            if (SameText(Defs[C].Name, Name)) return static_cast<int>(C);
        throw EDatabaseError("Field '" + Name + "' not found in table '" + FTableName + "'");
    };
    std::vector<int> Keys;
    for (const std::string& N : SplitNames(KeyFields)) Keys.push_back(Column(N));
    if (Keys.empty() || Keys.size() != KeyValues.size())
        throw EDatabaseError("Lookup in table '" + FTableName + "' needs one value per key field");
    const int Result = Column(ResultField);
    QStringList Where;
    for (int C : Keys) Where << I.Columns[static_cast<size_t>(C)] + " = ?";
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, "Cannot look up in table '" + FTableName + "'", FDatabaseName);
    QSqlQuery Driver(DB);
    Driver.setForwardOnly(true);
    TLongStatement Query(DB, Driver, "SELECT " + I.ReadColumns[static_cast<size_t>(Result)] + " FROM " + I.Table +
                                         " WHERE " + Where.join(" AND ") + " LIMIT ?");
    for (size_t K = 0; K < Keys.size(); ++K)
        Query.AddBindValue(ToQVariant(KeyValues[K], Defs[static_cast<size_t>(Keys[K])].DataType, I.SQLite));
    Query.AddBindValue(QVariant(static_cast<qlonglong>(1)));
    RunWaiting(DB, Query, "Cannot look up in table '" + FTableName + "'");
    if (!Query.Next()) return TVariant();
    return FromQVariant(Query.Value(0), Defs[static_cast<size_t>(Result)].DataType);
}

namespace {

// Whether the table's records are read in the order of one integer key, so
// that a key's place between the smallest and the largest key stands for
// the record's place among the records.
bool IntegerKeyed(const std::vector<TFieldType>& KeyTypes)
{
    return KeyTypes.size() == 1 && KeyTypes[0] == ftInteger;
}

} // namespace

// The smallest and the largest key, each read from the key's index alone
// (one aggregate per subquery: SQLite reads the index's ends only for a
// lone MIN or MAX). Asked anew each time, so that posts and deletes of any
// connection count; the statement is kept.
bool TTable::EstimatePosition(const std::vector<TVariant>& Key, double& Fraction)
{
    TImpl& I = *FImpl;
    if (!I.SortFields.empty()) return OrderPosition(Key, Fraction);
    if (Key.size() != 1 || Key[0].IsNull()) return false;
    if (!IntegerKeyed(I.KeyTypes)) return HistogramPosition(Key[0], Fraction);
    double Lo = 0, Hi = 0;
    if (!KeyRange(Lo, Hi)) return false;
    const double K = static_cast<double>(Key[0].AsInteger());
    Fraction = Hi > Lo ? (K - Lo) / (Hi - Lo) : 0;
    return true;
}

bool TTable::KeyAtPosition(double Fraction, std::vector<TVariant>& Key)
{
    TImpl& I = *FImpl;
    if (!I.SortFields.empty()) return OrderKeyAt(Fraction, Key);
    if (!IntegerKeyed(I.KeyTypes)) {
        if (!KeyHistogram()) return false;
        const QStringList& Bounds = I.KeyHistogram.Bounds;
        const int N = static_cast<int>(Bounds.size());
        const int At = std::clamp(static_cast<int>(std::lround(Fraction * (N - 1))), 0, N - 1);
        Key = {TVariant(Bounds[At].toStdString())};
        return true;
    }
    double Lo = 0, Hi = 0;
    if (!KeyRange(Lo, Hi)) return false;
    Key = {TVariant(static_cast<int64_t>(std::llround(Lo + Fraction * (Hi - Lo))))};
    return true;
}

namespace {

// The elements of a one-dimensional array literal as PostgreSQL writes it:
// {a,b,"c d","e\"f"}; empty for anything else.
QStringList ArrayElements(const QString& Text)
{
    QStringList R;
    if (!Text.startsWith('{') || !Text.endsWith('}')) return R;
    qsizetype P = 1;
    const qsizetype End = Text.size() - 1;
    while (P < End) {
        QString E;
        if (Text[P] == '"') {
            for (++P; P < End && Text[P] != '"'; ++P) {
                if (Text[P] == '\\' && P + 1 < End) ++P;
                E += Text[P];
            }
            ++P;   // the closing quote
        } else {
            for (; P < End && Text[P] != ','; ++P) E += Text[P];
        }
        R << E;
        if (P < End && Text[P] == ',') ++P;
    }
    return R;
}

// The server's histogram of Table's Column into H: false when the server
// keeps none (a table never analysed, or rights that hide the statistics).
bool ReadHistogram(QSqlDatabase& DB, const QString& Table, const QString& Column, THistogram& H)
{
    QSqlQuery Query(DB);
    Query.setForwardOnly(true);
    if (!Query.prepare("SELECT s.histogram_bounds::text, format_type(a.atttypid, a.atttypmod) "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "JOIN pg_attribute a ON a.attrelid = c.oid "
                       "JOIN pg_stats s ON s.schemaname = n.nspname AND s.tablename = c.relname AND s.attname = a.attname "
                       "WHERE c.oid = CAST(? AS regclass) AND a.attname = ?"))
        return false;
    Query.addBindValue(Table);
    Query.addBindValue(Column);
    if (!Query.exec() || !Query.next() || Query.value(0).isNull()) return false;
    H.Text = Query.value(0).toString();
    H.TypeName = Query.value(1).toString();
    H.Bounds = ArrayElements(H.Text);
    return H.Usable();
}

// How many of H's bounds lie below Value, compared by the server in the
// column's own type and collation.
int BoundsBelow(QSqlDatabase& DB, const THistogram& H, const QVariant& Value, const std::string& What)
{
    QSqlQuery Query(DB);
    Query.setForwardOnly(true);
    if (!Query.prepare("SELECT COUNT(*) FROM unnest(CAST(? AS text[])) AS b(v) WHERE CAST(b.v AS " + H.TypeName +
                       ") < CAST(? AS " + H.TypeName + ")"))
        Refused(DB, Query, What);
    Query.addBindValue(H.Text);
    Query.addBindValue(Value);
    if (!Query.exec() || !Query.next()) Refused(DB, Query, What);
    return static_cast<int>(Query.value(0).toLongLong());
}

} // namespace

// A server that has analysed the table keeps a histogram of each column:
// about a hundred values splitting the column's values into parts of equal
// size, in the column's order. On a key of another type than an integer they
// place a record: its key's part among them. Read once per open.
bool TTable::KeyHistogram()
{
    TImpl& I = *FImpl;
    THistogram& H = I.KeyHistogram;
    if (H.Read) return H.Usable();
    H.Read = true;
    QSqlDatabase DB = I.Database();
    if (I.SQLite || I.RowId || I.KeyNames.size() != 1 || DB.driverName() != "QPSQL") return false;
    CheckOpen(DB, "Cannot read the statistics of table '" + FTableName + "'", FDatabaseName);
    // No statistics (a table never analysed, or rights that hide them) is
    // no error: the bar keeps its five positions.
    return ReadHistogram(DB, I.Table, Q(I.KeyNames[0]), H);
}

bool TTable::HistogramPosition(const TVariant& Key, double& Fraction)
{
    if (!KeyHistogram()) return false;
    TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read the statistics of table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    const double Below = BoundsBelow(DB, I.KeyHistogram, ToQVariant(Key, I.KeyTypes[0], false), What);
    const double Parts = static_cast<double>(I.KeyHistogram.Bounds.size() - 1);
    // Inside the part that ends at the first bound not below it: its middle.
    Fraction = std::clamp((Below - 0.5) / Parts, 0.0, 1.0);
    return true;
}

bool TTable::KeyRange(double& Lo, double& Hi)
{
    TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read the key range of table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    std::unique_ptr<QSqlQuery>& Kept = I.Statements.KeyRange;
    if (Kept == nullptr) {
        Kept = std::make_unique<QSqlQuery>(DB);
        Kept->setForwardOnly(true);
    }
    const QString& K = I.Keys[0];
    TLongStatement Query(DB, *Kept,
                         "SELECT (SELECT MIN(" + K + ") FROM " + I.Table + "), (SELECT MAX(" + K + ") FROM " + I.Table + ")");
    Query.KeepPrepared();
    bool Ok = false;
    try {
        RunWaiting(DB, Query, What);
        Ok = Query.Next();
    } catch (...) {
        // A half-run statement is not run again.
        Kept.reset();
        throw;
    }
    if (!Ok) {
        Kept.reset();
        throw EDatabaseError(What);
    }
    const QVariant A = Query.Value(0), B = Query.Value(1);
    Query.Finish();
    if (A.isNull() || B.isNull()) return false;   // no records
    Lo = static_cast<double>(A.toLongLong());
    Hi = static_cast<double>(B.toLongLong());
    return true;
}

// --- reads in an order of the table's fields, or under a filter --------------

namespace {

// A sort value as SQLite stored it, not as the field's type reads it: a
// file may hold a text in an INTEGER column, and the keyset comparison must
// bind exactly what the ORDER BY compared, or a walk would skip or repeat
// records.
TVariant StoredValue(const QVariant& V)
{
    if (V.isNull() || !V.isValid()) return TVariant();
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TVariant(static_cast<int64_t>(V.toLongLong()));
    case QMetaType::Double: return TVariant(V.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray B = V.toByteArray();
        return TVariant(std::string(B.constData(), static_cast<size_t>(B.size())));
    }
    default: return TVariant(V.toString().toStdString());
    }
}

QVariant StoredParam(const TVariant& V)
{
    switch (V.VarType()) {
    case varNull: return QVariant();
    case varBoolean: return QVariant(static_cast<qlonglong>(V.AsBoolean() ? 1 : 0));
    case varInteger: return QVariant(static_cast<qlonglong>(V.AsInteger()));
    case varFloat: return QVariant(V.AsFloat());
    default: return QVariant(Q(V.AsString()));
    }
}

} // namespace

void TTable::BuildOrder()
{
    TImpl& I = *FImpl;
    const std::vector<TFieldDef>& Defs = FieldDefs();
    auto FieldIndex = [&](const std::string& Name) -> int {
        for (size_t C = 0; C < Defs.size(); ++C)
            if (SameText(Defs[C].Name, Name)) return static_cast<int>(C);
        return -1;
    };
    auto Column = [&](const std::string& Name) -> int {
        const int C = FieldIndex(Name);
        if (C < 0) throw EDatabaseError("Field '" + Name + "' not found in table '" + FTableName + "'");
        return C;
    };
    std::vector<tableorder::TColumn> Order;
    std::vector<int> SortFields;
    bool LastDescending = false;
    for (const tableorder::TOrderField& F :
         tableorder::ParseOrder(FIndexFieldNames, [&](const std::string& N) { return FieldIndex(N) >= 0; })) {
        const int C = Column(F.FieldName);
        if (std::find(SortFields.begin(), SortFields.end(), C) != SortFields.end()) continue;
        SortFields.push_back(C);
        Order.push_back({I.Columns[static_cast<size_t>(C)], F.Descending, !Defs[static_cast<size_t>(C)].Required});
        LastDescending = F.Descending;
    }
    std::vector<tableorder::TParam> Params;
    const QString Filter = tableorder::FilterWhere(
        FFilter,
        [&](const std::string& Name) {
            const int C = Column(Name);
            return std::make_pair(I.Columns[static_cast<size_t>(C)], Defs[static_cast<size_t>(C)].DataType);
        },
        I.SQLite, Params);
    if (I.View) {
        // Every column ends the order of a view, compared as bytes so that
        // rows equal under a column's collation still have one order; rows
        // alike in all of them are told apart by their count (FetchView).
        for (const QString& C : I.Columns) Order.push_back({C + " COLLATE BINARY", LastDescending, true});
    } else if (!Order.empty() || !Filter.isEmpty()) {
        for (const QString& K : I.Keys) Order.push_back({K, LastDescending, false});
    }
    // Nothing above raised: the table takes the new order as a whole.
    I.Order = std::move(Order);
    I.SortFields = std::move(SortFields);
    I.FilterSql = Filter;
    I.FilterParams = std::move(Params);
    I.Statements.Ordered.clear();
    I.OrderIndexed = -1;
    I.OrderHistogram = THistogram();
}

void TTable::ChangeOrder(const std::string& Names, const TTableFilter& Filter)
{
    if (!Active()) {
        FIndexFieldNames = Names;
        FFilter = Filter;
        return;
    }
    CheckBrowseMode();
    const TRecordBuffer* Current = CurrentRecord();
    const std::vector<TVariant> Key = Current != nullptr ? KeyPart(Current->Key) : std::vector<TVariant>();
    const std::string OldNames = FIndexFieldNames;
    const TTableFilter OldFilter = FFilter;
    try {
        FIndexFieldNames = Names;
        FFilter = Filter;
        BuildOrder();
        const std::vector<TVariant> Anchor = Key.empty() ? Key : OrderedKey(Key);
        ReloadWindow(Anchor.empty() ? nullptr : &Anchor);
    } catch (...) {
        FIndexFieldNames = OldNames;
        FFilter = OldFilter;
        BuildOrder();
        throw;
    }
}

void TTable::SetIndexFieldNames(const std::string& Value)
{
    if (Value == FIndexFieldNames) return;
    ChangeOrder(Value, FFilter);
}

bool TTable::HasIndexOn(const std::string& FieldName)
{
    CheckActive();
    TImpl& I = *FImpl;
    const std::vector<TFieldDef>& Defs = FieldDefs();
    const TFieldDef* Def = nullptr;
    for (const TFieldDef& D : Defs)
        if (SameText(D.Name, FieldName)) Def = &D;
    if (Def == nullptr) throw EDatabaseError("Field '" + FieldName + "' not found in table '" + FTableName + "'");
    // The key is an index of its own (SQLite's INTEGER PRIMARY KEY is the
    // row id, with no index list entry).
    if (!I.KeyNames.empty() && SameText(I.KeyNames[0], Def->Name)) return true;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read the indexes of table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    QSqlQuery Query(DB);
    Query.setForwardOnly(true);
    if (I.SQLite) {
        QStringList Names;
        if (!Query.exec("PRAGMA index_list(" + I.Table + ")")) Refused(DB, Query, What);
        while (Query.next()) Names << Query.value(1).toString();
        for (const QString& N : Names) {
            QSqlQuery Info(DB);
            if (!Info.exec("PRAGMA index_info(" + QuoteIdentifier(DB.driver(), N, QSqlDriver::TableName, false) + ")"))
                Refused(DB, Info, What);
            while (Info.next())
                if (Info.value(0).toInt() == 0 && Info.value(2).toString().compare(Q(Def->Name), Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    }
    if (!Query.prepare("SELECT COUNT(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                   "AND a.attnum = i.indkey[0] WHERE i.indrelid = CAST(? AS regclass) AND a.attname = ?"))
        Refused(DB, Query, What);
    Query.addBindValue(I.Table);
    Query.addBindValue(Q(Def->Name));
    if (!Query.exec() || !Query.next()) Refused(DB, Query, What);
    return Query.value(0).toLongLong() > 0;
}

void TTable::CreateIndex(const std::vector<std::string>& FieldNames)
{
    CheckActive();
    TImpl& I = *FImpl;
    const std::vector<TFieldDef>& Defs = FieldDefs();
    QStringList Cols;
    QString Name = Q(FTableName);
    for (const std::string& F : FieldNames) {
        int C = -1;
        for (size_t D = 0; D < Defs.size(); ++D)
            if (SameText(Defs[D].Name, F)) C = static_cast<int>(D);
        if (C < 0) throw EDatabaseError("Field '" + F + "' not found in table '" + FTableName + "'");
        Cols << I.Columns[static_cast<size_t>(C)];
        Name += " " + Q(Defs[static_cast<size_t>(C)].Name);
    }
    if (Cols.isEmpty()) throw EDatabaseError("An index needs at least one field");
    const std::string What = "Cannot create the index on table '" + FTableName + "'";
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, What, FDatabaseName);
    // Before the kept statements go: a build started while another read
    // waits is refused here, and that read may be running one of them.
    TLongReadScope Scope;
    // Statements kept on the table would keep SQLite from changing its
    // schema; they are prepared again on the next read.
    I.Statements.Drop();
    I.OrderIndexed = -1;
    QSqlQuery Query(DB);
    TLongStatement Run(DB, Query,
                       "CREATE INDEX " + QuoteIdentifier(DB.driver(), Name + " index", QSqlDriver::TableName, false) + " ON " +
                           I.Table + " (" + Cols.join(", ") + ")",
                       false);
    if (!Run.Exec()) {
        Scope.ThrowIfStopped();
        Refused(DB, Run, What);
    }
}

std::vector<TIndexField> TTable::IndexFields() const
{
    const std::vector<TFieldDef>& Defs = FieldDefs();
    auto Spelling = [&](const std::string& Name) -> const TFieldDef* {
        for (const TFieldDef& D : Defs)
            if (SameText(D.Name, Name)) return &D;
        return nullptr;
    };
    std::vector<TIndexField> R = tableorder::ParseOrder(FIndexFieldNames, [&](const std::string& N) {
        return Defs.empty() || Spelling(N) != nullptr;
    });
    for (TIndexField& F : R)
        if (const TFieldDef* D = Spelling(F.FieldName)) F.FieldName = D->Name;
    return R;
}

void TTable::SetFilter(const TTableFilter& Value)
{
    ChangeOrder(FIndexFieldNames, Value);
}

std::vector<TVariant> TTable::KeyPart(const std::vector<TVariant>& Key) const
{
    const size_t Sorted = FImpl->SortFields.size();
    if (Sorted == 0 || Key.size() < Sorted) return Key;
    return std::vector<TVariant>(Key.begin() + static_cast<std::ptrdiff_t>(Sorted), Key.end());
}

// The record's position in the order from its key: its sort values as the
// database holds them now (after a post they may differ from what the
// record buffer says: defaults, triggers, conversions), then the key.
std::vector<TVariant> TTable::OrderedKey(const std::vector<TVariant>& Key)
{
    TImpl& I = *FImpl;
    if (I.SortFields.empty() || Key.empty()) return Key;
    if (I.View) return ViewOrderedKey(Key);
    const std::string What = "Cannot read table '" + FTableName + "'";
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, What, FDatabaseName);
    QStringList Cols;
    for (int F : I.SortFields) Cols << I.ReadColumns[static_cast<size_t>(F)];
    QSqlQuery Query(DB);
    Query.setForwardOnly(true);
    TLongStatement Run(DB, Query, "SELECT " + Cols.join(", ") + " FROM " + I.Table + " WHERE " + I.KeyEquals);
    for (size_t K = 0; K < Key.size() && K < I.KeyTypes.size(); ++K) Run.AddBindValue(ToQVariant(Key[K], I.KeyTypes[K], I.SQLite));
    // A lookup by key, quick unless the server waits for a lock; an order
    // change starts with it.
    TLongReadScope Scope;
    if (!Run.Exec()) {
        Scope.ThrowIfStopped();
        Refused(DB, Run, What);
    }
    std::vector<TVariant> R;
    const bool Found = Run.Next();
    const std::vector<TFieldDef>& Defs = FieldDefs();
    for (size_t S = 0; S < I.SortFields.size(); ++S) {
        const QVariant V = Found ? Run.Value(static_cast<int>(S)) : QVariant();
        R.push_back(I.SQLite ? StoredValue(V) : FromQVariant(V, Defs[static_cast<size_t>(I.SortFields[S])].DataType));
    }
    for (const TVariant& V : Key) R.push_back(V);
    return R;
}

std::vector<TRecordBuffer> TTable::FetchOrdered(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                                int Skip, int Count)
{
    TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    const std::vector<TFieldDef>& Defs = FieldDefs();
    const size_t Sorted = I.SortFields.size();
    // The type a key value binds as: a sort value as stored (SQLite) or as
    // its field's type, a key column as the key's type.
    auto BindKey = [&](size_t K, const TVariant& V) {
        if (K < Sorted)
            return I.SQLite ? StoredParam(V) : ToQVariant(V, Defs[static_cast<size_t>(I.SortFields[K])].DataType, false);
        return ToQVariant(V, I.KeyTypes[K - Sorted], I.SQLite);
    };
    std::vector<tableorder::TSegment> Segs;
    if (FromKey == nullptr) {
        Segs.push_back({});
    } else {
        std::vector<bool> KeyNull;
        for (const TVariant& V : *FromKey) KeyNull.push_back(V.IsNull());
        Segs = tableorder::Segments(I.Order, KeyNull, Forward, Inclusive, I.NullsFirstAscending);
    }
    const QString OrderBy = tableorder::OrderBy(I.Order, Forward);
    const int N = static_cast<int>(Defs.size());
    std::vector<TRecordBuffer> Result;
    // A filter or an order without an index makes this a scan.
    TLongReadScope Scope;
    // Runs one segment's statement, SELECT list or COUNT(*).
    auto Run = [&](const tableorder::TSegment& Seg, bool Counting, int Limit, int Offset) -> TLongStatement {
        QStringList Where;
        if (!I.FilterSql.isEmpty()) Where << I.FilterSql;
        if (!Seg.Where.isEmpty()) Where << Seg.Where;
        QString Sql = "SELECT " + (Counting ? QString("COUNT(*)") : I.SelectList) + " FROM " + I.Table;
        if (!Where.isEmpty()) Sql += " WHERE " + Where.join(" AND ");
        if (!Counting) {
            Sql += " ORDER BY " + OrderBy + " LIMIT ?";
            if (Offset > 0) Sql += " OFFSET ?";
        }
        // Prepared on the first run and kept for the next on SQLite. A
        // server plans it anew on each run: a plan made once for every value
        // of a filter or a sort key can be far worse for the value at hand
        // (a filter that matches nothing read the table 25% slower, in key
        // order, with the plan the server kept).
        std::unique_ptr<QSqlQuery>& Kept = I.Statements.Ordered[Sql];
        if (Kept == nullptr) {
            Kept = std::make_unique<QSqlQuery>(DB);
            Kept->setForwardOnly(true);
        }
        TLongStatement Statement(DB, *Kept, Sql);
        int P = 0;
        for (const tableorder::TParam& F : I.FilterParams) Statement.BindValue(P++, ToQVariant(F.Value, F.Type, I.SQLite));
        for (int K : Seg.Binds) Statement.BindValue(P++, BindKey(static_cast<size_t>(K), (*FromKey)[static_cast<size_t>(K)]));
        if (!Counting) {
            Statement.BindValue(P++, QVariant(static_cast<qlonglong>(Limit)));
            if (Offset > 0) Statement.BindValue(P++, QVariant(static_cast<qlonglong>(Offset)));
        }
        if (!Statement.Exec()) {
            // A statement that failed halfway is not run again.
            const QSqlError Error = Statement.LastError();
            std::unique_ptr<QSqlQuery> Failed = std::move(Kept);
            I.Statements.Ordered.erase(Sql);
            Scope.ThrowIfStopped();
            Refused(DB, Error, What);
        }
        return Statement;
    };
    for (const tableorder::TSegment& Seg : Segs) {
        if (Count <= 0) break;
        TLongStatement Query = Run(Seg, false, Count, Skip);
        int Got = 0;
        while (Query.Next()) {
            TRecordBuffer B;
            B.Values.reserve(static_cast<size_t>(N));
            for (int C = 0; C < N; ++C) B.Values.push_back(FromQVariant(Query.Value(C), Defs[static_cast<size_t>(C)].DataType));
            for (int F : I.SortFields)
                B.Key.push_back(I.SQLite ? StoredValue(Query.Value(F)) : B.Values[static_cast<size_t>(F)]);
            if (I.RowId)
                B.Key.push_back(TVariant(static_cast<int64_t>(Query.Value(N).toLongLong())));
            else
                for (int C : I.KeyColumns) B.Key.push_back(B.Values[static_cast<size_t>(C)]);
            Result.push_back(std::move(B));
            ++Got;
        }
        Query.Finish();
        Scope.ThrowIfStopped();
        Count -= Got;
        if (Skip > 0) {
            if (Got > 0) {
                Skip = 0;
            } else {
                // Every record of this segment was skipped: how many there
                // were is what is left to skip in the next ones.
                TLongStatement Counted = Run(Seg, true, 0, 0);
                const int InSegment = Counted.Next() ? static_cast<int>(Counted.Value(0).toLongLong()) : 0;
                Counted.Finish();
                Skip = std::max(0, Skip - InSegment);
            }
        }
    }
    return Result;
}

int TTable::CountOrdered(const std::vector<TVariant>* FromKey, bool Forward)
{
    TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot count the records of table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    const std::vector<TFieldDef>& Defs = FieldDefs();
    const size_t Sorted = I.SortFields.size();
    std::vector<tableorder::TSegment> Segs;
    if (FromKey == nullptr) {
        Segs.push_back({});
    } else {
        std::vector<bool> KeyNull;
        for (const TVariant& V : *FromKey) KeyNull.push_back(V.IsNull());
        Segs = tableorder::Segments(I.Order, KeyNull, Forward, false, I.NullsFirstAscending);
    }
    qlonglong Total = 0;
    TLongReadScope Scope;
    for (const tableorder::TSegment& Seg : Segs) {
        QStringList Where;
        if (!I.FilterSql.isEmpty()) Where << I.FilterSql;
        if (!Seg.Where.isEmpty()) Where << Seg.Where;
        QString Sql = "SELECT COUNT(*) FROM " + I.Table;
        if (!Where.isEmpty()) Sql += " WHERE " + Where.join(" AND ");
        QSqlQuery Query(DB);
        Query.setForwardOnly(true);
        TLongStatement Run(DB, Query, Sql);
        for (const tableorder::TParam& F : I.FilterParams) Run.AddBindValue(ToQVariant(F.Value, F.Type, I.SQLite));
        for (int K : Seg.Binds) {
            const TVariant& V = (*FromKey)[static_cast<size_t>(K)];
            const size_t U = static_cast<size_t>(K);
            Run.AddBindValue(U < Sorted ? (I.SQLite ? StoredParam(V) : ToQVariant(V, Defs[static_cast<size_t>(I.SortFields[U])].DataType, false))
                                        : ToQVariant(V, I.KeyTypes[U - Sorted], I.SQLite));
        }
        if (!Run.Exec() || !Run.Next()) {
            Scope.ThrowIfStopped();
            Refused(DB, Run, What);
        }
        Total += Run.Value(0).toLongLong();
    }
    return static_cast<int>(Total);
}

bool TTable::FindRecord(const std::string& FieldName, const TVariant& Value, bool Prefix,
                        std::vector<TVariant>& Bookmark)
{
    CheckActive();
    const TImpl& I = *FImpl;
    const std::vector<TFieldDef>& Defs = FieldDefs();
    int Col = -1;
    for (size_t C = 0; C < Defs.size(); ++C)
        if (SameText(Defs[C].Name, FieldName)) Col = static_cast<int>(C);
    if (Col < 0 || Value.IsNull()) return false;
    const QString Column = I.Columns[static_cast<size_t>(Col)];
    const std::string What = "Cannot search table '" + FTableName + "'";
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, What, FDatabaseName);
    QString Where;
    QVariant Bound;
    if (Prefix) {
        QString Pattern = Q(Value.AsString());
        Pattern.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
        Pattern += "%";
        // SQLite's LIKE ignores the case of ASCII letters on its own; a
        // server compares the lower-case texts.
        if (I.SQLite)
            Where = Column + " LIKE ? ESCAPE '\\'";
        else
            Where = "LOWER(CAST(" + Column + " AS VARCHAR(4000))) LIKE LOWER(?) ESCAPE '\\'";
        Bound = QVariant(Pattern);
    } else {
        Where = Column + " = ?";
        Bound = ToQVariant(Value, Defs[static_cast<size_t>(Col)].DataType, I.SQLite);
    }
    // In the table's order and under its filter, when it has them: the
    // first record the user would meet, and a bookmark of the order's form
    // (its sort values, then the key).
    QStringList Select;
    for (int F : I.SortFields) Select << I.Columns[static_cast<size_t>(F)];
    // A view's bookmark is its whole row (see FetchView).
    if (I.View)
        for (const QString& C : I.Columns) Select << C;
    else
        Select << I.KeyList;
    QString OrderBy;
    if (I.Order.empty()) {
        QStringList Keys;
        for (const QString& K : I.Keys) Keys << K + " ASC";
        OrderBy = Keys.join(", ");
    } else {
        OrderBy = tableorder::OrderBy(I.Order, true);
    }
    QStringList Conditions{Where};
    if (!I.FilterSql.isEmpty()) Conditions.prepend(I.FilterSql);
    QSqlQuery Driver(DB);
    Driver.setForwardOnly(true);
    TLongStatement Query(DB, Driver, "SELECT " + Select.join(", ") + " FROM " + I.Table + " WHERE " +
                                         Conditions.join(" AND ") + " ORDER BY " + OrderBy + " LIMIT 1");
    for (const tableorder::TParam& F : I.FilterParams) Query.AddBindValue(ToQVariant(F.Value, F.Type, I.SQLite));
    Query.AddBindValue(Bound);
    RunWaiting(DB, Query, What);
    if (!Query.Next()) return false;
    Bookmark.clear();
    if (I.View) {
        // The first of the rows alike in everything.
        std::string Kinds;
        for (int P = 0; P < static_cast<int>(Select.size()); ++P) {
            const QVariant V = Query.Value(P);
            Bookmark.push_back(StoredValue(V));
            Kinds += V.typeId() == QMetaType::QByteArray ? 'b' : '.';
        }
        Bookmark.push_back(TVariant(static_cast<int64_t>(1)));
        Bookmark.push_back(TVariant(Kinds));
        return true;
    }
    int P = 0;
    for (int F : I.SortFields) {
        const QVariant V = Query.Value(P++);
        Bookmark.push_back(I.SQLite ? StoredValue(V) : FromQVariant(V, Defs[static_cast<size_t>(F)].DataType));
    }
    for (size_t K = 0; K < I.KeyTypes.size(); ++K) Bookmark.push_back(FromQVariant(Query.Value(P++), I.KeyTypes[K]));
    return true;
}

// --- where a record lies in an order of fields ---------------------------------

bool TTable::OrderRange(TVariant& Lo, TVariant& Hi)
{
    TImpl& I = *FImpl;
    if (I.SortFields.empty()) return false;
    const int Field = I.SortFields[0];
    const TFieldDef& Def = FieldDefs()[static_cast<size_t>(Field)];
    if (I.OrderIndexed < 0) I.OrderIndexed = HasIndexOn(Def.Name) ? 1 : 0;
    if (I.OrderIndexed == 0) return false;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read the range of field '" + Def.Name + "' of table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    const QString& C = I.Columns[static_cast<size_t>(Field)];
    // One aggregate per subquery, so that each is read from an end of the
    // index. Asked anew each time (other connections write too); the
    // statement is kept with the order's.
    const QString Sql = "SELECT (SELECT MIN(" + C + ") FROM " + I.Table + "), (SELECT MAX(" + C + ") FROM " + I.Table + ")";
    std::unique_ptr<QSqlQuery>& Kept = I.Statements.Ordered[Sql];
    if (Kept == nullptr) {
        Kept = std::make_unique<QSqlQuery>(DB);
        Kept->setForwardOnly(true);
    }
    TLongStatement Query(DB, *Kept, Sql);
    Query.KeepPrepared();
    bool Ok = false;
    try {
        RunWaiting(DB, Query, What);
        Ok = Query.Next();
    } catch (...) {
        // A half-run statement is not run again.
        I.Statements.Ordered.erase(Sql);
        throw;
    }
    if (!Ok) {
        I.Statements.Ordered.erase(Sql);
        throw EDatabaseError(What);
    }
    // In the form the order's keys hold (TTable::FetchOrdered), so that
    // they compare with a record's sort value.
    auto Value = [&](int Col) {
        const QVariant V = Query.Value(Col);
        return I.SQLite ? StoredValue(V) : FromQVariant(V, Def.DataType);
    };
    Lo = Value(0);
    Hi = Value(1);
    Query.Finish();
    return !Lo.IsNull() && !Hi.IsNull();
}

// Only the first field places the record: records alike in it share one
// place, which is as much as an estimate from two seeks can tell.
bool TTable::OrderPosition(const std::vector<TVariant>& Key, double& Fraction)
{
    TImpl& I = *FImpl;
    if (Key.empty()) return false;
    TVariant Lo, Hi;
    tableorder::TValueScale Scale;
    if (!OrderRange(Lo, Hi) || !Scale.Set(Lo, Hi)) return false;
    const tableorder::TColumn& First = I.Order[0];
    if (Key[0].IsNull()) {
        // NULLs stand together at the end where the database puts them.
        const bool NullsFirst = First.Descending ? !I.NullsFirstAscending : I.NullsFirstAscending;
        Fraction = NullsFirst ? 0 : 1;
        return true;
    }
    double F = 0;
    if (!OrderHistogramPosition(Key[0], F)) F = Scale.Fraction(Key[0]);
    Fraction = First.Descending ? 1 - F : F;
    return true;
}

bool TTable::OrderHistogram()
{
    TImpl& I = *FImpl;
    THistogram& H = I.OrderHistogram;
    if (H.Read) return H.Usable();
    H.Read = true;
    QSqlDatabase DB = I.Database();
    if (I.SQLite || I.SortFields.empty() || DB.driverName() != "QPSQL") return false;
    const TFieldDef& Def = FieldDefs()[static_cast<size_t>(I.SortFields[0])];
    // Numbers and dates interpolate well between the ends already.
    if (Def.DataType != ftString) return false;
    CheckOpen(DB, "Cannot read the statistics of table '" + FTableName + "'", FDatabaseName);
    // No statistics is no error: the ends place the record.
    return ReadHistogram(DB, I.Table, Q(Def.Name), H);
}

// The bounds below the value, counted by the server in the field's own type
// and collation, give the part it lies in; inside the part, its place
// between the part's bounds as texts.
bool TTable::OrderHistogramPosition(const TVariant& Value, double& Fraction)
{
    if (Value.VarType() != varString || !OrderHistogram()) return false;
    TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read the statistics of table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    const QStringList& Bounds = I.OrderHistogram.Bounds;
    const int Below = BoundsBelow(DB, I.OrderHistogram, Q(Value.AsString()), What);
    const int Parts = static_cast<int>(Bounds.size()) - 1;
    if (Below <= 0) {
        Fraction = 0;
    } else if (Below > Parts) {
        Fraction = 1;
    } else {
        tableorder::TValueScale Scale;
        const int Part = Below - 1;
        double Inside = 0.5;
        if (Scale.Set(TVariant(Bounds[Part].toStdString()), TVariant(Bounds[Part + 1].toStdString())))
            Inside = Scale.Fraction(Value);
        Fraction = std::clamp((Part + Inside) / Parts, 0.0, 1.0);
    }
    return true;
}

TVariant TTable::OrderHistogramValue(double Fraction)
{
    const QStringList& Bounds = FImpl->OrderHistogram.Bounds;
    const int Parts = static_cast<int>(Bounds.size()) - 1;
    const double X = std::clamp(Fraction, 0.0, 1.0) * Parts;
    const int Part = std::min(static_cast<int>(X), Parts - 1);
    tableorder::TValueScale Scale;
    if (!Scale.Set(TVariant(Bounds[Part].toStdString()), TVariant(Bounds[Part + 1].toStdString())))
        return TVariant(Bounds[Part].toStdString());
    return Scale.At(X - Part);
}

bool TTable::OrderKeyAt(double Fraction, std::vector<TVariant>& Key)
{
    TImpl& I = *FImpl;
    TVariant Lo, Hi;
    tableorder::TValueScale Scale;
    if (!OrderRange(Lo, Hi) || !Scale.Set(Lo, Hi)) return false;
    const tableorder::TColumn& First = I.Order[0];
    const std::vector<TFieldDef>& Defs = FieldDefs();
    const TFieldDef& Def = Defs[static_cast<size_t>(I.SortFields[0])];
    const double Along = First.Descending ? 1 - Fraction : Fraction;
    const TVariant Target = OrderHistogram() ? OrderHistogramValue(Along) : Scale.At(Along);
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read table '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    QStringList Select;
    for (int F : I.SortFields) Select << I.Columns[static_cast<size_t>(F)];
    Select << I.KeyList;
    // Under a filter the read walks the index from the value to the first
    // record that matches: a long read.
    TLongReadScope Scope;
    // The first record in the order at or past the value, or else the last.
    auto Read = [&](bool AtValue) {
        QStringList Where;
        if (!I.FilterSql.isEmpty()) Where << I.FilterSql;
        if (AtValue) Where << First.Sql + (First.Descending ? " <= ?" : " >= ?");
        QString Sql = "SELECT " + Select.join(", ") + " FROM " + I.Table;
        if (!Where.isEmpty()) Sql += " WHERE " + Where.join(" AND ");
        Sql += " ORDER BY " + tableorder::OrderBy(I.Order, AtValue) + " LIMIT 1";
        QSqlQuery Query(DB);
        Query.setForwardOnly(true);
        TLongStatement Run(DB, Query, Sql);
        for (const tableorder::TParam& F : I.FilterParams) Run.AddBindValue(ToQVariant(F.Value, F.Type, I.SQLite));
        if (AtValue) Run.AddBindValue(I.SQLite ? StoredParam(Target) : ToQVariant(Target, Def.DataType, false));
        if (!Run.Exec()) {
            Scope.ThrowIfStopped();
            Refused(DB, Run, What);
        }
        if (!Run.Next()) return false;
        Key.clear();
        int P = 0;
        for (int F : I.SortFields) {
            const QVariant V = Run.Value(P++);
            Key.push_back(I.SQLite ? StoredValue(V) : FromQVariant(V, Defs[static_cast<size_t>(F)].DataType));
        }
        for (size_t K = 0; K < I.KeyTypes.size(); ++K) Key.push_back(FromQVariant(Run.Value(P++), I.KeyTypes[K]));
        return true;
    };
    return Read(true) || Read(false);
}

// --- views ---------------------------------------------------------------------
//
// A view has no key, and rows alike in every column may occur more than
// once. Its rows are read like a table's in an order of fields (see
// TableOrder.h), on a tuple that ends with every column, so that only rows
// alike in everything tie. Such rows cannot be told apart, and need not be:
// a record's key holds its count among them, and "the records after the
// third of these rows" are the rows alike from the fourth on (any of them:
// they look the same), then those after the tuple. Reading backward numbers
// rows alike from the last one down, which takes their number; it is
// counted only where a read may have cut them short.

namespace {

// Whether two tuple values are the same to SQLite's comparison: numbers by
// value (1 and 1.0 tie), anything else by kind and value.
bool SameStored(const TVariant& A, const TVariant& B)
{
    if (A.VarType() == varInteger && B.VarType() == varInteger) return A.AsInteger() == B.AsInteger();
    const bool NumA = A.VarType() == varInteger || A.VarType() == varFloat;
    const bool NumB = B.VarType() == varInteger || B.VarType() == varFloat;
    if (NumA && NumB) return A.AsFloat() == B.AsFloat();
    return A == B;
}

} // namespace

std::vector<TVariant> TTable::ViewOrderedKey(const std::vector<TVariant>& Key) const
{
    // Key: every column, the count, the kinds (of the order it came from,
    // whose last characters are the columns').
    const TImpl& I = *FImpl;
    const size_t N = I.Columns.size();
    if (Key.size() != N + 2) return Key;
    const std::string OldKinds = Key[N + 1].AsString();
    const std::string Columns = OldKinds.size() >= N ? OldKinds.substr(OldKinds.size() - N) : std::string(N, '.');
    std::vector<TVariant> R;
    std::string Kinds;
    for (int F : I.SortFields) {
        R.push_back(Key[static_cast<size_t>(F)]);
        Kinds += Columns[static_cast<size_t>(F)];
    }
    for (size_t C = 0; C < N; ++C) R.push_back(Key[C]);
    R.push_back(Key[N]);
    R.push_back(TVariant(Kinds + Columns));
    return R;
}

namespace {

// One row of a view as read: its buffer, its tuple as stored and the kinds.
struct TViewRow {
    TRecordBuffer B;
    std::vector<TVariant> Tuple;
    std::string Kinds;
};

} // namespace

std::vector<TRecordBuffer> TTable::FetchView(const std::vector<TVariant>* FromKey, bool Forward, bool Inclusive,
                                             int Skip, int Count)
{
    TImpl& I = *FImpl;
    QSqlDatabase DB = I.Database();
    const std::string What = "Cannot read view '" + FTableName + "'";
    CheckOpen(DB, What, FDatabaseName);
    const std::vector<TFieldDef>& Defs = FieldDefs();
    const int N = static_cast<int>(Defs.size());
    const size_t Width = I.Order.size();
    // The column of each value of the tuple.
    std::vector<int> Source = I.SortFields;
    for (int C = 0; C < N; ++C) Source.push_back(C);
    // A key of the view's own form, or a shorter one (a prefix of the tuple,
    // as a search by field values gives), read as "from the first row with
    // these values".
    const bool Whole = FromKey != nullptr && FromKey->size() == Width + 2;
    const size_t Len = FromKey == nullptr ? 0 : std::min(FromKey->size(), Width);
    const int64_t Own = Whole ? (*FromKey)[Width].AsInteger() : 0;
    const std::string KeyKinds = Whole ? (*FromKey)[Width + 1].AsString() : std::string();
    auto Param = [](const TVariant& V, char Kind) {
        if (Kind != 'b') return StoredParam(V);
        const std::string S = V.AsString();
        return QVariant(QByteArray(S.data(), static_cast<qsizetype>(S.size())));
    };
    auto Params = [&](const tableorder::TSegment& Seg, const std::vector<TVariant>& Vals, const std::string& Kinds,
                      std::vector<QVariant>& Out) {
        for (int K : Seg.Binds)
            Out.push_back(Param(Vals[static_cast<size_t>(K)], static_cast<size_t>(K) < Kinds.size() ? Kinds[static_cast<size_t>(K)] : '.'));
    };
    auto Nulls = [](const std::vector<TVariant>& Vals, size_t Count) {
        std::vector<bool> R;
        for (size_t K = 0; K < Count && K < Vals.size(); ++K) R.push_back(Vals[K].IsNull());
        return R;
    };
    // The rows alike in all of Tuple, as one condition.
    auto Alike = [&](const std::vector<TVariant>& Tuple) {
        return tableorder::Segments(I.Order, Nulls(Tuple, Width), true, true, I.NullsFirstAscending)[0];
    };
    TLongReadScope Scope;
    // Runs SELECT (Counting: COUNT(*)) under the filter and Where; Ordered
    // adds the walk's ORDER BY, Limit and Offset.
    auto Run = [&](const QStringList& Where, const std::vector<QVariant>& Bound, bool Counting, bool Ordered, int64_t Limit,
                   int64_t Offset) -> QSqlQuery& {
        QStringList All;
        if (!I.FilterSql.isEmpty()) All << I.FilterSql;
        for (const QString& W : Where)
            if (!W.isEmpty()) All << W;
        QString Sql = "SELECT " + (Counting ? QString("COUNT(*)") : I.SelectList) + " FROM " + I.Table;
        if (!All.isEmpty()) Sql += " WHERE " + All.join(" AND ");
        if (!Counting) {
            if (Ordered) Sql += " ORDER BY " + tableorder::OrderBy(I.Order, Forward);
            Sql += " LIMIT ?";
            if (Offset > 0) Sql += " OFFSET ?";
        }
        std::unique_ptr<QSqlQuery>& Kept = I.Statements.Ordered[Sql];
        if (Kept == nullptr) {
            auto Query = std::make_unique<QSqlQuery>(DB);
            Query->setForwardOnly(true);
            if (!Query->prepare(Sql)) {
                I.Statements.Ordered.erase(Sql);
                Refused(DB, *Query, What);
            }
            Kept = std::move(Query);
        }
        QSqlQuery& Query = *Kept;
        int P = 0;
        for (const tableorder::TParam& F : I.FilterParams) Query.bindValue(P++, ToQVariant(F.Value, F.Type, true));
        for (const QVariant& V : Bound) Query.bindValue(P++, V);
        if (!Counting) {
            Query.bindValue(P++, QVariant(static_cast<qlonglong>(Limit)));
            if (Offset > 0) Query.bindValue(P++, QVariant(static_cast<qlonglong>(Offset)));
        }
        if (!Query.exec()) {
            std::unique_ptr<QSqlQuery> Failed = std::move(Kept);
            I.Statements.Ordered.erase(Sql);
            Scope.ThrowIfStopped();
            Refused(DB, *Failed, What);
        }
        return Query;
    };
    auto CountOf = [&](const QStringList& Where, const std::vector<QVariant>& Bound) -> int64_t {
        QSqlQuery& Q = Run(Where, Bound, true, false, 0, 0);
        const int64_t R = Q.next() ? Q.value(0).toLongLong() : 0;
        Q.finish();
        return R;
    };
    auto GroupSize = [&](const TViewRow& Row) {
        const tableorder::TSegment Seg = Alike(Row.Tuple);
        std::vector<QVariant> Bound;
        Params(Seg, Row.Tuple, Row.Kinds, Bound);
        return CountOf({Seg.Where}, Bound);
    };
    auto Read = [&](QSqlQuery& Q) {
        std::vector<TViewRow> Rows;
        while (Q.next()) {
            TViewRow R;
            R.B.Values.reserve(static_cast<size_t>(N));
            for (int C = 0; C < N; ++C) R.B.Values.push_back(FromQVariant(Q.value(C), Defs[static_cast<size_t>(C)].DataType));
            for (int C : Source) {
                const QVariant V = Q.value(C);
                R.Tuple.push_back(StoredValue(V));
                R.Kinds += V.typeId() == QMetaType::QByteArray ? 'b' : '.';
            }
            Rows.push_back(std::move(R));
        }
        Q.finish();
        Scope.ThrowIfStopped();
        return Rows;
    };
    std::vector<TRecordBuffer> Result;
    auto Emit = [&](TViewRow& Row, int64_t Number) {
        Row.B.Key = Row.Tuple;
        Row.B.Key.push_back(TVariant(Number));
        Row.B.Key.push_back(TVariant(Row.Kinds));
        Result.push_back(std::move(Row.B));
        --Count;
    };
    auto SameTuple = [](const TViewRow& A, const TViewRow& B) {
        if (A.Kinds != B.Kinds) return false;
        for (size_t K = 0; K < A.Tuple.size(); ++K)
            if (!SameStored(A.Tuple[K], B.Tuple[K])) return false;
        return true;
    };

    // The rows alike with the key's own: those past its count.
    if (Whole) {
        const std::vector<TVariant> Tuple(FromKey->begin(), FromKey->begin() + static_cast<std::ptrdiff_t>(Width));
        const tableorder::TSegment Seg = Alike(Tuple);
        std::vector<QVariant> Bound;
        Params(Seg, Tuple, KeyKinds, Bound);
        if (Forward) {
            const int64_t Before = Inclusive ? Own - 1 : Own;   // rows alike up to the first one wanted
            std::vector<TViewRow> Rows = Read(Run({Seg.Where}, Bound, false, false, Count, Before + Skip));
            if (!Rows.empty()) {
                int64_t Number = Before + Skip;
                for (TViewRow& R : Rows) Emit(R, ++Number);
                Skip = 0;
            } else if (Skip > 0) {
                Skip = static_cast<int>(std::max<int64_t>(0, Skip - std::max<int64_t>(0, CountOf({Seg.Where}, Bound) - Before)));
            }
        } else {
            const int64_t Left = Inclusive ? Own : Own - 1;     // rows alike numbered Left .. 1
            const int64_t Take = std::min<int64_t>(Count, Left - Skip);
            if (Take > 0) {
                std::vector<TViewRow> Rows = Read(Run({Seg.Where}, Bound, false, false, Take, 0));
                int64_t Number = Left - Skip;
                for (TViewRow& R : Rows) Emit(R, Number--);
            }
            Skip = static_cast<int>(std::max<int64_t>(0, Skip - Left));
        }
    }

    std::vector<tableorder::TSegment> Segs;
    if (FromKey == nullptr) {
        Segs.push_back({});
    } else {
        const std::vector<tableorder::TColumn> Prefix(I.Order.begin(), I.Order.begin() + static_cast<std::ptrdiff_t>(Len));
        Segs = tableorder::Segments(Prefix, Nulls(*FromKey, Len), Forward, Inclusive && !Whole, I.NullsFirstAscending);
    }
    for (const tableorder::TSegment& Seg : Segs) {
        if (Count <= 0) break;
        std::vector<QVariant> Bound;
        if (FromKey != nullptr) Params(Seg, *FromKey, KeyKinds, Bound);
        const int Limit = Count;
        std::vector<TViewRow> Rows = Read(Run({Seg.Where}, Bound, false, true, Limit, Skip));
        if (Rows.empty()) {
            if (Skip > 0) Skip = static_cast<int>(std::max<int64_t>(0, Skip - CountOf({Seg.Where}, Bound)));
            continue;
        }
        // How many rows alike with the first one read were skipped: the
        // skipped rows less those of the segment before that tuple.
        int64_t SkippedAlike = 0;
        if (Skip > 0) {
            int64_t AtOrAfter = 0;
            for (const tableorder::TSegment& From :
                 tableorder::Segments(I.Order, Nulls(Rows[0].Tuple, Width), Forward, true, I.NullsFirstAscending)) {
                std::vector<QVariant> Both = Bound;
                Params(From, Rows[0].Tuple, Rows[0].Kinds, Both);
                AtOrAfter += CountOf({Seg.Where, From.Where}, Both);
            }
            SkippedAlike = Skip - (CountOf({Seg.Where}, Bound) - AtOrAfter);
            Skip = 0;
        }
        const bool Cut = static_cast<int>(Rows.size()) == Limit;   // the segment may go on
        for (size_t A = 0; A < Rows.size();) {
            size_t B = A + 1;
            while (B < Rows.size() && SameTuple(Rows[A], Rows[B])) ++B;
            const int64_t Alike = static_cast<int64_t>(B - A);
            const bool First = A == 0, Complete = B < Rows.size() || !Cut;
            if (Forward) {
                int64_t Number = First ? SkippedAlike : 0;
                for (size_t R = A; R < B; ++R) Emit(Rows[R], ++Number);
            } else {
                // Numbered down from the last of the rows alike.
                int64_t Top = Alike;
                if (!Complete) Top = GroupSize(Rows[A]) - (First ? SkippedAlike : 0);
                for (size_t R = A; R < B; ++R) Emit(Rows[R], Top--);
            }
            A = B;
        }
    }
    return Result;
}

int TTable::CountView(const std::vector<TVariant>* FromKey, bool Forward)
{
    TImpl& I = *FImpl;
    const std::string What = "Cannot count the records of view '" + FTableName + "'";
    QSqlDatabase DB = I.Database();
    CheckOpen(DB, What, FDatabaseName);
    const size_t Width = I.Order.size();
    TLongReadScope Scope;
    auto Count = [&](const QString& Where, const std::vector<QVariant>& Bound) -> qlonglong {
        QStringList All;
        if (!I.FilterSql.isEmpty()) All << I.FilterSql;
        if (!Where.isEmpty()) All << Where;
        QSqlQuery Query(DB);
        Query.setForwardOnly(true);
        if (!Query.prepare("SELECT COUNT(*) FROM " + I.Table + (All.isEmpty() ? QString() : " WHERE " + All.join(" AND "))))
            Refused(DB, Query, What);
        for (const tableorder::TParam& F : I.FilterParams) Query.addBindValue(ToQVariant(F.Value, F.Type, true));
        for (const QVariant& V : Bound) Query.addBindValue(V);
        if (!Query.exec() || !Query.next()) {
            Scope.ThrowIfStopped();
            Refused(DB, Query, What);
        }
        return Query.value(0).toLongLong();
    };
    if (FromKey == nullptr) return static_cast<int>(Count(QString(), {}));
    const bool Whole = FromKey->size() == Width + 2;
    const size_t Len = std::min(FromKey->size(), Width);
    const std::string Kinds = Whole ? (*FromKey)[Width + 1].AsString() : std::string();
    std::vector<bool> KeyNull;
    for (size_t K = 0; K < Len; ++K) KeyNull.push_back((*FromKey)[K].IsNull());
    auto Bind = [&](const tableorder::TSegment& Seg) {
        std::vector<QVariant> R;
        for (int K : Seg.Binds) {
            const TVariant& V = (*FromKey)[static_cast<size_t>(K)];
            if (static_cast<size_t>(K) < Kinds.size() && Kinds[static_cast<size_t>(K)] == 'b') {
                const std::string S = V.AsString();
                R.push_back(QVariant(QByteArray(S.data(), static_cast<qsizetype>(S.size()))));
            } else {
                R.push_back(StoredParam(V));
            }
        }
        return R;
    };
    const std::vector<tableorder::TColumn> Prefix(I.Order.begin(), I.Order.begin() + static_cast<std::ptrdiff_t>(Len));
    qlonglong Total = 0;
    if (Whole) {
        // The rows alike with the key's own, on its side of it.
        const int64_t Own = (*FromKey)[Width].AsInteger();
        const tableorder::TSegment Alike = tableorder::Segments(Prefix, KeyNull, true, true, I.NullsFirstAscending)[0];
        Total += Forward ? std::max<qlonglong>(0, Count(Alike.Where, Bind(Alike)) - Own) : std::max<qlonglong>(0, Own - 1);
    }
    for (const tableorder::TSegment& Seg : tableorder::Segments(Prefix, KeyNull, Forward, false, I.NullsFirstAscending))
        Total += Count(Seg.Where, Bind(Seg));
    return static_cast<int>(Total);
}
