// Database names and where their files are.
#include "ado/AdoSqlite.h"
#include "vb/App.h"

#include <QDir>

namespace ado::sqlite {

QString ServerFolder(const QString &server)
{
    QString root = qEnvironmentVariable("PANOL_DATOS");
    if (root.isEmpty())
        root = app::DataFolder() + QStringLiteral("/datos");
    const QString s = server.trimmed();
    const QString sub = s.size() > 9 ? s.mid(9) : QString();
    if (sub.isEmpty())
        return root;
    QDir dir(root);
    if (!dir.exists(sub)) {
        const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &e : entries)
            if (e.compare(sub, Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
    }
    return dir.filePath(sub);
}

bool IsPlainDatabaseName(const QString &server, const QString &db)
{
    // A line break or another control character in a file name only hides it.
    const auto unnameable = [](const QString &s) {
        for (const QChar c : s)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return true;
        return false;
    };
    const QString name = db.trimmed();
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.startsWith(QLatin1Char('.')) && !server.contains(QLatin1Char('/')) && !server.contains(QLatin1Char('\\'))
           && !server.contains(QLatin1String("..")) && !unnameable(name) && !unnameable(server);
}

QString DatabaseFile(const QString &server, const QString &db)
{
    QDir dir(ServerFolder(server));
    const QString name = db.trimmed() + QStringLiteral(".sqlite");
    if (!dir.exists(name)) {
        const QStringList entries = dir.entryList({QStringLiteral("*.sqlite")}, QDir::Files);
        for (const QString &e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
    }
    return dir.filePath(name);
}

} // namespace ado::sqlite
