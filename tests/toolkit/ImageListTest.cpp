// Image lists: cutting strips, masks, drawing, change links and removal
// notification of holders.
#include "toolkit/Graphics.h"
#include "toolkit/ImageList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A component that shows images from a list the way a grid does: a change
// link, and free notification to let go of the list when it is destroyed.
class THolder : public TComponent {
public:
    THolder() : TComponent(nullptr)
    {
        Link.OnChange = [this](TObject* Sender) { Log.push_back(Sender == Images ? "Change" : "Change?"); };
    }
    ~THolder() override { SetImages(nullptr); }

    void SetImages(TImageList* Value)
    {
        if (Value == Images) return;
        if (Images != nullptr) {
            // Through the link: while the list is being destroyed it has
            // already let go of its links, and must not be called as a list.
            if (TImageList* Old = Link.Sender()) Old->UnRegisterChanges(&Link);
            Images->RemoveFreeNotification(this);
        }
        Images = Value;
        if (Images != nullptr) {
            Images->RegisterChanges(&Link);
            Images->FreeNotification(this);
        }
    }

    TImageList* Images = nullptr;
    TChangeLink Link;
    std::vector<std::string> Log;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Images) {
            Log.push_back("Removed");
            SetImages(nullptr);
        }
    }
};

// A strip of Count cells of Size x Size, cell I filled with Colors[I].
std::unique_ptr<TBitmap> Strip(int Size, const std::vector<TColor>& Colors)
{
    auto B = std::make_unique<TBitmap>(Size * static_cast<int>(Colors.size()), Size);
    for (size_t I = 0; I < Colors.size(); ++I) {
        B->Canvas()->Brush()->SetColor(Colors[I]);
        B->Canvas()->FillRect(Bounds(static_cast<int>(I) * Size, 0, Size, Size));
    }
    return B;
}

}   // namespace

TEST(ImageList, ChangeLinkFiresOnAddDeleteClearAndSizeChange)
{
    TImageList List(8, 8);
    THolder Holder;
    Holder.SetImages(&List);
    const auto Bmp = Strip(8, {clRed, clLime, clBlue});
    EXPECT_EQ(List.Add(Bmp.get(), nullptr), 0);
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Add(Bmp.get(), nullptr), 3);
    List.Delete(0);
    List.BeginUpdate();
    List.Clear();
    List.Add(Bmp.get(), nullptr);
    List.EndUpdate();   // one report for the whole bracket
    List.SetWidth(16);  // the images no longer fit: cleared
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.Add(nullptr, nullptr), -1);
    EXPECT_THROW(List.Delete(0), EListError);
    EXPECT_EQ(Holder.Log, (std::vector<std::string>{"Change", "Change", "Change", "Change", "Change"}));

    Holder.SetImages(nullptr);
    List.Clear();
    EXPECT_EQ(Holder.Log.size(), 5u);
}

TEST(ImageList, DestroyingTheListNotifiesItsHolderWhichDropsItsLink)
{
    THolder Holder;
    auto List = std::make_unique<TImageList>(4, 4);
    Holder.SetImages(List.get());
    List.reset();
    EXPECT_EQ(Holder.Images, nullptr);
    EXPECT_EQ(Holder.Link.Sender(), nullptr);
    EXPECT_EQ(Holder.Log, std::vector<std::string>{"Removed"});

    // A link destroyed before its list unregisters itself.
    TImageList Other(4, 4);
    {
        TChangeLink Temp;
        Other.RegisterChanges(&Temp);
        EXPECT_EQ(Temp.Sender(), &Other);
    }
    const auto Bmp = Strip(4, {clRed});
    EXPECT_EQ(Other.Add(Bmp.get(), nullptr), 0);
}

TEST(ImageList, DrawHonoursMaskAndEnabledState)
{
    TImageList List(4, 4);
    const auto Img = Strip(4, {clRed, clBlue});
    // Mask: the left column of every image is transparent (white).
    TBitmap Mask(8, 4);
    Mask.Canvas()->Brush()->SetColor(clBlack);
    Mask.Canvas()->FillRect(Rect(0, 0, 8, 4));
    Mask.Canvas()->Brush()->SetColor(clWhite);
    Mask.Canvas()->FillRect(Rect(0, 0, 1, 4));
    Mask.Canvas()->FillRect(Rect(4, 0, 5, 4));
    ASSERT_EQ(List.Add(Img.get(), &Mask), 0);

    TBitmap Target(20, 6);
    Target.Canvas()->Brush()->SetColor(clWhite);
    Target.Canvas()->FillRect(Rect(0, 0, 20, 6));
    List.Draw(Target.Canvas(), 1, 1, 1, true);
    List.Draw(Target.Canvas(), 10, 1, 0, false);
    List.Draw(Target.Canvas(), 15, 1, 7, true);   // out of range: nothing

    struct TProbe {
        int X, Y;
        TColor Expected;
    };
    const std::vector<TProbe> Probes = {
        {1, 1, clWhite},   // masked column stays
        {2, 1, clBlue},    {4, 4, clBlue},
        {5, 1, clWhite},   // right of the image
        {15, 1, clWhite},  {16, 2, clWhite},
    };
    for (const TProbe& P : Probes)
        EXPECT_EQ(Target.Pixel(P.X, P.Y), P.Expected) << P.X << "," << P.Y;
    // The disabled red image is grey.
    const TColor G = Target.Pixel(11, 1);
    EXPECT_EQ(GetRValue(G), GetGValue(G));
    EXPECT_EQ(GetGValue(G), GetBValue(G));
    EXPECT_NE(G, clWhite);
    EXPECT_EQ(Target.Pixel(10, 1), clWhite);

    TBitmap Copy;
    EXPECT_TRUE(List.GetBitmap(1, &Copy));
    EXPECT_EQ(Copy.Width(), 4);
    EXPECT_EQ(Copy.Pixel(3, 3), clBlue);
    EXPECT_FALSE(List.GetBitmap(2, &Copy));
}

TEST(ImageList, AddMaskedMakesTheKeyColourTransparent)
{
    TImageList List(2, 2);
    TBitmap Img(2, 2);
    Img.Canvas()->Brush()->SetColor(clFuchsia);
    Img.Canvas()->FillRect(Rect(0, 0, 2, 2));
    Img.Canvas()->SetPixel(1, 0, clGreen);
    ASSERT_EQ(List.AddMasked(&Img, clFuchsia), 0);
    TBitmap Target(2, 2);
    Target.Canvas()->Brush()->SetColor(clYellow);
    Target.Canvas()->FillRect(Rect(0, 0, 2, 2));
    List.Draw(Target.Canvas(), 0, 0, 0);
    EXPECT_EQ(Target.Pixel(0, 0), clYellow);
    EXPECT_EQ(Target.Pixel(1, 0), clGreen);
}
