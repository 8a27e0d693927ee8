#include "dataset/TableOrder.h"

#include "dataset/DataSet.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>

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

namespace {

// How many characters past the shared prefix take part: enough for a
// double's precision in the widest base.
constexpr size_t TextDigits = 6;

} // namespace

int TValueScale::Rank(const TVariant& V)
{
    switch (V.VarType()) {
    case varNull: return 0;
    case varString: return 2;
    default: return 1;
    }
}

bool TValueScale::Set(const TVariant& Lo, const TVariant& Hi)
{
    const int R = Rank(Lo);
    if (R == 0 || R != Rank(Hi)) return false;
    FType = Lo.VarType() == Hi.VarType() ? Lo.VarType() : varFloat;
    if (R == 1) {
        FKind = kNumber;
        auto Number = [](const TVariant& V) {
            return V.VarType() == varDateTime ? V.AsDateTime() : V.VarType() == varBoolean ? (V.AsBoolean() ? 1.0 : 0.0)
                                                                                            : V.AsFloat();
        };
        FLo = Number(Lo);
        FHi = Number(Hi);
        return true;
    }
    FKind = kText;
    const std::string A = Lo.AsString(), B = Hi.AsString();
    size_t P = 0;
    while (P < A.size() && P < B.size() && A[P] == B[P]) ++P;
    FPrefix = A.substr(0, P);
    FFirst = 255;
    FLast = 0;
    for (const std::string* S : {&A, &B})
        for (size_t I = P; I < S->size() && I < P + TextDigits; ++I) {
            const int C = static_cast<unsigned char>((*S)[I]);
            FFirst = std::min(FFirst, C);
            FLast = std::max(FLast, C);
        }
    if (FFirst > FLast) FFirst = FLast = 0;   // both ends the same text
    // The values between the ends use more characters than the ends show
    // ("name 00000" .. "name 10000" holds "name 05000"): the range widens to
    // the class of characters the ends' fall in.
    auto Within = [&](int A, int B) { return FFirst >= A && FLast <= B; };
    if (Within('0', '9')) FFirst = '0', FLast = '9';
    else if (Within('a', 'z')) FFirst = 'a', FLast = 'z';
    else if (Within('A', 'Z')) FFirst = 'A', FLast = 'Z';
    else if (Within(' ', '~')) FFirst = ' ', FLast = '~';
    else FFirst = 0, FLast = 255;
    FLo = TextNumber(A);
    FHi = TextNumber(B);
    return true;
}

// The characters FFirst .. FLast are the digits 0 .. n (others clamped to
// them); a text that ends early reads as if it went on with FFirst, so a
// text and its extensions by that character share one number.
double TValueScale::TextNumber(const std::string& S) const
{
    const double Base = std::max(2, FLast - FFirst + 1);
    // A text below or above the shared prefix lies at that end.
    const int Cmp = S.compare(0, FPrefix.size(), FPrefix);
    if (Cmp != 0) return Cmp < 0 ? FLo : FHi;
    double R = 0, Unit = 1;
    for (size_t I = FPrefix.size(); I < FPrefix.size() + TextDigits && I < S.size(); ++I) {
        Unit /= Base;
        const int C = std::clamp(static_cast<int>(static_cast<unsigned char>(S[I])), FFirst, FLast);
        R += (C - FFirst) * Unit;
    }
    return R;
}

double TValueScale::Fraction(const TVariant& V) const
{
    const int R = Rank(V);
    const int Own = FKind == kNumber ? 1 : 2;
    if (R != Own) return R < Own ? 0 : 1;
    double X = 0;
    if (FKind == kText)
        X = TextNumber(V.AsString());
    else
        X = V.VarType() == varDateTime ? V.AsDateTime() : V.VarType() == varBoolean ? (V.AsBoolean() ? 1.0 : 0.0)
                                                                                     : V.AsFloat();
    if (!(FHi > FLo)) return 0;
    return std::clamp((X - FLo) / (FHi - FLo), 0.0, 1.0);
}

TVariant TValueScale::At(double Fraction) const
{
    const double X = FLo + std::clamp(Fraction, 0.0, 1.0) * (FHi - FLo);
    if (FKind == kNumber) {
        switch (FType) {
        case varInteger: return TVariant(static_cast<int64_t>(std::llround(X)));
        case varDateTime: return TVariant::FromDateTime(X);
        case varBoolean: return TVariant(X >= 0.5);
        default: return TVariant(X);
        }
    }
    // The digits of X in the text's base, back into characters, without
    // the trailing lowest ones: the shortest text of that number, so that
    // the records "at or past" it start at the first one of that number.
    const int Base = std::max(2, FLast - FFirst + 1);
    std::string S = FPrefix;
    double Rest = X;
    for (size_t I = 0; I < TextDigits; ++I) {
        Rest *= Base;
        const int D = std::clamp(static_cast<int>(std::floor(Rest)), 0, Base - 1);
        Rest -= D;
        S += static_cast<char>(FFirst + D);
    }
    while (S.size() > FPrefix.size() && static_cast<unsigned char>(S.back()) == FFirst) S.pop_back();
    return TVariant(S);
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
