// SQL Server's numbers and words for what the engine reports.
#include "ado/sqlite/Engine.h"

#include <QRegularExpression>

namespace ado::sqlite {

Failure SqliteEngine::mapCompileError(const QString &msg) const
{
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression near(QStringLiteral("^near \"(.*)\": syntax error$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("^unrecognized token: \"(.*)\"$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ambiguous(QStringLiteral("^ambiguous column name: (.+)$"));
    static const QRegularExpression noFunc(QStringLiteral("^no such function: (.+)$"));
    static const QRegularExpression values(QStringLiteral("(has \\d+ columns but \\d+ values were supplied|\\d+ values for \\d+ columns)"));
    static const QRegularExpression marker(QStringLiteral("^(\\d+)\\|(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch m;
    if ((m = marker.match(msg)).hasMatch())
        return {m.captured(1).toLong(), m.captured(2), QStringLiteral("42000"), false};
    if ((m = noTable.match(msg)).hasMatch())
        return {208, QStringLiteral("Invalid object name '%1'.").arg(m.captured(1)), QStringLiteral("42S02"), false};
    if ((m = noColumn.match(msg)).hasMatch()) {
        QString c = m.captured(1);
        c = c.mid(c.lastIndexOf(QLatin1Char('.')) + 1);
        return {207, QStringLiteral("Invalid column name '%1'.").arg(c), QStringLiteral("42S22"), false};
    }
    if ((m = near.match(msg)).hasMatch())
        return {102, QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1)), QStringLiteral("42000"), false};
    if ((m = token.match(msg)).hasMatch()) {
        const QString t = m.captured(1);
        if (t.startsWith(QLatin1Char('\'')))
            return {105, QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(t.mid(1)), QStringLiteral("42000"), false};
        return {102, QStringLiteral("Incorrect syntax near '%1'.").arg(t), QStringLiteral("42000"), false};
    }
    if ((m = ambiguous.match(msg)).hasMatch())
        return {209, QStringLiteral("Ambiguous column name '%1'.").arg(m.captured(1)), QStringLiteral("42000"), false};
    if ((m = noFunc.match(msg)).hasMatch())
        return {195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(m.captured(1)), QStringLiteral("42000"), false};
    static const QRegularExpression noObject(QStringLiteral("^no such (view|index|trigger): (.+)$"));
    if ((m = noObject.match(msg)).hasMatch())
        return {3701, QStringLiteral("Cannot drop the %1 '%2', because it does not exist or you do not have permission.")
                          .arg(m.captured(1), m.captured(2)), QStringLiteral("42S02"), false};
    static const QRegularExpression exists(QStringLiteral("^(table|index|view|trigger) (.+) already exists$"));
    if ((m = exists.match(msg)).hasMatch())
        return {2714, QStringLiteral("There is already an object named '%1' in the database.").arg(m.captured(2)), QStringLiteral("42S01"), false};
    if (values.match(msg).hasMatch())
        return {213, QStringLiteral("Column name or number of supplied values does not match table definition."), QStringLiteral("21S01"), false};
    if (msg.contains(QLatin1String("incomplete input")))
        return {102, QStringLiteral("Incorrect syntax near the end of the statement."), QStringLiteral("42000"), false};
    return {102, QStringLiteral("Incorrect syntax: %1").arg(msg), QStringLiteral("42000"), false};
}

Failure SqliteEngine::mapRunError(int rc, const QString &msg, const QString &sql) const
{
    static const QRegularExpression marker(QStringLiteral("^(\\d+)\\|(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const QString verb = FirstWord(sql);
    const QString stmtVerb = (verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE")) ? verb : QStringLiteral("INSERT");
    QRegularExpressionMatch m = marker.match(msg);
    if (m.hasMatch()) {
        const long native = m.captured(1).toLong();
        // Widths, overflows and a subquery's second row end the statement
        // only; conversions end the batch, as on the server.
        const bool statementOnly = native == 8152 || native == 2628 || native == 2627 || native == 2601 || native == 547 || native == 515
            || native == 8134 || native == 8115 || native == 517 || native == 535 || native == 220 || native == 512;
        return {native, m.captured(2), native == 8152 ? QStringLiteral("22001") : QStringLiteral("22007"), statementOnly};
    }
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: {
        QString table = msg.section(QLatin1String(": "), 1).section(QLatin1Char('.'), 0, 0).trimmed();
        const bool pk = rc == SQLITE_CONSTRAINT_PRIMARYKEY;
        if (!pk) {
            // A unique index made with CREATE UNIQUE INDEX is 2601 on the server, a constraint 2627.
            QStringList cols;
            for (const QString &part : msg.section(QLatin1String(": "), 1).split(QLatin1Char(',')))
                cols << part.section(QLatin1Char('.'), 1).trimmed().toLower();
            tsql::KeyNote note = tsql::KeyNote::Index;
            const QString index = createdUniqueIndex(table, cols, &note);
            if (!index.isEmpty())
                return DuplicateKey(note, table, index);
        }
        return {2627,
                QStringLiteral("Violation of %1 constraint '%2_%3'. Cannot insert duplicate key in object 'dbo.%3'.")
                    .arg(pk ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"), pk ? QStringLiteral("PK") : QStringLiteral("UQ"), table),
                QStringLiteral("23000"), true};
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        const QString qualified = msg.section(QLatin1String(": "), 1).trimmed();
        const QString table = qualified.section(QLatin1Char('.'), 0, 0);
        const QString column = qualified.section(QLatin1Char('.'), 1);
        return {515,
                QStringLiteral("Cannot insert the value NULL into column '%1', table '%2.dbo.%3'; column does not allow nulls. %4 fails.")
                    .arg(column, database_, table, stmtVerb),
                QStringLiteral("23000"), true};
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return {547,
                QStringLiteral("The %1 statement conflicted with the FOREIGN KEY constraint. The conflict occurred in database \"%2\".")
                    .arg(stmtVerb, database_),
                QStringLiteral("23000"), true};
    case SQLITE_CONSTRAINT_CHECK:
        return {547,
                QStringLiteral("The %1 statement conflicted with the CHECK constraint \"%2\". The conflict occurred in database \"%3\".")
                    .arg(stmtVerb, msg.section(QLatin1String(": "), 1).trimmed(), database_),
                QStringLiteral("23000"), true};
    case SQLITE_MISMATCH:
        return {245, QStringLiteral("Conversion failed when converting the varchar value to data type int."), QStringLiteral("22018"), false};
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_BUSY_TIMEOUT:
    case SQLITE_LOCKED:
    case SQLITE_LOCKED_SHAREDCACHE:
        return {1222, QStringLiteral("Lock request time out period exceeded."), QStringLiteral("HYT00"), false};
    default:
        break;
    }
    if ((rc & 0xFF) == SQLITE_CONSTRAINT)
        return {547, QStringLiteral("The %1 statement conflicted with a constraint: %2").arg(stmtVerb, msg), QStringLiteral("23000"), true};
    if ((rc & 0xFF) == SQLITE_ERROR) {
        Failure f = mapCompileError(msg);
        return f;
    }
    return mapEngineError(rc, msg);
}

Failure SqliteEngine::mapEngineError(int rc, const QString &msg) const
{
    // The file, the disk or the memory failed, not the statement: the server's
    // number of each kind, with the engine's words. Never a lost link (a local
    // file does not lose its link) and never a syntax error.
    switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {824, QStringLiteral("The file of database '%1' is damaged: %2.").arg(database_, msg), QStringLiteral("HY000"), false};
    case SQLITE_IOERR:
        return {823, QStringLiteral("The operating system returned an error reading or writing the file of database '%1': %2.").arg(database_, msg),
                QStringLiteral("HY000"), false};
    case SQLITE_FULL:
        return {1105, QStringLiteral("Could not allocate space in database '%1' because the disk is full: %2.").arg(database_, msg),
                QStringLiteral("HY000"), false};
    case SQLITE_READONLY:
        if (readOnly_ == ReadOnlyCause::FullDisk)
            return {1105, QStringLiteral("Could not allocate space in database '%1' because the disk is full: it was opened "
                                         "read-only. Make room on the disk and open it again.").arg(database_),
                    QStringLiteral("HY000"), false};
        if (readOnly_ == ReadOnlyCause::NoWriteRight)
            return {3906, QStringLiteral("Failed to update database \"%1\" because the database is read-only: this station "
                                         "may only read its file, and opened it read-only.").arg(database_),
                    QStringLiteral("25006"), false};
        if (readOnly_ == ReadOnlyCause::WriterBusy)
            return {3906, QStringLiteral("Failed to update database \"%1\" because the database is read-only: another "
                                         "station held its writing past the wait of the upgrade its opening had to make, "
                                         "so it was opened read-only. Open it again to write.").arg(database_),
                    QStringLiteral("25006"), false};
        return {3906, QStringLiteral("Failed to update database \"%1\" because the database is read-only: %2.").arg(database_, msg),
                QStringLiteral("25006"), false};
    case SQLITE_CANTOPEN:
        return {5120, QStringLiteral("Unable to open the physical file of database '%1': %2.").arg(database_, msg), QStringLiteral("HY000"), false};
    case SQLITE_NOMEM:
        return {701, QStringLiteral("There is insufficient system memory to run this query."), QStringLiteral("HY001"), false};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {1222, QStringLiteral("Lock request time out period exceeded."), QStringLiteral("HYT00"), false};
    default:
        return {0, msg, QStringLiteral("HY000"), false};
    }
}

Failure DuplicateKey(tsql::KeyNote note, const QString &table, const QString &name)
{
    if (note == tsql::KeyNote::Index)
        return {2601, QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with unique index '%2'.").arg(table, name),
                QStringLiteral("23000"), true};
    return {2627,
            QStringLiteral("Violation of %1 constraint '%2'. Cannot insert duplicate key in object 'dbo.%3'.")
                .arg(note == tsql::KeyNote::Primary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"), name, table),
            QStringLiteral("23000"), true};
}

QString SqliteEngine::createdUniqueIndex(const QString &table, const QStringList &cols, tsql::KeyNote *note) const
{
    auto rows = [this](const QString &sql) {
        std::vector<std::vector<QString>> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<QString> r;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    r.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
                out.push_back(r);
            }
        sqlite3_finalize(st);
        return out;
    };
    const QString quoted = quoteName(table);
    for (const auto &ix : rows(QStringLiteral("PRAGMA index_list(%1)").arg(quoted))) {
        // seq, name, unique, origin, partial
        if (ix.size() < 4 || ix[2] != QLatin1String("1") || ix[3] != QLatin1String("c"))
            continue;
        QStringList ixCols;
        for (const auto &c : rows(QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(ix[1]))))
            if (c.size() >= 3)
                ixCols << c[2].toLower();
        QStringList a = ixCols, b = cols;
        a.sort();
        b.sort();
        if (a != b)
            continue;
        if (note) {
            sqlite3_stmt *st = nullptr;
            *note = tsql::KeyNote::Index;
            if (sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1", -1, &st, nullptr) == SQLITE_OK) {
                const QByteArray n = ix[1].toUtf8();
                sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                    *note = tsql::NoteOfKey(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
            }
            sqlite3_finalize(st);
        }
        return ix[1];
    }
    return QString();
}

} // namespace ado::sqlite
