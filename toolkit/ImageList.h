// Image lists: a row of equally sized pictures, each with an optional mask,
// drawn by index. Controls that show the images hold the list by a raw pointer
// and attach a change link to hear about changes; the list is a component, so
// a holder that asks for free notification hears about its destruction too.
#pragma once

#include "toolkit/Classes.h"
#include "toolkit/Types.h"

#include <memory>
#include <vector>

class TBitmap;
class TCanvas;
class TImageList;
class QImage;

// One holder's subscription to a list's changes. The list does not own its
// links; a link unregisters itself when it is destroyed. A holder detaches a
// link through Sender() (if (auto* L = Link.Sender()) L->UnRegisterChanges(&Link)):
// a list that is being destroyed has already let go of its links, so Sender()
// is nullptr when the holder hears of the removal.
class TChangeLink : public TObject {
public:
    TChangeLink() = default;
    ~TChangeLink() override;
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;

    std::string ClassName() const override { return "TChangeLink"; }

    // The list this link is registered with (nullptr when none).
    TImageList* Sender() const { return FSender; }
    // Fires OnChange with the list as sender.
    virtual void Change();

    // Fired by Change with the list as sender.
    TNotifyEvent OnChange;

private:
    friend class TImageList;
    TImageList* FSender = nullptr;
};

// Images are stored as 32-bit pictures of Width x Height. Adding a bitmap
// cuts it into as many images as fit side by side (at least one when the
// bitmap is smaller). A mask marks the transparent pixels (white in the mask)
// that Draw leaves untouched; without a mask every pixel is drawn.
class TImageList : public TComponent {
public:
    // An empty list of 16 x 16 images, or of AWidth x AHeight (clamped to
    // 1 .. MaxSize).
    explicit TImageList(TComponent* AOwner);
    TImageList(int AWidth, int AHeight, TComponent* AOwner = nullptr);
    ~TImageList() override;

    std::string ClassName() const override { return "TImageList"; }

    // The size every image of the list has, in pixels.
    int Width() const { return FWidth; }
    // The height of every image.
    int Height() const { return FHeight; }
    // Changing the size clears the list (the images no longer fit). Values
    // are clamped to 1 .. MaxSize: every image is a picture of its own.
    static constexpr int MaxSize = 1024;
    // A new width; the list is cleared.
    void SetWidth(int Value);
    // A new height; the list is cleared.
    void SetHeight(int Value);
    // A new size; the list is cleared once.
    void SetSize(int AWidth, int AHeight);
    // The number of images.
    int Count() const { return static_cast<int>(FImages.size()); }
    // Colours that ImageList_DrawEx uses when asked for the list's defaults:
    // the background under transparent pixels (clNone: none) and the colour
    // a selected image is blended with (clNone: the system highlight).
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value) { FBkColor = Value; }
    // The colour a selected image is blended with by default.
    TColor BlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor Value) { FBlendColor = Value; }

    // Adds the images cut from Image (mask optional, same layout). Returns
    // the index of the first new image, -1 when Image is nullptr or empty.
    int Add(const TBitmap* Image, const TBitmap* Mask);
    // Adds the images of Image, making the pixels of MaskColor transparent.
    int AddMasked(const TBitmap* Image, TColor MaskColor);
    // Removes one image; EListError for an index out of range.
    void Delete(int Index);
    // Removes every image.
    void Clear();

    // Draws image Index with its top-left corner at (X, Y). A disabled image
    // is drawn greyed. An index out of range draws nothing.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;
    // Copies image Index into Image (resized to Width x Height); false when
    // the index is out of range.
    bool GetBitmap(int Index, TBitmap* Image) const;
    // The picture of image Index (nullptr out of range), for drawing code of
    // the toolkit.
    const QImage* ImageAt(int Index) const;

    // Attaches a link, which hears every change of the list from then on;
    // UnRegisterChanges detaches it. The list does not own its links.
    void RegisterChanges(TChangeLink* Value);
    // Detaches a link RegisterChanges attached.
    void UnRegisterChanges(TChangeLink* Value);
    // Holding back change reports: EndUpdate reports once when something
    // changed meanwhile.
    void BeginUpdate();
    // Ends holding back; the last EndUpdate reports a change made meanwhile.
    void EndUpdate();

    // Fired after every change of the list, as the links are.
    TNotifyEvent OnChange;

protected:
    // Tells every registered link and OnChange.
    virtual void Change();

private:
    struct TImage;
    int AddImages(const QImage& Image, const QImage* Mask);

    int FWidth = 16;
    int FHeight = 16;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
    std::vector<std::unique_ptr<TImage>> FImages;
    std::vector<TChangeLink*> FLinks;   // not owned
    int FUpdateCount = 0;
    bool FChanged = false;
};
