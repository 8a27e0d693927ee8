// Published properties of the toolkit's controls and image list. Kept apart
// from the registry itself so that a program that streams no controls does
// not link them.
#include "toolkit/Controls.h"
#include "toolkit/ImageList.h"
#include "toolkit/Menus.h"
#include "toolkit/Streaming.h"

void RegisterControlClasses()
{
    TStreamRegistry& R = StreamRegistry();
    // Bounds are always written: a control without them has no place.
    // Each concrete control class publishes its own choice of the rest.
    R.RegisterClass<TControl>("TControl", "TComponent")
        .Integer("Left", &TControl::Left, &TControl::SetLeft, 0)
        .NoDefault()
        .Integer("Top", &TControl::Top, &TControl::SetTop, 0)
        .NoDefault()
        .Integer("Width", &TControl::Width, &TControl::SetWidth, 0)
        .NoDefault()
        .Integer("Height", &TControl::Height, &TControl::SetHeight, 0)
        .NoDefault()
        .Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault)
        .Integer("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext, 0)
        .String("Hint", &TControl::Hint, &TControl::SetHint)
        // A control nests in the description of its parent.
        .ContainerOf([](const TComponent* C) -> TComponent* { return static_cast<const TControl*>(C)->Parent(); });
    R.RegisterClass<TWinControl>("TWinControl", "TControl")
        .InsertChild([](TComponent* Container, TComponent* Child) {
            // Components that are no controls (an image list) have no parent.
            auto* Control = dynamic_cast<TControl*>(Child);
            if (Control != nullptr) Control->SetParent(static_cast<TWinControl*>(Container));
        });
    R.RegisterClass<TCustomControl>("TCustomControl", "TWinControl");
    // A pop-up menu is named in a description so that controls can refer to
    // it; its items are made by the program.
    R.RegisterClass<TPopupMenu>("TPopupMenu", "TComponent");
    R.RegisterClass<TImageList>("TImageList", "TComponent")
        .Color("BlendColor", &TImageList::BlendColor, &TImageList::SetBlendColor, clNone)
        .Integer("Height", &TImageList::Height, &TImageList::SetHeight, 16)
        .Integer("Width", &TImageList::Width, &TImageList::SetWidth, 16);
}

const std::vector<std::string>& AlignNames()
{
    static const std::vector<std::string> Names{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
    return Names;
}

const std::vector<std::string>& BorderStyleNames()
{
    static const std::vector<std::string> Names{"bsNone", "bsSingle"};
    return Names;
}
