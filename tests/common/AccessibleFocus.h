// Records what a screen reader hears as the focused table cell: each focus
// event on a cell adds "row,col text" to *GHeard while GHeard is set. A test
// installs Hear with SetAccessibleEventObserver and points GHeard at its list.
#pragma once

#include <QAccessible>

#include <string>
#include <vector>

inline std::vector<std::string>* GHeard = nullptr;

inline void Hear(QAccessibleEvent* E)
{
    QAccessibleInterface* I = E->accessibleInterface();
    if (GHeard == nullptr || E->type() != QAccessible::Focus || I == nullptr || I->tableCellInterface() == nullptr)
        return;
    GHeard->push_back(std::to_string(I->tableCellInterface()->rowIndex()) + "," +
                      std::to_string(I->tableCellInterface()->columnIndex()) + " " +
                      I->text(QAccessible::Name).toStdString());
}
