#pragma once
// A fresh embedded database for a test: a temporary data folder (PANOL_DATOS
// points to it while the object lives), a database built from schema/ (and
// schema/demo/ when asked), plus the test's own SQL (plain SQLite: tables and
// rows the test needs). Use:
//
//     testsupport::EmbeddedDb db({.extraSql = "CREATE TABLE T (A varchar(10) COLLATE SUITE);"});
//     ado::Connection cnn;
//     db.Open(cnn);                       // or cnn.Open(db.ConnectionString())
#include "ado/ado.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class EmbeddedDb {
public:
    struct Options {
        bool demo = false;
        QString extraSql;                  // plain SQLite run after the schema
        QString database = QStringLiteral("PANOL");
        QString server = QStringLiteral("EMBEBIDO");
    };

    EmbeddedDb();
    explicit EmbeddedDb(const Options &options);
    explicit EmbeddedDb(const QString &extraSql, bool demo = false);
    ~EmbeddedDb();
    EmbeddedDb(const EmbeddedDb &) = delete;
    EmbeddedDb &operator=(const EmbeddedDb &) = delete;

    // "Provider=SQLOLEDB;Server=EMBEBIDO;Database=X;UId=X;Pwd=X;"
    QString ConnectionString() const;
    static QString ConnectionStringFor(const QString &server, const QString &database);
    QString Server() const { return options_.server; }
    QString Database() const { return options_.database; }
    QString DataFolder() const { return dir_.path(); }
    QString FilePath() const;

    void Open(ado::Connection &cnn) const;
    std::unique_ptr<ado::Connection> Open() const;

    // Another database on a server of the same data folder (three-part names,
    // statistics database, "EMBEBIDO.NAME" servers).
    void CreateDatabase(const QString &server, const QString &database, const QString &extraSql = QString(),
                        bool demo = false) const;

private:
    Options options_;
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace testsupport
