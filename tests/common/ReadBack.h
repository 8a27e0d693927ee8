// What another program reading an SQLite file would see: the first value of
// a query through a connection of its own, opened and closed for it, so that
// nothing the tables under test hold (an open transaction, a cache) answers.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <string>

// The first value of Sql on File, or "<none>".
inline std::string ReadBack(const QString& File, const std::string& Sql)
{
    std::string Result = "<none>";
    {
        QSqlDatabase DB = QSqlDatabase::addDatabase("QSQLITE", "test-readback");
        DB.setDatabaseName(File);
        if (DB.open()) {
            QSqlQuery Q(DB);
            if (Q.exec(QString::fromStdString(Sql)) && Q.next()) Result = Q.value(0).toString().toStdString();
        }
    }
    QSqlDatabase::removeDatabase("test-readback");
    return Result;
}
