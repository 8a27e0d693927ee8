// A PostgreSQL server for tests that need one: .ci/postgres.sh starts a
// throwaway server and exports GRID_PG_HOST, GRID_PG_PORT, GRID_PG_USER and
// GRID_PG_DB (also written to /tmp/gridlib-pg.env, or the file named by
// GRID_PG_ENV_FILE, read when the variables are unset). The helpers say why
// a test cannot run when there is no server, so that it skips with that.
// TPgServer is a server with an alias registered on it; its tables' sessions
// carry this process's name, so ending them ends no session of a test
// running beside.
#pragma once

#include "dataset/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The server's settings: the GRID_PG_* variables, or the lines of the
// environment file when they are not all set.
inline std::map<std::string, std::string> PgSettings()
{
    std::map<std::string, std::string> S;
    for (const char* K : {"GRID_PG_HOST", "GRID_PG_PORT", "GRID_PG_USER", "GRID_PG_DB"})
        if (const char* V = std::getenv(K)) S[K] = V;
    if (S.size() == 4) return S;
    S.clear();
    const char* EnvFile = std::getenv("GRID_PG_ENV_FILE");
    QFile F(EnvFile != nullptr ? EnvFile : "/tmp/gridlib-pg.env");
    if (!F.open(QIODevice::ReadOnly)) return S;
    for (const QByteArray& Line : F.readAll().split('\n')) {
        QByteArray L = Line.trimmed();
        if (L.startsWith("export ")) L = L.mid(7);
        const qsizetype Eq = L.indexOf('=');
        if (Eq > 0) S[L.left(Eq).toStdString()] = L.mid(Eq + 1).toStdString();
    }
    return S;
}

// The configured server as database parameters (QPSQL, a short connect
// timeout); false with Why set when the driver or the settings are missing.
inline bool PgParams(TDatabaseParams& P, std::string& Why)
{
    if (!QSqlDatabase::isDriverAvailable("QPSQL")) {
        Why = "Qt's PostgreSQL driver (QPSQL) is not installed";
        return false;
    }
    auto S = PgSettings();
    for (const char* K : {"GRID_PG_HOST", "GRID_PG_PORT", "GRID_PG_USER", "GRID_PG_DB"})
        if (S.count(K) == 0) {
            Why = "no PostgreSQL server configured: GRID_PG_HOST/PORT/USER/DB are unset (see .ci/postgres.sh)";
            return false;
        }
    P.DriverName = "QPSQL";
    P.HostName = S["GRID_PG_HOST"];
    P.Port = std::atoi(S["GRID_PG_PORT"].c_str());
    P.UserName = S["GRID_PG_USER"];
    P.DatabaseName = S["GRID_PG_DB"];
    P.ConnectOptions = "connect_timeout=3";
    return true;
}

// Opens the Qt connection Name on the server of P, for a test's own set-up
// and checks beside the tables under test; false with Why set when the
// server cannot be reached.
inline bool PgOpenAdmin(const QString& Name, const TDatabaseParams& P, std::string& Why)
{
    QSqlDatabase DB = QSqlDatabase::addDatabase("QPSQL", Name);
    DB.setHostName(QString::fromStdString(P.HostName));
    DB.setPort(P.Port);
    DB.setUserName(QString::fromStdString(P.UserName));
    DB.setDatabaseName(QString::fromStdString(P.DatabaseName));
    DB.setConnectOptions("connect_timeout=3");
    if (DB.open()) return true;
    Why = "PostgreSQL at " + P.HostName + ":" + std::to_string(P.Port) +
          " cannot be reached: " + DB.lastError().text().toStdString();
    return false;
}

// Runs Sql on the connection Name; a failure fails the test.
inline void PgExec(const QString& Name, const std::string& Sql)
{
    QSqlQuery Q(QSqlDatabase::database(Name, false));
    ASSERT_TRUE(Q.exec(QString::fromStdString(Sql))) << Sql << ": " << Q.lastError().text().toStdString();
}

// The first value Sql gives on the connection Name, or "<none>".
inline std::string PgScalar(const QString& Name, const std::string& Sql)
{
    QSqlQuery Q(QSqlDatabase::database(Name, false));
    if (!Q.exec(QString::fromStdString(Sql)) || !Q.next()) return "<none>";
    return Q.value(0).toString().toStdString();
}

class TPgServer {
public:
    // Tables dropped when the server object goes.
    std::vector<std::string> Tables;

    ~TPgServer()
    {
        if (QSqlDatabase::contains(Admin)) {
            {
                QSqlDatabase DB = QSqlDatabase::database(Admin, false);
                for (const std::string& T : Tables) QSqlQuery(DB).exec(QString::fromStdString("DROP TABLE IF EXISTS \"" + T + "\""));
                DB.close();
            }
            QSqlDatabase::removeDatabase(Admin);
        }
        if (Started) UnregisterDatabaseAlias(AliasName);
    }

    bool Start(std::string& Why)
    {
        TDatabaseParams P;
        if (!PgParams(P, Why) || !PgOpenAdmin(Admin, P, Why)) return false;
        P.ConnectOptions += ";application_name=" + SessionName();
        RegisterDatabaseAlias(AliasName, P);
        Started = true;
        return true;
    }

    const std::string& Alias() const { return AliasName; }

    void Exec(const std::string& Sql) { PgExec(Admin, Sql); }

    std::string Scalar(const std::string& Sql) { return PgScalar(Admin, Sql); }

    // Ends the sessions of the tables opened on Alias (the server drops them).
    void EndTableSessions()
    {
        Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + SessionName() + "'");
    }

    static std::string SessionName() { return "gridtest-edit-" + std::to_string(QCoreApplication::applicationPid()); }

private:
    const QString Admin = "test-pg-edit-admin";
    const std::string AliasName = "PGEDIT";
    bool Started = false;
};
