#pragma once
// The raw floor of a stock save: the rows one save through the program wrote
// are read back whole (every stored column but the row id) and inserted again
// bound, through one prepared statement, one transaction per voucher, on a
// raw connection with the program's collations and functions, so every
// trigger of the stock rows runs as it does for the program. For the
// window's whole save the floor writes what that save writes: the number's
// reservation, the stock rows, the controller update and the audit row in
// one transaction, then the number book in a second one, as the save
// commits it.
#include "BenchDb.h"
#include "ado/AdoSqlite.h"
#include "db/DB_Dll.h"

#include <QFile>
#include <QDateTime>
#include <QStringList>
#include <sqlite3.h>

#include <vector>

namespace bench {

// The durability the embedded engine's connections write with.
inline constexpr const char *kSincronico = "FULL";

class FilasCrudas {
public:
    // Closes the program's connection to `archivo` and reads the rows of
    // voucher `idComprobante`; `que` names the work in a failure.
    // With `todoElGuardado`, the window's save's other writes come too.
    // With `cierraPrograma` false the program's connection stays open beside
    // the raw one, for benchmarks that time the two sides in turns.
    FilasCrudas(const QString &archivo, const QString &idComprobante, const char *que, bool todoElGuardado = false,
                bool cierraPrograma = true)
        : cierraPrograma_(cierraPrograma)
    {
        if (cierraPrograma_) {
            gBaseDatos().gCnn().Close();
            gBaseDatos().gOpenFlag = false;
        }
        ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &db_, SQLITE_OPEN_READWRITE);
        ado::sqlite::RegisterExtensions(db_);
        const QByteArray pragmas =
            QByteArray("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = ") + kSincronico;
        sqlite3_exec(db_, pragmas.constData(), nullptr, nullptr, nullptr);
        // Every stored column but the row id, which the insert gives anew.
        QStringList columnas;
        {
            sqlite3_stmt *st = Prepara("PRAGMA table_xinfo(V_MV_STOCK)");
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString nombre = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                if (sqlite3_column_int(st, 6) != 0 || nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                    continue;  // a generated column, or the row id
                if (nombre.compare(QLatin1String("IdComprobante"), Qt::CaseInsensitive) == 0)
                    idComprobante_ = int(columnas.size());
                columnas << QLatin1Char('[') + nombre + QLatin1Char(']');
            }
            sqlite3_finalize(st);
        }
        filas_ = LeeFilas(QStringLiteral("SELECT %1 FROM V_MV_STOCK WHERE IdComprobante = '%2' ORDER BY ID")
                              .arg(columnas.join(QLatin1Char(',')), idComprobante)
                              .toUtf8());
        if (filas_.empty() || idComprobante_ < 0)
            qFatal("%s left no rows", que);
        QStringList marcas;
        for (int i = 1; i <= columnas.size(); ++i)
            marcas << QStringLiteral("?%1").arg(i);
        const QByteArray insert = QStringLiteral("INSERT INTO V_MV_STOCK (%1) VALUES (%2)")
                                      .arg(columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))
                                      .toUtf8();
        ins_ = Prepara(insert);
        if (todoElGuardado)
            PreparaElResto(idComprobante, que);
    }

    // Releases the raw connection and connects the program again.
    ~FilasCrudas()
    {
        sqlite3_finalize(ins_);
        for (sqlite3_stmt *st : {reserva_, controlador_, auditoria_, libro_})
            sqlite3_finalize(st);
        sqlite3_close_v2(db_);
        if (cierraPrograma_)
            ConectaBaseBench(QStringLiteral("BENCH"));
    }

    FilasCrudas(const FilasCrudas &) = delete;
    FilasCrudas &operator=(const FilasCrudas &) = delete;

    // Inserts the rows again under voucher id `id`, committed; `ademas`
    // runs inside the same transaction, before the commit.
    template <class Ademas = void (*)()>
    void Inserta(const QByteArray &id, Ademas &&ademas = [] {})
    {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        const QByteArray numero = id.mid(4, 8);
        if (reserva_) {
            Liga(reserva_, reservaFila_);
            sqlite3_bind_text(reserva_, 3, numero.constData(), int(numero.size()), SQLITE_STATIC);
            Corre(reserva_);
        }
        for (const Fila &fila : filas_) {
            Liga(ins_, fila);
            sqlite3_bind_text(ins_, idComprobante_ + 1, id.constData(), int(id.size()), SQLITE_STATIC);
            Corre(ins_);
        }
        if (controlador_) {
            sqlite3_bind_text(controlador_, 2, id.constData(), int(id.size()), SQLITE_STATIC);
            Corre(controlador_);
            if (sqlite3_changes(db_) != sinControlador_)
                qFatal("the controller update changed %d rows, not %d", sqlite3_changes(db_), sinControlador_);
            Liga(auditoria_, auditoriaFila_);
            sqlite3_bind_text(auditoria_, 2, id.constData(), int(id.size()), SQLITE_STATIC);
            Corre(auditoria_);
        }
        ademas();
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db_));
        if (libro_) {
            const QByteArray ahora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:00")).toUtf8();
            sqlite3_bind_text(libro_, 1, ahora.constData(), int(ahora.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(libro_, 2, numero.toLongLong() + 1);
            Corre(libro_);
            if (sqlite3_changes(db_) != 1)
                qFatal("the number book update changed %d rows", sqlite3_changes(db_));
        }
    }

    size_t Filas() const { return filas_.size(); }
    sqlite3 *Db() const { return db_; }

    static void Corre(sqlite3_stmt *st)
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(sqlite3_db_handle(st)));
        sqlite3_reset(st);
    }

