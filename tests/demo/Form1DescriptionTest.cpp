// Hostile and unusual descriptions of the demo's form: values at the ends of
// the int range are held within what the toolkit can hold, whatever was read
// describes itself and reads back the same, and a description is either
// refused when it is read or can be written.
#include "demo/Form1.h"

#include "grid/GridHeader.h"
#include "grid/GridView.h"
#include "toolkit/Controls.h"
#include "toolkit/Font.h"
#include "toolkit/Graphics.h"
#include "toolkit/ImageList.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <string>

namespace {

QJsonObject DemoDescription()
{
    return QJsonDocument::fromJson(QByteArray(Form1Description)).object();
}

std::string Text(const QJsonObject& O)
{
    return QJsonDocument(O).toJson(QJsonDocument::Compact).toStdString();
}

// Changes the "Properties" of the component at Path (indexes into nested
// "Components" arrays; empty for the form itself).
QJsonObject WithProperties(QJsonObject Root, std::vector<int> Path,
                           const std::function<void(QJsonObject&)>& Change)
{
    std::function<QJsonObject(QJsonObject, size_t)> Walk = [&](QJsonObject O, size_t Depth) {
        if (Depth == Path.size()) {
            QJsonObject P = O.value("Properties").toObject();
            Change(P);
            O.insert("Properties", P);
            return O;
        }
        QJsonArray A = O.value("Components").toArray();
        A.replace(Path[Depth], Walk(A.at(Path[Depth]).toObject(), Depth + 1));
        O.insert("Components", A);
        return O;
    };
    return Walk(Root, 0);
}

const std::vector<int> Panel1{0};
const std::vector<int> PageControl1{1};
const std::vector<int> GridView1{1, 0, 0};
const std::vector<int> ImageList1{2};

std::unique_ptr<TForm1> Read(const std::string& T)
{
    RegisterForm1Classes();
    return std::make_unique<TForm1>(nullptr, T, "test.json");
}

// Read, write, read the written text back and write it again: both texts
// must be the same.
std::string RoundTrip(const std::string& T)
{
    auto F = Read(T);
    const std::string Once = WriteComponentText(F.get(), &F->Bindings());
    auto Again = Read(Once);
    EXPECT_EQ(WriteComponentText(Again.get(), &Again->Bindings()), Once);
    return Once;
}

}   // namespace

