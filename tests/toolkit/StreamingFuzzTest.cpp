// Many mutated descriptions, structural and byte-level: each one is either
// read completely or refused with one clean EReadError, nothing created
// stays behind on a refusal, and whatever was read describes itself again
// unchanged.
#include "StreamingTestClasses.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

// The three Buddy references include a cycle (Kid1 to Kid2 and back) and one that points to a
// component described further down, so mutations that drop or rename a node also hit unresolved
// names. "Change" and "Text" have to match the handlers the test registers, or the unmutated text
// would not serve as a good starting point.
const char* const Seed = R"({"Class": "TTestPanel", "Name": "Root",
  "Properties": {"Caption": "root", "Count": 3, "OnChange": "Change", "Font": {"Height": -13, "Style": ["fsBold"]},
                 "Buddy": "Kid2"},
  "Components": [
    {"Class": "TTestComp", "Name": "Kid1",
     "Properties": {"Buddy": "Kid2", "Color": "clBtnFace", "Kind": "tkSmall", "Options": ["toSecond"],
                    "Enabled": false, "OnText": "Text", "ParentFont": false,
                    "Items": [{"Caption": "a", "MinWidth": 10, "DefWidth": 20, "Alignment": "taCenter",
                               "Subs": [{"Caption": "s0"}, {"Caption": "s1"}]},
                              {"Multiline": true, "PickList": ["p", "q"]}, {}]}},
    {"Class": "TTestComp", "Name": "Kid2", "Properties": {"Buddy": "Kid1", "Color": 66051, "Tag": 5}}]})";

// Turns a valid description into a broken or merely different one. All choices draw from the
// single generator FRng, so a fixed seed repeats the same sequence of texts with the same standard
// library; adding or removing one draw anywhere changes every text after it.
class TMutator {
public:
    explicit TMutator(unsigned SeedValue) : FRng(SeedValue) {}

    std::string Next(const std::string& Text)
    {
        // One to three rounds, each working on the result of the last, with bytes chosen one time
        // in three. Once a byte round has broken the JSON, a later structural round falls back to
        // bytes.
        const int Rounds = 1 + Pick(3);
        std::string S = Text;
        for (int R = 0; R < Rounds; ++R) S = Pick(3) == 0 ? MutateBytes(S) : MutateStructure(S);
        return S;
    }

private:
    // Uniform over 0 to N - 1. N must be at least 1, since the distribution needs its lower bound
    // not above its upper one.
    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRng); }

    std::string MutateBytes(std::string S)
    {
        // An earlier truncation at position 0 leaves an empty text, and Pick(0) would be out of
        // contract.
        if (S.empty()) return S;
        const size_t At = static_cast<size_t>(Pick(static_cast<int>(S.size())));
        switch (Pick(4)) {
        // The literal holds 14 characters without its terminator, among them a control character
        // and 0xff, which never occurs in valid UTF-8.
        case 0: S[At] = static_cast<char>(" {}[]\",:0a-\\\x01\xff"[Pick(14)]); break;
        case 1: S.erase(At, static_cast<size_t>(1 + Pick(8))); break;
        // Doubles a run in place: "abcd" at 1 with length 2 becomes "abcbcd". Both substr and
        // erase stop at the end of the text, so the length needs no check.
        case 2: S.insert(At, S.substr(At, static_cast<size_t>(1 + Pick(12)))); break;
        default: S.resize(At); break;
        }
        return S;
    }

    std::string MutateStructure(const std::string& S)
    {
        const QJsonDocument Doc = QJsonDocument::fromJson(QByteArray::fromStdString(S));
        // Text that no longer parses gives a null document, which is not an object either.
        if (!Doc.isObject()) return MutateBytes(S);
        QJsonValue Root = Doc.object();
        // Has to be a variable, because Replace counts it down through a reference.
        int Target = Pick(Count(Root));
        Root = Replace(Root, Target);
        // The root itself was hit and is now a scalar, an array or undefined; all of these become
        // an empty array, a valid document of the wrong kind.
        if (!Root.isObject()) return "[]";
        return QJsonDocument(Root.toObject()).toJson(QJsonDocument::Compact).toStdString();
    }

    // Counts V and everything below it: {"a": [1, 2]} has 4 nodes. It must count exactly the nodes
    // Replace visits, or some targets would never be hit.
    int Count(const QJsonValue& V)
    {
        int N = 1;
        if (V.isObject())
            for (const QJsonValue C : V.toObject()) N += Count(C);
        if (V.isArray())
            for (const QJsonValue C : V.toArray()) N += Count(C);
        return N;
    }

    QJsonValue Any()
    {
        // Mixes values that suit some property with wrong types and limits: 2147483648 and
        // -2147483649 lie just outside a 32-bit int. QJsonValue() is null, which stays in the
        // document, unlike undefined.
        static const QJsonValue Pool[] = {
            0, -1, 1, 64, 2147483647, 2147483648.0, -2147483649.0, 1e300, 0.5, true, false, QJsonValue(),
            "", "x", "Kid1", "Kid2", "Root", "Change", "Text", "clRed", "tkLarge", "taCenter", "TTestComp",
            "TTestPanel", "TStrangerItem", QJsonArray{}, QJsonArray{"toFirst", "toThird"}, QJsonArray{1},
            QJsonArray{QJsonObject{}}, QJsonObject{}, QJsonObject{{"Caption", 1}},
            QJsonObject{{"Class", "TTestComp"}, {"Name", "Kid1"}}, QJsonObject{{"Class", "TTestItem"}}};
        return Pool[Pick(static_cast<int>(std::size(Pool)))];
    }

    QString AnyKey()
    {
        static const char* const Keys[] = {"Class", "Name", "Properties", "Components", "Buddy", "Items", "Subs",
                                           "Multiline", "Caption", "DefWidth", "Font", "OnChange", "OnText",
                                           "Options", "Color", "PickList", "Unknown"};
        return Keys[Pick(static_cast<int>(std::size(Keys)))];
    }

    // Replaces node number Target (depth-first) by a mutation of it; an
    // undefined result removes the node from its parent.
    QJsonValue Replace(const QJsonValue& V, int& Target)
    {
        // The decrement also happens on the hit, leaving Target at -1, which tells the callers'
        // loops to stop. In {"a": 1, "b": [2, 3]} target 3 passes the root, a and b and hits the
        // 2.
        if (Target-- == 0) {
            switch (Pick(5)) {
            case 0: return QJsonValue(QJsonValue::Undefined);
            case 1:
                if (V.isObject()) {
                    QJsonObject O = V.toObject();
                    // A key that is already there gets its value overwritten.
                    O.insert(AnyKey(), Any());
                    return O;
                }
                return Any();
            case 2:
                if (V.isArray() && !V.toArray().isEmpty()) {
                    QJsonArray A = V.toArray();
                    // Repeating an element can yield two components with the same name.
                    A.append(A.at(Pick(static_cast<int>(A.size()))));
                    return A;
                }
                return Any();
            default: return Any();
            }
        }
        if (V.isObject()) {
            QJsonObject O = V.toObject();
            // A copy of the keys, so the loop can remove from O while it runs.
            const QStringList Keys = O.keys();
            for (const QString& K : Keys) {
                const QJsonValue C = Replace(O.value(K), Target);
                if (C.isUndefined()) O.remove(K);
                else O.insert(K, C);
                if (Target < 0) break;
            }
            return O;
        }
        if (V.isArray()) {
            QJsonArray A = V.toArray();
            for (qsizetype I = 0; I < A.size(); ++I) {
                const QJsonValue C = Replace(A.at(I), Target);
                // Only the hit node comes back undefined, so the break below follows at once.
                if (C.isUndefined()) A.removeAt(I--);
                else A.replace(I, C);
                if (Target < 0) break;
            }
            return A;
        }
        return V;
    }

    std::mt19937 FRng;
};

