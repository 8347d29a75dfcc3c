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
// then "error NATIVE: DESCRIPTION" per provider error.
// Exit status: 0 when the batch ran without errors (an empty result included),
// 1 when it reported errors, 2 when it could not run: a wrong command line, a
// batch file that cannot be read (not a regular file, larger than the cap), a
// connection that does not open, or a database file gone while the batch ran.
// A batch file is UTF-8, or Windows-1252 as the suite's own files are; a
// line GO alone ends a batch, as the server's tools read a script.
#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/Schema.h"
#include "ado/tsql/Tsql.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "ado/ado.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

namespace {

constexpr int kOk = 0;
constexpr int kErrors = 1;
constexpr int kCannotRun = 2;

// The largest batch taken: far above any script of the program or the suite
// (100,000 INSERTs are about 20 MB), far below what would exhaust memory.
constexpr qint64 kMaxBatch = 256LL * 1024 * 1024;

// Reads the whole batch from an open device, at most kMaxBatch bytes.
std::optional<QByteArray> ReadBatch(QFile &f)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const qint64 n = f.read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (bytes.size() + n > kMaxBatch)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

// The embedded database file a connection string names, when it names one.
QString EmbeddedFile(const QString &connection)
{
    const auto info = ado::ConnectionInfo::Parse(connection);
    if (!info.isEmbedded() || !ado::sqlite::IsPlainDatabaseName(info.server, info.database))
        return QString();
    return ado::EmbeddedDatabasePath(info.server, info.database);
}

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
    return kCannotRun;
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
            return kCannotRun;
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
        // A name that is a path, or one a plain connection string cannot carry
        // or a shell would expand, is a refused command line.
        if (!ado::sqlite::IsPlainDatabaseName(args[1], args[2])) {
            err << "Invalid database name \"" << args[2] << "\" of server \"" << args[1]
                << "\": a database is a name, not a path." << Qt::endl;
            return kCannotRun;
        }
        if (args[2].contains(QLatin1Char(';')) || args[2].contains(QLatin1Char('*'))) {
            err << "Invalid database name \"" << args[2] << "\": a database is a plain name (no \";\" or \"*\")." << Qt::endl;
            return kCannotRun;
        }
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
    std::optional<QByteArray> batch;
    if (args.size() == 2) {
        // Only a file that ends: never a device (/dev/zero), a pipe or a folder.
        const QFileInfo info(args[1]);
        if (!info.isFile()) {
            err << "cannot read " << args[1] << ": not a regular file" << Qt::endl;
            return kCannotRun;
        }
        if (info.size() > kMaxBatch) {
            err << "cannot read " << args[1] << ": a batch is at most " << kMaxBatch / (1024 * 1024) << " MB" << Qt::endl;
            return kCannotRun;
        }
        QFile f(args[1]);
        if (!f.open(QIODevice::ReadOnly)) {
            err << "cannot read " << args[1] << Qt::endl;
            return kCannotRun;
        }
        batch = ReadBatch(f);
        if (!batch) {
            err << "cannot read " << args[1] << ": a batch is at most " << kMaxBatch / (1024 * 1024) << " MB" << Qt::endl;
            return kCannotRun;
        }
    } else {
        QFile f;
        if (!f.open(stdin, QIODevice::ReadOnly))
            return kCannotRun;
        batch = ReadBatch(f);
        if (!batch) {
            err << "cannot read the standard input: a batch is at most " << kMaxBatch / (1024 * 1024) << " MB" << Qt::endl;
            return kCannotRun;
        }
    }
    const QString sql = win1252::DecodeText(*batch);
    batch.reset();

    ado::Connection cnn;
    cnn.CursorLocation = ado::adUseClient;
    try {
        cnn.Open(args[0]);
    } catch (const vb::Error &) {
    }
    const bool opened = cnn.State() == ado::adStateOpen;
    // A site's script is written for the server: a function only the engine
    // knows is refused as the server refuses it, not run.
    if (opened && cnn.engine())
        cnn.engine()->serverFunctionsOnly();
    const QString file = opened ? EmbeddedFile(args[0]) : QString();
    // The file's identity, to tell when it was removed or replaced.
    const auto identity = file.isEmpty() ? std::nullopt : ado::sqlite::FileIdentity(file);
    bool gone = false;
    bool failed = false;
    // Each batch between GO lines runs in a call of its own, as the server's
    // tools send it: an error that ends one batch leaves the next to run.
    auto run = [&](const QString &text) {
        cnn.Errors().Clear();
        try {
            const auto sets = cnn.ExecuteAll(text);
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
        } catch (const vb::Error &e) {
            // The provider's errors are in the collection already; anything else is added.
            if (cnn.Errors().Count() == 0)
                cnn.Errors().Add(ado::ProviderError(e.Number, e.Description));
        } catch (const std::bad_alloc &) {
            cnn.Errors().Add(ado::ProviderError(701, QStringLiteral("There is insufficient system memory to run this query.")));
        }
        for (const auto &e : cnn.Errors())
            out << "error " << e.NativeError << ": " << e.Description << '\n';
        failed = failed || cnn.Errors().Count() > 0;
        cnn.Errors().Clear();
    };
    if (opened) {
        const std::vector<tsql::ScriptBatch> batches = tsql::SplitScript(sql);
        if (batches.size() == 1) {
            run(sql);  // no GO line: the whole text, as it came
        } else {
            for (const tsql::ScriptBatch &b : batches) {
                const QString text = sql.mid(b.pos, b.len);
                if (!text.trimmed().isEmpty())
                    for (int i = 0; i < b.times; ++i)
                        run(text);
            }
        }
    }
    // What the engine wrote to a file removed (or replaced) meanwhile is lost
    // with it: the batch did not run on the database, whatever it reported.
    if (identity && ado::sqlite::FileIdentity(file) != identity) {
        gone = true;
        cnn.Errors().Add(ado::ProviderError(
            5120, QStringLiteral("The file of the database was removed while the batch ran: %1").arg(file)));
    }
    for (const auto &e : cnn.Errors())
        out << "error " << e.NativeError << ": " << e.Description << '\n';
    out.flush();
    if (!opened || gone)
        return kCannotRun;
    return failed || cnn.Errors().Count() ? kErrors : kOk;
}