TEST(Form1Description, ValuesAtTheEndsOfTheIntRangeAreHeldWithinTheToolkitsBounds)
{
    const int Max = 2147483647;
    const int Min = -2147483647 - 1;
    struct TCase {
        const char* Name;
        std::vector<int> Path;
        const char* Property;
        double Value;
        std::function<void(TForm1&)> Check;
    };
    const int B = TControl::MaxBounds;
    const std::vector<TCase> Cases = {
        {"form top", {}, "Top", Max, [B](TForm1& F) { EXPECT_LE(F.Top(), B); EXPECT_GT(F.OuterTop(), 0); }},
        {"form left", {}, "Left", Min, [B](TForm1& F) { EXPECT_GE(F.Left(), -B); EXPECT_LT(F.OuterLeft(), 0); }},
        {"form width", {}, "Width", Max, [B](TForm1& F) { EXPECT_EQ(F.Width(), B); EXPECT_GT(F.OuterWidth(), 0); }},
        {"form height, negative", {}, "Height", Min, [](TForm1& F) { EXPECT_EQ(F.Height(), 0); }},
        {"panel height", Panel1, "Height", Max, [B](TForm1& F) { EXPECT_LE(F.Panel1->Height(), B); }},
        {"panel left", Panel1, "Left", Max,
         [B](TForm1& F) { EXPECT_LE(F.Panel1->BoundsRect().Right, 2 * B); EXPECT_GT(F.Panel1->BoundsRect().Right, 0); }},
        {"grid width", GridView1, "Width", Max, [B](TForm1& F) { EXPECT_LE(F.GridView1->Width(), B); }},
        {"image list size", ImageList1, "Width", Max, [](TForm1& F) { EXPECT_LE(F.ImageList1->Width(), 1024); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string T = Text(WithProperties(DemoDescription(), C.Path, [&](QJsonObject& P) {
            P.insert(C.Property, C.Value);
        }));
        auto F = Read(T);
        C.Check(*F);
        RoundTrip(T);
    }

    // Font heights and sizes: every one can be negated and measured.
    for (double V : {double(Max), double(Min), 1e9, -1e9}) {
        for (const char* Prop : {"Height"}) {
            SCOPED_TRACE(std::string(Prop) + " " + std::to_string(V));
            const std::string T = Text(WithProperties(DemoDescription(), {}, [&](QJsonObject& P) {
                QJsonObject Font = P.value("Font").toObject();
                Font.remove("Height");
                Font.insert(Prop, V);
                P.insert("Font", Font);
            }));
            auto F = Read(T);
            EXPECT_LE(std::abs(F->Font()->Height()), 4096);
            TBitmap Bmp;
            Bmp.SetSize(8, 8);
            Bmp.Canvas()->Font()->Assign(F->Font());
            EXPECT_GE(Bmp.Canvas()->TextWidth("Wide"), 0);
        }
    }
}

TEST(Form1Description, WhatWasReadReadsBackTheSame)
{
    // A header font of its own whose name is the font's default, under a
    // form whose font has another name: the header keeps its own name.
    QJsonObject D = WithProperties(DemoDescription(), {}, [](QJsonObject& P) {
        QJsonObject Font = P.value("Font").toObject();
        Font.insert("Name", "DejaVu Serif");
        P.insert("Font", Font);
    });
    D = WithProperties(D, GridView1, [](QJsonObject& P) {
        QJsonObject H = P.value("Header").toObject();
        H.insert("Font", QJsonObject{{"Name", "MS Sans Serif"}});
        H.insert("GridFont", false);
        P.insert("Header", H);
    });
    const std::string T = Text(D);
    auto F = Read(T);
    ASSERT_EQ(F->GridView1->Header()->Font()->Name(), "MS Sans Serif");
    ASSERT_EQ(F->GridView1->Font()->Name(), "DejaVu Serif");
    auto Again = Read(RoundTrip(T));
    EXPECT_EQ(Again->GridView1->Header()->Font()->Name(), "MS Sans Serif");
    EXPECT_FALSE(Again->GridView1->Header()->GridFont());
}

TEST(Form1Description, ATabSheetWithoutANameAsActivePageIsWritten)
{
    // The first page of a page control becomes its active page; without
    // a name of its own it is still described and reads back active.
    QJsonObject D = WithProperties(DemoDescription(), PageControl1, [](QJsonObject& P) { P.remove("ActivePage"); });
    QJsonObject PC = D.value("Components").toArray().at(1).toObject();
    QJsonArray Pages = PC.value("Components").toArray();
    Pages.insert(0, QJsonObject{{"Class", "TTabSheet"}, {"Properties", QJsonObject{{"Caption", "Unnamed"}}}});
    PC.insert("Components", Pages);
    QJsonArray Comps = D.value("Components").toArray();
    Comps.replace(1, PC);
    D.insert("Components", Comps);
    const std::string T = Text(D);
    auto F = Read(T);
    ASSERT_NE(F->PageControl1->ActivePage(), nullptr);
    EXPECT_EQ(F->PageControl1->ActivePage()->Caption(), "Unnamed");
    std::string Once;
    ASSERT_NO_THROW(Once = RoundTrip(T));
    auto Again = Read(Once);
    ASSERT_NE(Again->PageControl1->ActivePage(), nullptr);
    EXPECT_EQ(Again->PageControl1->ActivePage()->Caption(), "Unnamed");
}
