#include "stockform/AvisosEstacion.h"
#include "stockform/BloqueoGrabacion.h"
#include "stockform/FrmMvStock_Grabacion.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"

namespace avisos {

namespace {

QString Lit(const QString &s)
{
    return QLatin1Char('\'') + dbtext::DoblaComillas(s) + QLatin1Char('\'');
}

// One statement; the connection's errors are left clear.
bool Corre(DB_Dll &db, const QString &sql)
{
    const bool bien = grabacion::Ejecuta(db, sql);
    db.gCnn().Errors().Clear();
    return bien;
}

bool HayTabla(DB_Dll &db)
{
    return !grabacion::Primero(db, QStringLiteral("SELECT COUNT(*) FROM TA_AVISO_ESTACION")).isNull();
}

} // namespace

bool Deja(DB_Dll &db, const QString &clave, const QString &empresa, const QString &texto)
{
    if (!HayTabla(db) &&
        !Corre(db, QStringLiteral("CREATE TABLE TA_AVISO_ESTACION (IdAviso int IDENTITY(1,1) PRIMARY KEY, "
                                  "Clave varchar(40), Fecha datetime, Empresa varchar(100), Texto text, "
                                  "Visto bit NOT NULL DEFAULT 0)")))
        return false;
    return Corre(db, QStringLiteral("INSERT INTO TA_AVISO_ESTACION (Clave, Fecha, Empresa, Texto, Visto) SELECT ") +
                         Lit(clave) + QLatin1Char(',') + QStringLiteral("GETDATE(),") + Lit(empresa) +
                         QLatin1Char(',') + Lit(texto) +
                         QStringLiteral(",0 WHERE NOT EXISTS (SELECT * FROM TA_AVISO_ESTACION WHERE Clave = ") +
                         Lit(clave) + QStringLiteral(")"));
}

QStringList TomaNoVistos(DB_Dll &db)
{
    if (!HayTabla(db) ||
        grabacion::Primero(db, QStringLiteral("SELECT COUNT(*) FROM TA_AVISO_ESTACION WHERE Visto = 0")).toInt() == 0)
        return {};
    QStringList textos, ids;
    // Read and marked under the database's lock: two stations opening at
    // once show each notice at one of them.
    grabacion::Bloqueo bloqueo(db);
    long nativo = 0;
    QString motivo;
    if (!bloqueo.Toma(nativo, motivo))
        return {};
    vb::TrySilently([&] {
        auto rs = db.gCnn().Execute(QStringLiteral("SELECT IdAviso, Empresa, Texto FROM TA_AVISO_ESTACION "
                                                   "WHERE Visto = 0 ORDER BY IdAviso"));
        while (rs && !rs->EOF_()) {
            ids << QString::number(rs->Value(QStringLiteral("IdAviso")).toLongLong());
            textos << QStringLiteral("Desde ") + vb::Trim(vb::CStr(rs->Value(QStringLiteral("Empresa")))) +
                          QStringLiteral(": ") + vb::CStr(rs->Value(QStringLiteral("Texto")));
            rs->MoveNext();
        }
    });
    db.gCnn().Errors().Clear();
    if (ids.isEmpty() || !Corre(db, QStringLiteral("UPDATE TA_AVISO_ESTACION SET Visto = 1 WHERE IdAviso IN (") +
                                        ids.join(QLatin1Char(',')) + QLatin1Char(')'))) {
        bloqueo.Deshace();
        return {};
    }
    if (bloqueo.Confirma().Cantidad != 0)
        return {};
    return textos;
}

} // namespace avisos
