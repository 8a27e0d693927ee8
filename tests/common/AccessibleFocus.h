// Records what a screen reader hears as the focused table cell: each focus
// event on a cell adds "row,col text" to *GHeard while GHeard is set. A test
// installs Hear with SetAccessibleEventObserver and points GHeard at its list.
//
// Readers keep what they were told of an object and read it again only when
// told it changed. TCachingReader does the same: a cell's name is read the
// first time the cell is heard and kept; a name change drops it, a table
// model change drops the names of that table's cells in the rows it covers.
// A cell whose contents changed under the same object, without a word to
// the reader, is heard with its old text.
#pragma once

#include <QAccessible>

#include <map>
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

class TCachingReader {
public:
    std::vector<std::string> Heard;

    void Event(QAccessibleEvent* E)
    {
        QAccessibleInterface* I = E->accessibleInterface();
        if (I == nullptr) return;
        if (E->type() == QAccessible::NameChanged) {
            FKept.erase(QAccessible::uniqueId(I));
        } else if (E->type() == QAccessible::TableModelChanged) {
            auto* M = static_cast<QAccessibleTableModelChangeEvent*>(E);
            const bool All = M->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset;
            for (auto It = FKept.begin(); It != FKept.end();) {
                const bool Drop = It->second.Table == I && (All || (It->second.Row >= M->firstRow() && It->second.Row <= M->lastRow()));
                It = Drop ? FKept.erase(It) : std::next(It);
            }
        } else if (E->type() == QAccessible::Focus && I->tableCellInterface() != nullptr) {
            QAccessibleTableCellInterface* C = I->tableCellInterface();
            const QAccessible::Id Id = QAccessible::uniqueId(I);
            auto It = FKept.find(Id);
            if (It == FKept.end())
                It = FKept.emplace(Id, TKept{C->table(), C->rowIndex(), I->text(QAccessible::Name).toStdString()}).first;
            Heard.push_back(std::to_string(C->rowIndex()) + "," + std::to_string(C->columnIndex()) + " " + It->second.Name);
        }
    }

private:
    struct TKept {
        QAccessibleInterface* Table;
        int Row;
        std::string Name;
    };
    std::map<QAccessible::Id, TKept> FKept;
};

inline TCachingReader* GReader = nullptr;

inline void ReaderHears(QAccessibleEvent* E)
{
    if (GReader != nullptr) GReader->Event(E);
}