public:
    sqlite3_stmt *Prepara(const QByteArray &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db_));
        return st;
    }

private:
    // One row as read: its values by column, each with its storage type.
    struct Fila {
        std::vector<QByteArray> valores;
        std::vector<int> tipos;
    };

    // The rows `sql` reads, whole.
    std::vector<Fila> LeeFilas(const QByteArray &sql)
    {
        std::vector<Fila> filas;
        sqlite3_stmt *st = Prepara(sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Fila &f = filas.emplace_back();
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                f.tipos.push_back(sqlite3_column_type(st, c));
                f.valores.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                       sqlite3_column_bytes(st, c));
            }
        }
        sqlite3_finalize(st);
        return filas;
    }

    // The one row `sql` reads.
    Fila LeeFila(const QByteArray &sql, const char *que)
    {
        std::vector<Fila> filas = LeeFilas(sql);
        if (filas.empty())
            qFatal("%s left no row for: %s", que, sql.constData());
        return std::move(filas.front());
    }

    static void Liga(sqlite3_stmt *st, const Fila &f)
    {
        for (size_t c = 0; c < f.valores.size(); ++c) {
            const int n = int(c + 1);
            if (f.tipos[c] == SQLITE_NULL)
                sqlite3_bind_null(st, n);
            else if (f.tipos[c] == SQLITE_INTEGER)
                sqlite3_bind_int64(st, n, f.valores[c].toLongLong());
            else if (f.tipos[c] == SQLITE_FLOAT)
                sqlite3_bind_double(st, n, f.valores[c].toDouble());
            else
                sqlite3_bind_text(st, n, f.valores[c].constData(), int(f.valores[c].size()), SQLITE_STATIC);
        }
    }

    // The save's other writes, as the program's engine hands them to SQLite,
    // their values taken from what the model save wrote: the reservation
    // row, the audit row, the book the number was taken from. Each is bound
    // with the new voucher where the save puts it.
    void PreparaElResto(const QString &idComprobante, const char *que)
    {
        const QByteArray id = idComprobante.toUtf8();
        const QByteArray tc = LeeFila("SELECT TC FROM V_MV_STOCK WHERE IdComprobante = '" + id + "' LIMIT 1", que).valores[0];
        reservaFila_ = LeeFila("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE WHERE TC = '" + tc +
                                   "' AND SUCURSAL = '" + id.left(4) + "' AND NUMERO = '" + id.mid(4, 8) +
                                   "' AND LETRA = '" + id.mid(12, 1) + "'",
                               que);
        reserva_ = Prepara("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (?1, ?2, ?3, ?4)");
        controlador_ = Prepara("UPDATE V_MV_STOCK SET CONTROLADOPOR = '' WHERE TC = ?1 AND IDCOMPROBANTE = ?2 AND "
                               "ifnull(CONTROLADOPOR, '') = '' COLLATE SUITE");
        sqlite3_bind_text(controlador_, 1, tc.constData(), int(tc.size()), SQLITE_TRANSIENT);
        sinControlador_ = LeeFila("SELECT count(*) FROM V_MV_STOCK WHERE TC = '" + tc + "' AND IdComprobante = '" + id +
                                      "' AND ifnull(CONTROLADOPOR, '') = '' COLLATE SUITE",
                                  que)
                              .valores[0]
                              .toInt();
        const QByteArray columnas = "TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
                                    "SYSTEMUSER, Proceso, ProcesoLote, Cuenta";
        auditoriaFila_ = LeeFila("SELECT " + columnas + " FROM V_MV_CPTEACCIONES WHERE TC = '" + tc +
                                     "' AND IdComprobante = '" + id + "'",
                                 que);
        auditoria_ = Prepara("INSERT INTO V_MV_CPTEACCIONES (" + columnas +
                             ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        const QByteArray talonario =
            LeeFila("SELECT MIN(TALONARIO) FROM V_TA_CPTE WHERE CODIGO = '" + tc + "'", que).valores[0];
        libro_ = Prepara("UPDATE V_TA_CPTE SET FechaHora_Modificacion = ?1, " + id.mid(12, 1) +
                         "_ULTIMO_NRO = ?2 WHERE CODIGO = ?3 AND TALONARIO = ?4");
        sqlite3_bind_text(libro_, 3, tc.constData(), int(tc.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(libro_, 4, talonario.toLongLong());
    }

    Fila reservaFila_;
    int sinControlador_ = 0;  // the rows the controller update rewrites
    Fila auditoriaFila_;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *ins_ = nullptr;
    sqlite3_stmt *reserva_ = nullptr;
    sqlite3_stmt *controlador_ = nullptr;
    sqlite3_stmt *auditoria_ = nullptr;
    sqlite3_stmt *libro_ = nullptr;
    std::vector<Fila> filas_;
    int idComprobante_ = -1;
    bool cierraPrograma_ = true;
};

} // namespace bench
