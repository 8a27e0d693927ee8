// The Qt side of the toolkit's accessibility, for programs and tests that
// want to see what readers are told.
#pragma once

class QAccessibleEvent;

// Called with every event the toolkit hands to QAccessible::updateAccessibility,
// before Qt gets it. Qt passes events on only while a platform bridge is
// active (a reader runs on the desktop; never on the offscreen platform), so
// this is where a test sees what a reader would hear. Returns the previous
// observer; nullptr removes it.
using TAccessibleEventObserver = void (*)(QAccessibleEvent* Event);
TAccessibleEventObserver SetAccessibleEventObserver(TAccessibleEventObserver Observer);
