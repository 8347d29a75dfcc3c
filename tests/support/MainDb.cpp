#include "MainDb.h"

#include "db/DB_Dll.h"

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

} // namespace testsupport
