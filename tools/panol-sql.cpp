// panol-sql: the database tool.
//   panol-sql --create SERVER DB [--demo]   creates an embedded database from schema/
//   panol-sql --check SERVER DB             checks an embedded database's file (the
//                                           engine's integrity check, with the program's
//                                           collations): prints "ok" or what is wrong
//   panol-sql "CONNECTION STRING" [FILE]    runs the batch in FILE (or standard input)
//                                           in one call and prints its result sets
//   panol-sql --help                        prints the usage
// Output: per result set a line of column names, then one line per row, values
// separated by TAB (NULL, dates yyyy-mm-dd hh:mm:ss, "." as decimal point);
// then "error NATIVE: DESCRIPTION" per provider error. Exit status 1 when there
// were errors.
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"
#include "ado/ado.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>

namespace {

QString Number(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    QString s = QString::number(d, 'f', 10);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString Text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    case QMetaType::Double:
    case QMetaType::Float:
        return Number(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        return v.toString();
    }
}

const char kUsage[] =
    "usage: panol-sql --create SERVER DB [--demo]   create an embedded database from schema/\n"
    "       panol-sql --check SERVER DB             check an embedded database file\n"
    "       panol-sql \"CONNECTION STRING\" [FILE]    run the batch in FILE (else standard input)\n"
    "       panol-sql --help\n"
    "example: panol-sql \"Provider=SQLOLEDB;Server=EMBEBIDO;Database=PANOL;UId=PANOL;Pwd=PANOL;\" consulta.sql\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BriscaNet2::RegistraCifradoEsquema();
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty())
        return Usage();
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    if (args[0] == QLatin1String("--check")) {
        if (args.size() != 3)
            return Usage();
        if (!ado::sqlite::IsPlainDatabaseName(args[1], args[2])) {
            err << "Invalid database name \"" << args[2] << "\": a database is a name, not a path." << Qt::endl;
            return 2;
        }
        const QString file = ado::EmbeddedDatabasePath(args[1], args[2]);
        const QStringList findings = ado::sqlite::IntegrityCheck(file);
        for (const QString &line : findings)
            out << line << '\n';
        out.flush();
        return findings == QStringList{QStringLiteral("ok")} ? 0 : 1;
    }

    if (args[0] == QLatin1String("--create")) {
        if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && args[3] != QLatin1String("--demo")))
            return Usage();
        try {
            ado::CreateEmbeddedDatabase(args[1], args[2], args.size() == 4);
        } catch (const vb::Error &e) {
            err << e.Description << Qt::endl;
            return 1;
        }
        out << ado::EmbeddedDatabasePath(args[1], args[2]) << Qt::endl;
        return 0;
    }

    // An unknown option is no connection string: never wait on standard input for it.
    if (args.size() > 2 || args[0].startsWith(QLatin1String("--")))
        return Usage();
    QString sql;
    if (args.size() == 2) {
        QFile f(args[1]);
        if (!f.open(QIODevice::ReadOnly)) {
            err << "cannot read " << args[1] << Qt::endl;
            return 2;
        }
        sql = QString::fromUtf8(f.readAll());
    } else {
        QFile f;
        if (!f.open(stdin, QIODevice::ReadOnly))
            return 2;
        sql = QString::fromUtf8(f.readAll());
    }

    ado::Connection cnn;
    cnn.CursorLocation = ado::adUseClient;
    try {
        cnn.Open(args[0]);
    } catch (const vb::Error &) {
    }
    if (cnn.State() == ado::adStateOpen) {
        cnn.Errors().Clear();
        const auto sets = cnn.ExecuteAll(sql);
        for (const auto &rs : sets) {
            QStringList names;
            for (const auto &f : rs->Fields().list())
                names << f.Name;
            out << names.join(QLatin1Char('\t')) << '\n';
            for (; !rs->EOF_(); rs->MoveNext()) {
                QStringList values;
                for (const auto &f : rs->Fields().list())
                    values << Text(f.Value);
                out << values.join(QLatin1Char('\t')) << '\n';
            }
        }
    }
    for (const auto &e : cnn.Errors())
        out << "error " << e.NativeError << ": " << e.Description << '\n';
    out.flush();
    return cnn.Errors().Count() ? 1 : 0;
}
