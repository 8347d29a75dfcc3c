// Values an INSERT ... SELECT * stores: each column of the star as its own
// reference would be stored (a staging table's date text read by the
// session's DATEFORMAT, not by the engine's stored-date reader).
#include "ado/tsql/TsqlGen.h"

namespace tsql::gen {

std::optional<QString> Gen::storedStar(const Expr &star, const Scope &sc, const std::vector<const ColumnInfo *> &target, size_t at,
                                       size_t &columns)
{
    columns = 0;
    QStringList out;
    bool converted = false;
    for (const Src &src : sc.srcs) {
        if (!star.parts.isEmpty() && src.alias.compare(star.parts.last(), Qt::CaseInsensitive) != 0)
            continue;
        if (!src.cols || src.alias.isEmpty()) {
            columns = 0;
            return std::nullopt;
        }
        for (const ColumnInfo &c : *src.cols) {
            if (c.name.isEmpty()) {  // a derived table's unnamed column: no name to reach it by
                columns = 0;
                return std::nullopt;
            }
            Out v;
            v.s = ident(src.alias) + QLatin1Char('.') + ident(c.name);
            v.bare = true;
            v.ty = tyOf(c);
            v.col = &c;
            v.nk = kindOf(c.declType, &v.prec, &v.scale);
            v.guessed = c.guessed && v.ty == Ty::Text;
            const QString plain = v.s;
            if (at + columns < target.size())
                toColumn(v, target[at + columns]);
            converted = converted || v.s != plain;
            out << v.s;
            ++columns;
        }
    }
    if (!converted)
        return std::nullopt;
    return out.join(QLatin1String(", "));
}

} // namespace tsql::gen
