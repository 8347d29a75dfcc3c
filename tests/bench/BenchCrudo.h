#pragma once
// The raw floor of a stock save: the rows one save through the program wrote
// are read back whole (every stored column but the row id) and inserted again
// bound, through one prepared statement, one transaction per voucher, on a
// raw connection with the program's collations and functions, so every
// trigger of the stock rows runs as it does for the program.
#include "BenchDb.h"
#include "ado/AdoSqlite.h"
#include "db/DB_Dll.h"

#include <QFile>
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
    FilasCrudas(const QString &archivo, const QString &idComprobante, const char *que)
    {
        gBaseDatos().gCnn().Close();
        gBaseDatos().gOpenFlag = false;
        sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        ado::sqlite::RegisterExtensions(db_);
        const QByteArray pragmas =
            QByteArray("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = ") + kSincronico;
        sqlite3_exec(db_, pragmas.constData(), nullptr, nullptr, nullptr);
        QStringList columnas;
        {
            QStringList guardadas;
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db_, "PRAGMA table_xinfo(V_MV_STOCK)", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_int(st, 6) == 0)  // not a generated column
                    guardadas << QLatin1Char('[') + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))) + QLatin1Char(']');
            sqlite3_finalize(st);
            const QByteArray q = QStringLiteral("SELECT %1 FROM V_MV_STOCK WHERE IdComprobante = '%2' ORDER BY ID")
                                     .arg(guardadas.join(QLatin1Char(',')), idComprobante)
                                     .toUtf8();
            sqlite3_prepare_v2(db_, q.constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<QByteArray> fila;
                std::vector<int> tipo;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const QString nombre = QString::fromUtf8(sqlite3_column_name(st, c));
                    if (nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                        continue;
                    if (valores_.empty())
                        columnas << QLatin1Char('[') + nombre + QLatin1Char(']');
                    if (nombre.compare(QLatin1String("IdComprobante"), Qt::CaseInsensitive) == 0)
                        idComprobante_ = int(fila.size());
                    tipo.push_back(sqlite3_column_type(st, c));
                    fila.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
                }
                valores_.push_back(std::move(fila));
                tipos_.push_back(std::move(tipo));
            }
            sqlite3_finalize(st);
        }
        if (valores_.empty() || idComprobante_ < 0)
            qFatal("%s left no rows", que);
        QStringList marcas;
        for (int i = 1; i <= columnas.size(); ++i)
            marcas << QStringLiteral("?%1").arg(i);
        const QByteArray insert = QStringLiteral("INSERT INTO V_MV_STOCK (%1) VALUES (%2)")
                                      .arg(columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))
                                      .toUtf8();
        if (sqlite3_prepare_v2(db_, insert.constData(), -1, &ins_, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db_));
    }

    // Releases the raw connection and connects the program again.
    ~FilasCrudas()
    {
        sqlite3_finalize(ins_);
        sqlite3_close_v2(db_);
        ConectaBaseBench(QStringLiteral("BENCH"));
    }

    FilasCrudas(const FilasCrudas &) = delete;
    FilasCrudas &operator=(const FilasCrudas &) = delete;

    // Inserts the rows again under voucher id `id`, committed.
    void Inserta(const QByteArray &id)
    {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        for (size_t r = 0; r < valores_.size(); ++r) {
            for (size_t c = 0; c < valores_[r].size(); ++c) {
                const int n = int(c + 1);
                if (int(c) == idComprobante_)
                    sqlite3_bind_text(ins_, n, id.constData(), int(id.size()), SQLITE_STATIC);
                else if (tipos_[r][c] == SQLITE_NULL)
                    sqlite3_bind_null(ins_, n);
                else if (tipos_[r][c] == SQLITE_INTEGER)
                    sqlite3_bind_int64(ins_, n, valores_[r][c].toLongLong());
                else if (tipos_[r][c] == SQLITE_FLOAT)
                    sqlite3_bind_double(ins_, n, valores_[r][c].toDouble());
                else
                    sqlite3_bind_text(ins_, n, valores_[r][c].constData(), int(valores_[r][c].size()), SQLITE_STATIC);
            }
            if (sqlite3_step(ins_) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(db_));
            sqlite3_reset(ins_);
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

    size_t Filas() const { return valores_.size(); }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *ins_ = nullptr;
    std::vector<std::vector<QByteArray>> valores_;
    std::vector<std::vector<int>> tipos_;
    int idComprobante_ = -1;
};

} // namespace bench
