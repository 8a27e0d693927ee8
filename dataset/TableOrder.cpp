#include "dataset/TableOrder.h"

#include "dataset/DataSet.h"

#include <QStringList>

#include <cctype>

namespace tableorder {

QString OrderBy(const std::vector<TColumn>& Columns, bool Forward)
{
    QStringList Parts;
    for (const TColumn& C : Columns) Parts << C.Sql + ((C.Descending == Forward) ? " DESC" : " ASC");
    return Parts.join(", ");
}

std::vector<TSegment> Segments(const std::vector<TColumn>& Columns, const std::vector<bool>& KeyNull, bool Forward,
                               bool Inclusive, bool NullsFirstAscending)
{
    const int N = static_cast<int>(Columns.size());
    auto IsNull = [&](int I) { return I < static_cast<int>(KeyNull.size()) && KeyNull[static_cast<size_t>(I)]; };
    // The columns before I equal to the key's values.
    auto Prefix = [&](int I, QStringList& Parts, std::vector<int>& Binds) {
        for (int J = 0; J < I; ++J) {
            if (IsNull(J)) {
                Parts << Columns[static_cast<size_t>(J)].Sql + " IS NULL";
            } else {
                Parts << Columns[static_cast<size_t>(J)].Sql + " = ?";
                Binds.push_back(J);
            }
        }
    };
    auto Add = [](std::vector<TSegment>& R, const QStringList& Parts, std::vector<int> Binds) {
        R.push_back(TSegment{Parts.join(" AND "), std::move(Binds)});
    };
    std::vector<TSegment> R;
    if (Inclusive) {
        QStringList Parts;
        std::vector<int> Binds;
        Prefix(N, Parts, Binds);
        Add(R, Parts, std::move(Binds));
    }
    for (int I = N - 1; I >= 0; --I) {
        const TColumn& C = Columns[static_cast<size_t>(I)];
        // Where this column's NULLs stand as the walk meets them.
        const bool NullsFirstInOrder = C.Descending ? !NullsFirstAscending : NullsFirstAscending;
        const bool NullsBehind = NullsFirstInOrder == Forward;   // already passed: before the values
        const bool Ascending = C.Descending != Forward;          // the walk meets larger values next
        QStringList Parts;
        std::vector<int> Binds;
        Prefix(I, Parts, Binds);
        if (IsNull(I)) {
            // From a NULL, only the values lie ahead, and only when the
            // NULLs come first in the walk.
            if (NullsBehind) Add(R, QStringList(Parts) << C.Sql + " IS NOT NULL", Binds);
            continue;
        }
        std::vector<int> After = Binds;
        After.push_back(I);
        Add(R, QStringList(Parts) << C.Sql + (Ascending ? " > ?" : " < ?"), std::move(After));
        if (!NullsBehind && C.Nullable) Add(R, QStringList(Parts) << C.Sql + " IS NULL", Binds);
    }
    return R;
}

namespace {

// Value's text as a LIKE pattern that matches it literally, with '!' as the
// escape character (a backslash means different things to the two
// databases' string rules).
QString LikeLiteral(const std::string& Value)
{
    QString R;
    for (const QChar Ch : QString::fromStdString(Value)) {
        if (Ch == '!' || Ch == '%' || Ch == '_') R += '!';
        R += Ch;
    }
    return R;
}

} // namespace

QString FilterWhere(const TTableFilter& Filter,
                    const std::function<std::pair<QString, TFieldType>(const std::string& FieldName)>& Column,
                    bool SQLite, std::vector<TParam>& Params)
{
    QStringList Parts;
    for (const TFilterCondition& F : Filter) {
        const auto [Col, Type] = Column(F.FieldName);
        // The text of any column, compared ignoring case.
        const QString Text = SQLite ? Col + " LIKE ? ESCAPE '!'" : "CAST(" + Col + " AS TEXT) ILIKE ? ESCAPE '!'";
        switch (F.Operator) {
        case foEqual:
            if (F.Value.IsNull()) {
                Parts << Col + " IS NULL";
            } else {
                Parts << Col + " = ?";
                Params.push_back({F.Value, Type});
            }
            break;
        case foLess:
            Parts << Col + " < ?";
            Params.push_back({F.Value, Type});
            break;
        case foGreater:
            Parts << Col + " > ?";
            Params.push_back({F.Value, Type});
            break;
        case foBetween:
            Parts << Col + " BETWEEN ? AND ?";
            Params.push_back({F.Value, Type});
            Params.push_back({F.Value2, Type});
            break;
        case foContains:
            Parts << Text;
            Params.push_back({TVariant(("%" + LikeLiteral(F.Value.AsString()) + "%").toStdString()), ftString});
            break;
        case foStartsWith:
            Parts << Text;
            Params.push_back({TVariant((LikeLiteral(F.Value.AsString()) + "%").toStdString()), ftString});
            break;
        case foIsNull: Parts << Col + " IS NULL"; break;
        default: throw EDatabaseError("Unknown filter operator for field '" + F.FieldName + "'");
        }
    }
    for (QString& P : Parts) P = "(" + P + ")";
    return Parts.join(" AND ");
}

std::vector<TOrderField> ParseOrder(const std::string& IndexFieldNames,
                                    const std::function<bool(const std::string&)>& IsField)
{
    std::vector<TOrderField> R;
    for (const std::string& Entry : SplitNames(IndexFieldNames)) {
        TOrderField F{Entry, false};
        if (!IsField(Entry)) {
            const size_t Blank = Entry.find_last_of(' ');
            if (Blank != std::string::npos) {
                std::string Word = Entry.substr(Blank + 1);
                for (char& Ch : Word) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
                std::string Name = Entry.substr(0, Blank);
                while (!Name.empty() && Name.back() == ' ') Name.pop_back();
                if (Word == "DESC" || Word == "ASC") F = TOrderField{Name, Word == "DESC"};
            }
        }
        R.push_back(F);
    }
    return R;
}

} // namespace tableorder

std::string FilterText(const TTableFilter& Filter)
{
    std::string R;
    for (const TFilterCondition& F : Filter) {
        if (!R.empty()) R += " and ";
        R += F.FieldName;
        switch (F.Operator) {
        case foEqual: R += F.Value.IsNull() ? " is NULL" : " = " + F.Value.AsString(); break;
        case foLess: R += " < " + F.Value.AsString(); break;
        case foGreater: R += " > " + F.Value.AsString(); break;
        case foBetween: R += " between " + F.Value.AsString() + " and " + F.Value2.AsString(); break;
        case foContains: R += " contains " + F.Value.AsString(); break;
        case foStartsWith: R += " starts with " + F.Value.AsString(); break;
        case foIsNull: R += " is NULL"; break;
        }
    }
    return R;
}
