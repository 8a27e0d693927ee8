// The inspector's in-place editor.
#include "inspector/Inspector.h"

#include "toolkit/Font.h"
#include "toolkit/Graphics.h"

void TInspectorEdit::UpdateBounds(bool ScrollCaret)
{
    TGridEdit::UpdateBounds(ScrollCaret);
    // Square buttons, as high as the editor. The text area left of the
    // button depends on its width, so a changed width places it again.
    if (ButtonWidth() != Height()) {
        SetButtonWidth(Height());
        TGridEdit::UpdateBounds(false);
    }
}

void TInspectorEdit::UpdateColors()
{
    TGridEdit::UpdateColors();
    // The cell's font face, size and style, in the window's colours.
    SetColor(clWindow);
    Font()->SetColor(clBtnText);
}

void TInspectorEdit::Invalidate()
{
    TGridEdit::Invalidate();
    // The sunken strip around the editor repaints with it.
    if (Grid() != nullptr && Grid()->HandleAllocated()) Grid()->InvalidateFocus();
}
