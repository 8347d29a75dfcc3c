#include "platform/tsql/Tsql.h"

namespace tsql {

// First cut: the whole batch is one statement; later steps split and rewrite.
Batch Translate(const QString &batch, const Catalog &catalog)
{
    (void)catalog;
    Batch b;
    Statement s;
    s.original = batch;
    s.offset = 0;
    QString t = batch.trimmed();
    s.kind = t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ? Kind::Query : Kind::Modify;
    s.sqlite = t;
    if (!t.isEmpty())
        b.statements.push_back(s);
    return b;
}

} // namespace tsql
