// What the catalog tells the translator of a table's keys.
#include "ado/sqlite/Catalog.h"
#include "ado/tsql/TsqlKeys.h"

#include <sqlite3.h>

namespace ado::sqlite {

bool SqliteCatalog::clustered(const QString &table) const
{
    const QByteArray sql = QStringLiteral("SELECT %1").arg(tsql::ClusteredCondition(QStringLiteral("?1"))).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray n = table.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != 0;
    sqlite3_finalize(st);
    return found;
}

} // namespace ado::sqlite
