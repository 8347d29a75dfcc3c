#include "EmbeddedDb.h"

#include "ado/Schema.h"

#include <stdexcept>

namespace testsupport {

EmbeddedDb::EmbeddedDb() : EmbeddedDb(Options()) {}

EmbeddedDb::EmbeddedDb(const QString &extraSql, bool demo)
    : EmbeddedDb([&] {
          Options o;
          o.extraSql = extraSql;
          o.demo = demo;
          return o;
      }())
{
}

EmbeddedDb::EmbeddedDb(const Options &options) : options_(options)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary data folder");
    hadPrevious_ = qEnvironmentVariableIsSet("PANOL_DATOS");
    previous_ = qgetenv("PANOL_DATOS");
    qputenv("PANOL_DATOS", dir_.path().toUtf8());
    if (!qEnvironmentVariableIsSet("PANOL_SCHEMA"))
        qputenv("PANOL_SCHEMA", QByteArray(PANOL_SCHEMA_DIR));
    ado::CreateEmbeddedDatabase(options_.server, options_.database, options_.demo, options_.extraSql);
}

EmbeddedDb::~EmbeddedDb()
{
    if (hadPrevious_)
        qputenv("PANOL_DATOS", previous_);
    else
        qunsetenv("PANOL_DATOS");
}

QString EmbeddedDb::ConnectionStringFor(const QString &server, const QString &database)
{
    const QString db = ado::ConnectionValue(database);
    return QStringLiteral("Provider=SQLOLEDB;Server=%1;Database=%2;UId=%2;Pwd=%2;").arg(ado::ConnectionValue(server), db);
}

QString EmbeddedDb::ConnectionString() const
{
    return ConnectionStringFor(options_.server, options_.database);
}

QString EmbeddedDb::FilePath() const
{
    return ado::EmbeddedDatabasePath(options_.server, options_.database);
}

void EmbeddedDb::Open(ado::Connection &cnn) const
{
    cnn.CursorLocation = ado::adUseClient;
    cnn.Open(ConnectionString());
}

std::unique_ptr<ado::Connection> EmbeddedDb::Open() const
{
    auto cnn = std::make_unique<ado::Connection>();
    Open(*cnn);
    return cnn;
}

void EmbeddedDb::CreateDatabase(const QString &server, const QString &database, const QString &extraSql, bool demo) const
{
    ado::CreateEmbeddedDatabase(server, database, demo, extraSql);
}

} // namespace testsupport
