/*
 * Keeps the traces of copies pending in another company's database as rows of TA_COPIA_PENDIENTE.
 * Anota gives each trace a random key, writes them in one INSERT and returns the keys only if it
 * succeeded. Those keys then feed Borra, whose DELETE text the caller can run in its own
 * transaction, or SinPendientes, which runs it on the way out when the work did not commit. Lee
 * rebuilds the traces from whatever rows remain. SQL failures are not thrown from here: they show
 * as an empty key list or missing traces.
 */
#include "stockform/CopiasPendientes.h"
#include "stockform/BloqueoGrabacion.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QRandomGenerator>

namespace pendientes {

namespace {

// One statement on its own; false when the connection reported an error.
bool Corre(DB_Dll &db, const QString &sql, bool traza = true)
{
    QString texto = sql;
    if (traza)
        dbtext::Trace(texto);
    // Emptied first so that the count below speaks of this statement alone, and again afterwards
    // so that a failure here is not taken for one of the caller's.
    db.gCnn().Errors().Clear();
    vb::TrySilently([&] { db.gCnn().Execute(texto); });
    const bool bien = db.gCnn().Errors().Count() == 0;
    db.gCnn().Errors().Clear();
    return bien;
}

QString Lit(const QString &s)
{
    return QLatin1Char('\'') + dbtext::DoblaComillas(s) + QLatin1Char('\'');
}

// The copy's rows kept whole, each value with its type, so they are written
// back there as they were.
QString FilasComoTexto(const QList<QList<QPair<QString, QVariant>>> &filas)
{
    // No rows become an empty text, which FilasDelTexto turns back into no rows without decoding
    // anything.
    if (filas.isEmpty())
        return QString();
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // The same version must be set in FilasDelTexto, or stored text may not read back. Base64 then
    // turns the binary stream into plain ASCII that a text column can hold.
    s.setVersion(QDataStream::Qt_6_0);
    s << filas;
    return QString::fromLatin1(b.toBase64());
}

QList<QList<QPair<QString, QVariant>>> FilasDelTexto(const QString &texto)
{
    QList<QList<QPair<QString, QVariant>>> filas;
    if (texto.isEmpty())
        return filas;
    QDataStream s(QByteArray::fromBase64(texto.toLatin1()));
    s.setVersion(QDataStream::Qt_6_0);
    s >> filas;
    // A cut or damaged text may already have filled some rows; a partial copy is dropped whole.
    if (s.status() != QDataStream::Ok)
        filas.clear();
    return filas;
}

} // namespace

void Anota(DB_Dll &db, QList<Traza> &trazas, QStringList &claves)
{
    // Cleared before anything can fail, so an empty list on return means that no trace was
    // written.
    claves.clear();
    if (trazas.isEmpty())
        return;
    // Made here, outside any transaction, where the schema did not make it.
    if (grabacion::Primero(db, QStringLiteral("SELECT COUNT(*) FROM TA_COPIA_PENDIENTE")).isNull())
        Corre(db, QStringLiteral("CREATE TABLE TA_COPIA_PENDIENTE (Clave varchar(20) NOT NULL PRIMARY KEY, "
                                 "Empresa varchar(100), TC varchar(4), IdComprobante varchar(13), Marca bigint, "
                                 "Deposito varchar(10), Reactiva int NOT NULL DEFAULT 0, Borra text, Ids text, "
                                 "Filas text, Origen varchar(10), Alta int NOT NULL DEFAULT 0)"));
    // An earlier build's table gains what a finish here needs.
    else if (grabacion::Primero(db, QStringLiteral("SELECT COUNT(Origen) FROM TA_COPIA_PENDIENTE")).isNull())
        Corre(db, QStringLiteral("ALTER TABLE TA_COPIA_PENDIENTE ADD Origen varchar(10), Alta int NOT NULL DEFAULT 0"));
    // The new keys wait in `nuevas` and reach the caller only after the INSERT has succeeded.
    QStringList valores, nuevas;
    for (Traza &t : trazas) {
        // The mask drops the top bit: ffffffffffffffff becomes 7fffffffffffffff, at most 16 hex
        // digits, which fits varchar(20). A repeated key would break the primary key and fail the
        // whole INSERT.
        t.Clave = QString::number(QRandomGenerator::system()->generate64() & 0x7FFFFFFFFFFFFFFFull, 16);
        nuevas << t.Clave;
        // The values follow the column order of the INSERT below; a new column must be added in
        // both places and in Lee.
        valores << QLatin1Char('(') + Lit(t.Clave) + QLatin1Char(',') + Lit(t.Empresa) + QLatin1Char(',') +
                       Lit(t.TC) + QLatin1Char(',') + Lit(t.IdComprobante) + QLatin1Char(',') +
                       QString::number(t.Marca) + QLatin1Char(',') + Lit(t.Deposito) + QLatin1Char(',') +
                       (t.Reactiva ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(',') + Lit(t.Borra) +
                       QLatin1Char(',') + Lit(t.Ids.join(QLatin1Char(','))) + QLatin1Char(',') +
                       Lit(FilasComoTexto(t.Filas)) + QLatin1Char(',') + Lit(t.Origen) + QLatin1Char(',') +
                       (t.Alta ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(')');
    }
    // One statement: the save's traces stand together or not at all.
    if (Corre(db, QStringLiteral("INSERT INTO TA_COPIA_PENDIENTE (Clave, Empresa, TC, IdComprobante, Marca, Deposito, "
                                 "Reactiva, Borra, Ids, Filas, Origen, Alta) VALUES ") +
                      valores.join(QLatin1Char(','))))
        claves = nuevas;
}

QList<Traza> Lee(DB_Dll &db)
{
    QList<Traza> trazas;
    // An earlier build's table has no Origen nor Alta: its traces are read
    // without them.
    const bool nuevas = !grabacion::Primero(db, QStringLiteral("SELECT COUNT(Origen) FROM TA_COPIA_PENDIENTE")).isNull();
    vb::TrySilently([&] {
        auto rs = db.gCnn().Execute(QStringLiteral("SELECT Clave, Empresa, TC, IdComprobante, Marca, Deposito, "
                                                   "Reactiva, Borra, Ids, Filas") +
                                    (nuevas ? QStringLiteral(", Origen, Alta") : QString()) +
                                    QStringLiteral(" FROM TA_COPIA_PENDIENTE ORDER BY Clave"));
        while (rs && !rs->EOF_()) {
            const auto texto = [&](const char *campo) { return vb::Trim(vb::CStr(rs->Value(QLatin1String(campo)))); };
            Traza t;
            t.Clave = texto("Clave");
            t.Empresa = texto("Empresa");
            t.TC = texto("TC");
            t.IdComprobante = texto("IdComprobante");
            t.Marca = rs->Value(QStringLiteral("Marca")).toLongLong();
            t.Deposito = texto("Deposito");
            t.Reactiva = rs->Value(QStringLiteral("Reactiva")).toInt() != 0;
            t.Borra = vb::CStr(rs->Value(QStringLiteral("Borra")));
            // Ids 12 and 15 are stored as "12,15". Skipping empty parts makes an empty column an
            // empty list, not a list holding one empty id.
            t.Ids = texto("Ids").split(QLatin1Char(','), Qt::SkipEmptyParts);
            t.Filas = FilasDelTexto(texto("Filas"));
            // Without these columns the trace keeps its defaults, an empty Origen and Alta false.
            if (nuevas) {
                t.Origen = texto("Origen");
                t.Alta = rs->Value(QStringLiteral("Alta")).toInt() != 0;
            }
            trazas << t;
            rs->MoveNext();
        }
    });
    // An absent table leaves an error behind, which must not reach the caller's next check.
    db.gCnn().Errors().Clear();
    return trazas;
}

QString Borra(const QStringList &claves)
{
    QStringList lista;
    for (const QString &c : claves)
        lista << Lit(c);
    // Needs at least one key, since an empty IN () is not valid SQL; the destructor below tests
    // for that first.
    return QStringLiteral("DELETE FROM TA_COPIA_PENDIENTE WHERE Clave IN (") + lista.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

SinPendientes::~SinPendientes()
{
    // Both members are references, so the values at destruction count: keys emptied after a
    // commit, or `queda` set late, stop the delete.
    if (claves_.isEmpty() || queda_)
        return;
    vb::TrySilently([&] {
        // Untraced: the save's trace ends with its rollback.
        if (grabacion::Abiertas(db_) == 0)
            Corre(db_, Borra(claves_), false);
    });
    // The keys are forgotten even when a transaction was still open and nothing was deleted; such
    // rows stay for Lee to find.
    claves_.clear();
}

} // namespace pendientes
