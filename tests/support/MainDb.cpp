#include "MainDb.h"

#include "db/DB_Dll.h"
#include "vb/VbError.h"

namespace testsupport {

void ConectaBaseDatos(EmbeddedDb &db)
{
    DB_Dll &o = gBaseDatos();
    o.gServidor = db.Server();
    o.gDBName = db.Database();
    o.gUsuario = db.Database();
    o.gUserPassWord = db.Database();
    o.gConnString = db.ConnectionString();
    db.Open(o.gCnn());
    o.gOpenFlag = true;
    o.gEsAdmin = true;
}

QStringList FilasDe(ado::Connection &cnn, const QString &sql)
{
    QStringList out;
    auto rs = cnn.Execute(sql);
    while (!rs->EOF_()) {
        QStringList campos;
        for (int i = 0; i < rs->Fields().Count(); ++i) {
            const QVariant v = rs->Fields().Item(i).Value;
            campos << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << campos.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    return out;
}

QString RespuestaDe(ado::Connection &cnn, const QStringList &sqls)
{
    QStringList rows;
    try {
        for (const QString &sql : sqls)
            for (auto rs = cnn.Execute(sql); rs && rs->State() == ado::adStateOpen && !rs->EOF_(); rs->MoveNext()) {
                QStringList cells;
                for (int k = 0; k < rs->Fields().Count(); ++k) {
                    const QVariant v = rs->Fields().Item(k).Value;
                    cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                }
                rows << cells.join(QLatin1Char(','));
            }
    } catch (const vb::Error &) {
        long native = -1;
        for (const auto &e : cnn.Errors())
            native = native < 0 ? e.NativeError : native;
        cnn.Errors().Clear();
        return QStringLiteral("error %1").arg(native);
    }
    return rows.join(QLatin1Char('|'));
}

} // namespace testsupport
