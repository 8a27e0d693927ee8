// Real key events for the editing tests: a press and a release sent to the
// window with the keyboard focus, where the window system would deliver
// them. The release goes to whichever window has the focus after the press,
// since the press may move it (Return opening an editor, Escape leaving one).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// The window with the keyboard focus, where a real key goes.
inline QWidget* FocusWindow()
{
    return QApplication::focusWidget();
}

// A real key press and release at the focused window; characters come from
// Text. Nothing is sent when no window has the focus.
inline void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = QString())
{
    QWidget* W = FocusWindow();
    if (W == nullptr) return;
    QKeyEvent P(QEvent::KeyPress, QtKey, Mods, Text);
    QApplication::sendEvent(W, &P);
    if (QWidget* W2 = FocusWindow()) {
        QKeyEvent R(QEvent::KeyRelease, QtKey, Mods, Text);
        QApplication::sendEvent(W2, &R);
    }
}

// A real key press and release, both at Target, and then whatever they
// posted.
inline void KeyAt(QWidget* Target, int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                  const QString& Text = QString())
{
    QKeyEvent Press(QEvent::KeyPress, QtKey, Mods, Text);
    QApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, QtKey, Mods, Text);
    QApplication::sendEvent(Target, &Release);
    QApplication::processEvents();
}
