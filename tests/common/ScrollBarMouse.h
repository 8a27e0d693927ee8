// Driving a window's system scroll bar as the user does: real mouse events
// sent to the Qt scroll bar, so that the bar's own mapping of clicks and drags
// to scroll actions is what runs. Each returns false when the bar is not
// shown.
#pragma once

#include "toolkit/ControlsQt.h"
#include "toolkit/ScrollBars.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdint>

enum TScrollBarPart : uint8_t { spLineUp = 0, spLineDown = 1, spPageUp = 2, spPageDown = 3 };

namespace ScrollBarMouse {

// The shown Qt bar of a window. A window's system bars are the only scroll
// bars among its direct children, one for each orientation (ScrollBars.cpp).
inline QScrollBar* ShownBar(HWND Wnd, int Bar)
{
    TWindowWidget* W = LiveWindow(Wnd);
    if (W == nullptr || (Bar != SB_HORZ && Bar != SB_VERT) || !IsScrollBarVisible(Wnd, Bar)) return nullptr;
    const Qt::Orientation Orientation = Bar == SB_VERT ? Qt::Vertical : Qt::Horizontal;
    for (QScrollBar* B : W->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (B->orientation() == Orientation) return B;
    return nullptr;
}

// The style's rectangle of a part of the bar, from the bar's own style
// option (QScrollBar::initStyleOption is protected).
struct TStyledBar : QScrollBar {
    static QRect PartRect(const QScrollBar* B, QStyle::SubControl Part)
    {
        QStyleOptionSlider Opt;
        (B->*(&TStyledBar::initStyleOption))(&Opt);
        return B->style()->subControlRect(QStyle::CC_ScrollBar, &Opt, Part, B);
    }
};

inline void SendMouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons)
{
    const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent E(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
}

} // namespace ScrollBarMouse

// Presses and releases the mouse on an arrow or on the groove beside the
// thumb.
inline bool ClickScrollBar(HWND Wnd, int Bar, TScrollBarPart Part)
{
    using namespace ScrollBarMouse;
    QScrollBar* B = ShownBar(Wnd, Bar);
    if (B == nullptr) return false;
    static constexpr QStyle::SubControl Parts[] = {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
                                                   QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage};
    const QRect R = TStyledBar::PartRect(B, Parts[Part]);
    if (R.isEmpty()) return false;
    QPointer<QScrollBar> Self(B);
    SendMouse(B, QEvent::MouseButtonPress, R.center(), Qt::LeftButton);
    if (!Self.isNull()) SendMouse(B, QEvent::MouseButtonRelease, R.center(), Qt::NoButton);
    return true;
}

// Presses the mouse on the thumb, moves it in Steps moves until the thumb
// stands where the bar's position TargetPos would put it, and releases it.
inline bool DragScrollBarThumb(HWND Wnd, int Bar, int TargetPos, int Steps = 4)
{
    using namespace ScrollBarMouse;
    QScrollBar* B = ShownBar(Wnd, Bar);
    if (B == nullptr) return false;
    const QRect Groove = TStyledBar::PartRect(B, QStyle::SC_ScrollBarGroove);
    const QRect Thumb = TStyledBar::PartRect(B, QStyle::SC_ScrollBarSlider);
    const bool Vertical = B->orientation() == Qt::Vertical;
    const int Span = Vertical ? Groove.height() - Thumb.height() : Groove.width() - Thumb.width();
    const int Offset = QStyle::sliderPositionFromValue(B->minimum(), B->maximum(), TargetPos, std::max(Span, 0));
    const QPoint From = Thumb.center();
    QPoint To = From;
    if (Vertical)
        To.setY(Groove.top() + Offset + Thumb.height() / 2);
    else
        To.setX(Groove.left() + Offset + Thumb.width() / 2);
    QPointer<QScrollBar> Self(B);
    SendMouse(B, QEvent::MouseButtonPress, From, Qt::LeftButton);
    Steps = std::max(Steps, 1);
    for (int I = 1; I <= Steps && !Self.isNull(); ++I) {
        const QPoint P = From + (To - From) * I / Steps;
        SendMouse(B, QEvent::MouseMove, P, Qt::LeftButton);
    }
    if (!Self.isNull()) SendMouse(B, QEvent::MouseButtonRelease, To, Qt::NoButton);
    return true;
}