TEST(StreamingFuzz, MutatedDescriptionsGiveCleanErrorsOrWholeComponents)
{
    RegisterTestClasses();
    TEventHandlers Handlers;
    Handlers.Add<TNotifyEvent>("Change", [](TObject*) {});
    Handlers.Add<TTestTextEvent>("Text", [](TObject*, int, std::string&) {});

    // The seed itself reads.
    {
        TTestForm Holder(nullptr);
        CreateComponentFromText(&Holder, Seed, "fuzz.json", &Handlers);
        ASSERT_EQ(Holder.ComponentCount(), 1);
    }

    const auto Start = std::chrono::steady_clock::now();
    TMutator M(20240611u);
    int Accepted = 0, Refused = 0;
    // Bounded in count and in time: a reader that slows down on some input
    // fails here instead of stalling the suite.
    const auto Budget = std::chrono::seconds(10);
    for (int I = 0; I < 2000; ++I) {
        if (std::chrono::steady_clock::now() - Start > Budget) {
            ADD_FAILURE() << "time budget spent after " << I << " descriptions";
            break;
        }
        const std::string Text = M.Next(Seed);
        SCOPED_TRACE(Text);
        // A fresh owner for each text, so its component count shows what this one read left
        // behind.
        TTestForm Holder(nullptr);
        TEventBindings Bindings;
        TComponent* Root = nullptr;
        try {
            Root = CreateComponentFromText(&Holder, Text, "fuzz.json", &Handlers, &Bindings);
        } catch (const EReadError& E) {
            ++Refused;
            // rfind with position 0 tests only the start: the message must begin with the source
            // name passed in.
            EXPECT_EQ(std::string(E.what()).rfind("fuzz.json: ", 0), 0u) << E.what();
            EXPECT_EQ(Holder.ComponentCount(), 0) << E.what();
            EXPECT_TRUE(Bindings.Items().empty());
            continue;
        } catch (const std::exception& E) {
            // Counts as neither accepted nor refused.
            ADD_FAILURE() << "unexpected exception: " << E.what();
            continue;
        }
        ++Accepted;
        ASSERT_EQ(Holder.ComponentCount(), 1);
        EXPECT_FALSE(Root->ComponentState().Contains(csLoading));
        // What was read describes itself again unchanged.
        const std::string Once = WriteComponentText(Root, &Bindings);
        // The comparison is between two written texts, not with the mutated input, whose key order
        // or spelling may differ. This read is outside the try block, so refusing the writer's own
        // output fails the test.
        TTestForm Holder2(nullptr);
        TEventBindings Bindings2;
        TComponent* Again = CreateComponentFromText(&Holder2, Once, "again.json", &Handlers, &Bindings2);
        EXPECT_EQ(WriteComponentText(Again, &Bindings2), Once);
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    // The mutations must reach both outcomes to mean anything.
    EXPECT_GT(Accepted, 100);
    // More than half of the 2000 texts; a run cut short by the time budget can miss this too.
    EXPECT_GT(Refused, 1000);
    RecordProperty("Accepted", Accepted);
    RecordProperty("Refused", Refused);
    RecordProperty("Seconds", std::to_string(Seconds));
    std::printf("fuzz: %d accepted, %d refused in %.2f s\n", Accepted, Refused, Seconds);
}

} // namespace
